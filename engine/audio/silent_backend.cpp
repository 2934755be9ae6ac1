/*
 * Keeps a table of voices by id, which Start fills and the setters overwrite; no playback position
 * ever advances.
 */
#include "engine/audio/silent_backend.h"

namespace engine {

VoiceId SilentBackend::Start(const AudioClipPtr& clip, double offset, const VoiceParams& params, bool paused) {
  // With a limit of 2, a third Start gets 0 until a Release; ids count up from 1, so 0 never names
  // a voice.
  if (!clip || activeVoices() >= limit_) return 0;
  const VoiceId id = next_++;
  voices_[id] = Voice{clip, params, offset, paused};
  return id;
}

void SilentBackend::Update(VoiceId voice, const VoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void SilentBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void SilentBackend::Seek(VoiceId voice, double offset) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.startOffset = offset;
}

// The pointer survives other voices starting, but dangles once this one is released.
const SilentBackend::Voice* SilentBackend::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

std::unique_ptr<AudioBackend> MakeSilentBackend(int voiceLimit) { return std::make_unique<SilentBackend>(voiceLimit); }

}  // namespace engine
