#pragma once
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace engine {

// Voices that go nowhere. It records what each voice was told, so that tests can see what a
// device would be playing.
class SilentBackend : public AudioBackend {
 public:
  struct Voice {
    AudioClipPtr clip;
    VoiceParams params;
    double startOffset = 0.0;  // where it last started or was sought to
    bool paused = false;
  };

  explicit SilentBackend(int voiceLimit) : limit_(voiceLimit) {}
  AudioBackendKind kind() const override { return AudioBackendKind::Silent; }
  std::string deviceName() const override { return "silent"; }
  int voiceLimit() const override { return limit_; }
  VoiceId Start(const AudioClipPtr& clip, double offset, const VoiceParams& params, bool paused) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double offset) override;
  void Release(VoiceId voice) override { voices_.erase(voice); }
  void SetMasterGain(float gain) override { masterGain_ = gain; }
  int activeVoices() const override { return static_cast<int>(voices_.size()); }

  const Voice* voice(VoiceId id) const;
  float masterGain() const { return masterGain_; }

 private:
  int limit_;
  VoiceId next_ = 1;
  float masterGain_ = 1.0f;
  std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
