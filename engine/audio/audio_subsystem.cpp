/*
 * Keeps the playback clock of every registered source and decides each frame which sounds get one
 * of the backend's limited voices. BeginFrame moves the clocks and ends finished sounds; LateFrame
 * sends the master gain, places the sources around the active listener, hands out voices and
 * commits. Place has to run before AssignVoices, which ranks by the gains and positions that Place
 * stores in the sources. The clocks here lead and the backend follows, so a sound without a voice
 * still counts time and starts at its current position once it wins one.
 */
#include "engine/audio/audio_subsystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_file.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"

namespace engine {

// backend_ is used without null checks, so a null argument becomes the silent backend here and in
// SetBackend.
AudioSubsystem::AudioSubsystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : runtime_(runtime), backend_(backend ? std::move(backend) : MakeSilentBackend()) {}

AudioSubsystem::~AudioSubsystem() {
  // Scenes normally go first; anything still here must not call back into a dead subsystem.
  for (AudioSource* s : sources_) s->audio_ = nullptr;
}

// Voice ids belong to the backend that issued them, so they are released before it is replaced.
// The zeroed ids make the next AssignVoices start each sound again from its own clock, and the
// gain is forced because the new backend has not been told it yet.
void AudioSubsystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  for (AudioSource* s : sources_) {
    ReleaseVoice(s->main_.voice);
    for (auto& o : s->oneShots_) ReleaseVoice(o.voice.voice);
  }
  backend_ = backend ? std::move(backend) : MakeSilentBackend();
  ApplyGain(true);
}

void AudioSubsystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain(true);
}

// Runs every late frame with `always` false, so a new listener or a changed listener gain gets
// through without a redundant call. Master 0.5 with a listener gain of 1.5 gives 0.75; no listener
// counts as gain 1.
void AudioSubsystem::ApplyGain(bool always) {
  const AudioListener* listener = activeListener();
  const float gain = masterVolume_ * (listener ? std::max(0.0f, listener->gain) : 1.0f);
  if (!always && gain == appliedGain_) return;
  appliedGain_ = gain;
  backend_->SetMasterGain(gain);
}

// When the last enabled listener unregisters, the one enabled before it takes over.
AudioListener* AudioSubsystem::activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

// ---- clips -------------------------------------------------------------------------------------

AudioClipPtr AudioSubsystem::Clip(std::string_view name) {
  std::string error;
  AudioClipPtr clip = FindClip(name, error);
  if (!clip) Log::Error("audio: " + error);
  return clip;
}

// Only successes are stored, so a failed name is searched for again at the next request. The map
// holds its own reference, which keeps a found clip alive between uses.
AudioClipPtr AudioSubsystem::FindClip(std::string_view name, std::string& error) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  AudioClipPtr clip = LoadClipByName(&runtime_, name, error);
  if (clip) clips_.emplace(std::string(name), clip);
  return clip;
}

AudioClipPtr LoadClipByName(Runtime* runtime, std::string_view name, std::string& error) {
  // Bank names win over files of the same name.
  if (SoundBank::Find(name)) return SoundBank::Make(name);
  Content* content = runtime ? ContentOf(*runtime) : nullptr;
  if (!content) {
    error = "no sound \"" + std::string(name) + "\" in the sound bank, and no content folder to look in";
    return nullptr;
  }
  const std::filesystem::path base = content->root() / std::string(name);
  std::vector<std::filesystem::path> tries;
  // The suffixes are appended, not substituted: "step.left" is tried as it stands, then as
  // step.left.ogg and step.left.wav, so a dot inside a name does no harm.
  if (base.has_extension()) tries.push_back(base);
  tries.push_back(std::filesystem::path(base) += ".ogg");
  tries.push_back(std::filesystem::path(base) += ".wav");
  const auto found = std::find_if(tries.begin(), tries.end(), [](const auto& p) {
    // With the error_code overload, a path that cannot be queried counts as not found and does not
    // throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
  });
  if (found == tries.end()) {
    error = "no sound \"" + std::string(name) + "\": not in the sound bank, and no " + base.string() + "[.ogg|.wav]";
    return nullptr;
  }
  return LoadAudioFile(*found, std::string(name), error);
}

// ---- sources and listeners ---------------------------------------------------------------------

void AudioSubsystem::Register(AudioSource& source) {
  // A source listed twice would have its clock advanced twice a frame.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSubsystem::Unregister(AudioSource& source) {
  ReleaseVoice(source.main_.voice);
  for (auto& o : source.oneShots_) ReleaseVoice(o.voice.voice);
  std::erase(sources_, &source);
}

void AudioSubsystem::Register(AudioListener& listener) {
  // Registering again moves a listener to the back, which makes it the active one.
  std::erase(listeners_, &listener);
  listeners_.push_back(&listener);
}

void AudioSubsystem::Unregister(AudioListener& listener) { std::erase(listeners_, &listener); }

