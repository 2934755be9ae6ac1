#pragma once
// Sound through OpenAL Soft. The subsystem hands it listener-relative directions and final gains,
// so OpenAL's own distance model and Doppler stay off; the listener sits at the origin.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class OpenALBackend : public AudioBackend {
 public:
  // The default device, or the one named; null (and why in `error`) when none opens. Which
  // device OpenAL Soft picks follows ALSOFT_DRIVERS and ALSOFT_CONF (its `null` and `wave`
  // drivers give a device without a sound card).
  static std::unique_ptr<OpenALBackend> Open(std::string& error, const std::string& deviceName = {});
  // A loopback device: OpenAL mixes into memory only when Render is called, at `frequency`
  // stereo frames per second.
  static std::unique_ptr<OpenALBackend> OpenLoopback(int frequency, std::string& error);
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  AudioBackendKind kind() const override;
  std::string deviceName() const override;
  int voiceLimit() const override;
  VoiceId Start(const AudioClipPtr& clip, double offset, const VoiceParams& params, bool paused) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Seek(VoiceId voice, double offset) override;
  void Release(VoiceId voice) override;
  void SetMasterGain(float gain) override;
  void Commit() override;
  int activeVoices() const override;

  // What the device itself says of a voice: whether it is sounding, and where in its clip.
  bool DeviceSounding(VoiceId voice) const;
  double DeviceOffset(VoiceId voice) const;

  // Loopback only: mixes the next `frames` stereo frames into `out` (left, right, left, ...).
  bool Render(float* out, int frames);
  int frequency() const;

 private:
  struct Impl;
  explicit OpenALBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
