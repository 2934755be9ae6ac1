/*
 * Registers the listener with the audio subsystem while it is enabled, keeping the pointer only
 * for that time and doing nothing when the runtime has no such subsystem.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_subsystem.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"

namespace engine {

void AudioListener::OnEnable() {
  audio_ = runtime().GetSubsystem<AudioSubsystem>();
  if (audio_) audio_->Register(*this);
}

void AudioListener::OnDisable() {
  if (audio_) audio_->Unregister(*this);
  audio_ = nullptr;
}

void AudioListener::Describe(TypeBuilder<AudioListener>& t) {
  t.Name("AudioListener");
  t.Field("gain", &AudioListener::gain);
}

}  // namespace engine