// Only links and registers what has no subsystem yet; a source's state and time stay as they are.
void AudioSubsystem::Adopt() {
  runtime_.ForEachObject([this](GameObject& o) {
    for (AudioSource* s : o.GetComponents<AudioSource>())
      if (s->enabledHere_ && !s->audio_) {
        s->audio_ = this;
        Register(*s);
      }
    for (AudioListener* l : o.GetComponents<AudioListener>())
      if (l->isActiveAndEnabled() && !l->audio_) {
        l->audio_ = this;
        Register(*l);
      }
  });
}

// Takes the caller's id by reference, so releasing twice does nothing the second time.
void AudioSubsystem::ReleaseVoice(VoiceId& voice) {
  if (voice != 0) backend_->Release(voice);
  voice = 0;
}

// ---- the frame ---------------------------------------------------------------------------------

void AudioSubsystem::BeginFrame(Runtime& runtime) { Advance(runtime.time().unscaledDeltaTime()); }

void AudioSubsystem::LateFrame(Runtime&) {
  ApplyGain(false);
  Place();
  AssignVoices();
  backend_->Commit();
}

void AudioSubsystem::Advance(double seconds) {
  for (AudioSource* s : sources_) {
    const double rate = std::max(0.0, static_cast<double>(s->pitch)) * seconds;
    // The clock below runs against the length of playing_, so a source whose `clip` was exchanged
    // stops before any time is added.
    if (s->state_ != AudioSource::State::Stopped && s->clip != s->playing_) s->Stop();
    // A sound started during the last frame's updates is still fresh until Place clears the flag,
    // so time from before it could be heard is not charged to it.
    if (s->state_ == AudioSource::State::Playing && !s->main_.fresh) {
      const double length = s->playing_->length();
      double t = s->time_ + rate;
      if (t >= length) {
        if (s->loop && length > 0.0) {
          // The remainder keeps the overshoot, even over several rounds: 4.5 s into a 2 s clip
          // goes on at 0.5 s. A looping clip of zero length takes the other branch and stops, as
          // there is nothing to wrap around.
          t = std::fmod(t, length);
        } else {
          s->state_ = AudioSource::State::Stopped;
          t = 0.0;
          ReleaseVoice(s->main_.voice);
        }
      }
      s->time_ = t;
    }
    // Pausing holds the one-shots too, while a main clip that merely reaches its end leaves them
    // running.
    if (s->state_ == AudioSource::State::Paused) continue;
    for (auto& o : s->oneShots_)
      if (!o.voice.fresh) o.time += rate;
    // One-shots ignore `loop` and give their voice back before their entry goes, as the id is lost
    // with it.
    std::erase_if(s->oneShots_, [&](AudioSource::OneShot& o) {
      if (o.time < o.clip->length()) return false;
      ReleaseVoice(o.voice.voice);
      return true;
    });
  }
}

namespace {

// Inverse distance, clamped: 1 within min, min / d out to max, constant beyond.
float Attenuation(float distance, float minDistance, float maxDistance) {
  // The floor on lo prevents a division by zero, and hi is never below lo, which clamp requires.
  // With min 1 and max 500, a distance of 4 gives 0.25 and 1000 gives 0.002.
  const float lo = std::max(minDistance, 1e-3f);
  const float hi = std::max(maxDistance, lo);
  const float d = std::clamp(distance, lo, hi);
  return lo / d;
}

// A voice slowed towards a standstill fades with its rate: by a twentieth of it the clip's
// content lies mostly below hearing, and what the device still plays is the held sample, a DC
// offset that would step back when the voice speeds up again.
float SlowedDown(float pitch) { return std::clamp(pitch / 0.05f, 0.0f, 1.0f); }

}  // namespace

void AudioSubsystem::Place() {
  if (listeners_.size() > 1 && !warnedListeners_) {
    warnedListeners_ = true;
    Log::Warning("audio: " + std::to_string(listeners_.size()) + " audio listeners are enabled; \"" +
                 listeners_.back()->gameObject().name() + "\", enabled last, hears");
  }
  const AudioListener* listener = activeListener();
  glm::vec3 ears{0.0f};
  glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
  if (listener) {
    ears = listener->transform().position();
    facing = listener->transform().rotation();
  }
  // Undoing the listener's rotation turns a world offset into the listener's own axes.
  const glm::quat toListener = glm::inverse(facing);
  for (AudioSource* s : sources_) {
    const glm::vec3 rel = toListener * (s->transform().position() - ears);
    const float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
    const float distanceGain = Attenuation(glm::length(rel), s->minDistance, s->maxDistance);
    s->listenerPosition_ = rel;
    s->main_.fresh = false;
    for (auto& o : s->oneShots_) o.voice.fresh = false;
    // Blend moves the gain from 1 towards the distance gain: volume 0.8, distance gain 0.25 and
    // blend 0.5 give 0.8 × 0.625 = 0.5. Without a listener everything is silent, though the clocks
    // run on.
    s->audibleGain_ =
        (listener && !s->mute) ? std::clamp(s->volume, 0.0f, 1.0f) * (1.0f + (distanceGain - 1.0f) * blend) : 0.0f;
  }
}

