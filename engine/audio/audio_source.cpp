/*
 * Keeps one source's playback state and hands its voices back through the audio subsystem when
 * they are no longer wanted. Play, Pause and SetTime start no voice here; they set state, time and
 * flags on the source, which is registered with the subsystem while enabled. With no subsystem the
 * state is still recorded, but Play warns once.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"

namespace engine {

void AudioSource::OnEnable() {
  // Set before Play below, which refuses to run without it; the subsystem is looked up first for
  // the same reason.
  enabledHere_ = true;
  audio_ = runtime().GetSubsystem<AudioSubsystem>();
  if (audio_) audio_->Register(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Comes before the pointer is cleared, since Stop releases the voices through it.
  Stop();
  if (audio_) audio_->Unregister(*this);
  audio_ = nullptr;
  enabledHere_ = false;
}

void AudioSource::OnDestroy() {
  // Skipped when OnDisable has already cleared the pointer, so the source is not unregistered
  // twice.
  if (audio_) audio_->Unregister(*this);
  audio_ = nullptr;
}

namespace {
void WarnNoSound() {
  static bool warned = false;  // once per program: it is a set-up mistake, not an event
  if (!warned) Log::Warning("audio: this runtime has no sound (engine::AddAudio); audio sources hold still");
  warned = true;
}
}  // namespace

void AudioSource::Play() {
  if (!enabledHere_) {
    Log::Warning("audio: cannot play the disabled audio source on \"" + gameObject().name() + "\"");
    return;
  }
  if (audio_)
    audio_->ReleaseVoice(main_.voice);  // a restart is a new voice from the top
  else
    WarnNoSound();
  // A restart drops a pending seek, so SetTime has to follow Play to have effect.
  main_.seek = false;
  main_.fresh = true;
  time_ = 0.0;
  // Holds the clip being played apart from `clip`, so assigning a new one takes effect only at the
  // next Play.
  playing_ = clip;
  state_ = clip ? State::Playing : State::Stopped;
}

void AudioSource::Stop() {
  if (audio_) {
    audio_->ReleaseVoice(main_.voice);
    // Stop cuts the one-shots too, whereas Play leaves them sounding.
    for (OneShot& o : oneShots_) audio_->ReleaseVoice(o.voice.voice);
  }
  oneShots_.clear();
  state_ = State::Stopped;
  time_ = 0.0;
  main_.seek = false;
}

void AudioSource::Pause() {
  // A stopped source stays stopped, so a later UnPause cannot start it.
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!enabledHere_) {
    Log::Warning("audio: cannot play a one-shot on the disabled audio source on \"" + gameObject().name() + "\"");
    return;
  }
  // A null or empty clip is dropped without a warning. Each call adds its own entry, so one-shots
  // can overlap.
  if (oneShot && oneShot->frames() > 0) oneShots_.push_back(OneShot{std::move(oneShot), volumeScale, 0.0, Voice{}});
}

void AudioSource::SetTime(double seconds) {
  const AudioClipPtr& c = state_ == State::Stopped ? clip : playing_;
  const double length = c ? c->length() : 0.0;
  // Kept just below the end, so the time is a valid position: 5 s in a 2 s clip becomes the
  // largest double under 2.
  time_ = length > 0.0 ? std::clamp(seconds, 0.0, std::nextafter(length, 0.0)) : 0.0;
  main_.seek = true;
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Name("AudioSource");
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("mute", &AudioSource::mute);
  t.Field("priority", &AudioSource::priority);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
