#pragma once
// Where sound goes: a device (OpenAL Soft) or nowhere (silent). The audio subsystem keeps every
// source's state itself (playing, time, loops, ends) and tells the backend only what to voice,
// so a game behaves the same with or without a sound card.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class AudioBackendKind {
  Silent,          // no device: state only
  OpenAL,          // the default OpenAL Soft device (honours ALSOFT_DRIVERS / ALSOFT_CONF)
  OpenALLoopback,  // OpenAL Soft mixing into memory on request (recording, tests)
};

inline constexpr std::array<std::pair<std::string_view, AudioBackendKind>, 3> EnumEntries(AudioBackendKind) {
  return {{{"silent", AudioBackendKind::Silent},
           {"openal", AudioBackendKind::OpenAL},
           {"loopback", AudioBackendKind::OpenALLoopback}}};
}

using VoiceId = uint32_t;  // 0 is no voice

// How one voice sounds this frame; positions are already relative to the listener.
struct VoiceParams {
  float gain = 1.0f;   // after volume, distance, mute and blend; 0..1
  float pitch = 1.0f;  // playback rate, > 0
  bool loop = false;
  // Where the sound comes from, in the listener's frame (x right, y up, z forward); only the
  // direction counts, (0, 0, 0) is straight through the head (no panning).
  glm::vec3 direction{0.0f};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual AudioBackendKind kind() const = 0;
  virtual std::string deviceName() const = 0;
  // How many voices may sound at once; the subsystem keeps the rest virtual.
  virtual int voiceLimit() const = 0;

  // A voice for `clip` starting `offset` seconds in; 0 when none can be had. A paused voice
  // waits silently at its offset.
  virtual VoiceId Start(const AudioClipPtr& clip, double offset, const VoiceParams& params, bool paused) = 0;
  virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void Seek(VoiceId voice, double offset) = 0;
  virtual void Release(VoiceId voice) = 0;
  virtual void SetMasterGain(float gain) = 0;
  // The frame's changes are complete.
  virtual void Commit() {}
  virtual int activeVoices() const = 0;
};

// The silent backend: remembers its voices (tests read them) and makes no sound.
std::unique_ptr<AudioBackend> MakeSilentBackend(int voiceLimit = 64);

}  // namespace engine