// Collects every playing or paused clip and every one-shot as a claim, sorts the claims, and
// voices the first voiceLimit() of them. The claims refer to one-shots by index, so the lists must
// not change until the function ends.
void AudioSubsystem::AssignVoices() {
  struct Want {
    AudioSource* source;
    int oneShot;  // -1: the source's own clip
    int priority;
    bool holds;  // has a voice already: keeps it against equals, so voices do not churn
    float gain;
  };
  std::vector<Want> wants;
  for (AudioSource* s : sources_) {
    const int priority = std::clamp(s->priority, 0, 256);
    if (s->state_ != AudioSource::State::Stopped)
      wants.push_back({s, -1, priority, s->main_.voice != 0, s->audibleGain_});
    for (int i = 0; i < static_cast<int>(s->oneShots_.size()); ++i) {
      const auto& o = s->oneShots_[static_cast<std::size_t>(i)];
      wants.push_back({s, i, priority, o.voice.voice != 0, s->audibleGain_ * o.volumeScale});
    }
  }
  // At equal priority a quiet sound that holds a voice keeps it against a louder newcomer, while a
  // newcomer with a lower priority number takes it. Full ties stay in registration order.
  std::stable_sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.holds != b.holds) return a.holds;
    return a.gain > b.gain;
  });
  const int limit = backend_->voiceLimit();
  // Voices that lose their place go first, so that the winners find them free.
  for (std::size_t i = static_cast<std::size_t>(std::max(0, limit)); i < wants.size(); ++i) {
    AudioSource& s = *wants[i].source;
    ReleaseVoice(wants[i].oneShot < 0 ? s.main_.voice
                                      : s.oneShots_[static_cast<std::size_t>(wants[i].oneShot)].voice.voice);
  }
  for (std::size_t i = 0; i < wants.size() && static_cast<int>(i) < limit; ++i) {
    AudioSource& s = *wants[i].source;
    const bool main = wants[i].oneShot < 0;
    AudioSource::Voice& v = main ? s.main_ : s.oneShots_[static_cast<std::size_t>(wants[i].oneShot)].voice;
    const AudioClipPtr& clip = main ? s.playing_ : s.oneShots_[static_cast<std::size_t>(wants[i].oneShot)].clip;
    const double time = main ? s.time_ : s.oneShots_[static_cast<std::size_t>(wants[i].oneShot)].time;
    const bool paused = s.state_ == AudioSource::State::Paused;

    VoiceParams p;
    p.pitch = std::max(0.0f, s.pitch);
    // Ranking used the unclamped gain; the device gets at most 1. A pitch of 0.025 then halves it
    // through SlowedDown.
    p.gain = std::clamp(wants[i].gain, 0.0f, 1.0f) * SlowedDown(p.pitch);
    p.loop = main && s.loop;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const float distance = glm::length(s.listenerPosition_);
    if (blend > 0.0f && distance > 1e-4f) {
      const glm::vec3 ahead{0.0f, 0.0f, 1.0f};
      // Slides the direction from straight ahead towards the source: at blend 0.5, a source
      // directly to the right gives (0.5, 0, 0.5), ahead and to the right. The result is not unit
      // length. At the listener's own position there is no direction to compute, so the default
      // stays.
      p.direction = ahead + (s.listenerPosition_ / distance - ahead) * blend;
    }

    // Start already takes the current time, so a pending seek is dropped. If it returns 0 the
    // sound stays virtual and is tried again next frame.
    if (v.voice == 0) {
      v.voice = backend_->Start(clip, time, p, paused);
      v.seek = false;
      continue;
    }
    backend_->Update(v.voice, p);
    backend_->SetPaused(v.voice, paused);
    // The device runs on by itself between explicit jumps; it is not pulled to the clock every
    // frame.
    if (v.seek) backend_->Seek(v.voice, time);
    v.seek = false;
  }
}

// ---- set-up ------------------------------------------------------------------------------------

std::unique_ptr<AudioBackend> MakeAudioBackend(AudioBackendKind kind, std::string& error) {
  switch (kind) {
    case AudioBackendKind::Silent:
      return MakeSilentBackend();
    case AudioBackendKind::OpenAL:
      return OpenALBackend::Open(error);
    case AudioBackendKind::OpenALLoopback:
      return OpenALBackend::OpenLoopback(44100, error);
  }
  error = "unknown audio backend";
  return nullptr;
}

AudioSubsystem& AddAudio(Runtime& runtime, AudioBackendKind kind) {
  std::string error;
  std::unique_ptr<AudioBackend> backend = MakeAudioBackend(kind, error);
  if (!backend) {
    Log::Info("audio: " + error + "; sound runs silent");
    backend = MakeSilentBackend();
  }
  // An existing subsystem keeps its sources, listeners and clips, and only its output changes.
  if (AudioSubsystem* audio = runtime.GetSubsystem<AudioSubsystem>()) {
    audio->SetBackend(std::move(backend));
    return *audio;
  }
  AudioSubsystem& audio = runtime.AddSubsystem(std::make_unique<AudioSubsystem>(runtime, std::move(backend)));
  audio.Adopt();
  return audio;
}

}  // namespace engine
