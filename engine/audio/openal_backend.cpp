/*
 * Plays voices through OpenAL, either on a sound device or on a loopback device that renders into
 * the caller's memory. Start uploads a clip once into a shared buffer, takes a source from a pool
 * and returns an id; Update, SetPaused and Seek work through that id until Release puts the source
 * back. Gain and direction arrive finished from the caller, so OpenAL's own distance and Doppler
 * effects are turned off. Methods that issue AL calls make their own context current first.
 * Commit, meant to follow each round of changes, frees unused buffers and reports errors.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
// Enough for every vehicle in a busy street; the subsystem keeps the least important virtual.
constexpr int kMaxVoices = 64;
}  // namespace

struct OpenALBackend::Impl {
  struct Buffer {
    ALuint id = 0;
    // Weak, so that the device copy does not keep the clip itself alive.
    std::weak_ptr<AudioClip> clip;
    // Voices now playing from this buffer.
    int users = 0;
  };
  // Carries the clip's rate and length, so a seek needs no access to the clip.
  struct Voice {
    ALuint source = 0;
    uint64_t clipId = 0;
    int frequency = 0;
    int64_t frames = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int frequency = 0;
  int limit = kMaxVoices;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::unordered_map<uint64_t, Buffer> buffers;
  std::unordered_map<VoiceId, Voice> voices;
  std::vector<ALuint> freeSources;
  // Ids count up from 1 and are not reused: 0 means no voice, and a stale id finds nothing.
  VoiceId next = 1;

  // Sources are stopped and detached first because OpenAL refuses to delete a buffer still
  // attached to one, and the context goes before its device. The null checks let a partly opened
  // Impl clean up after itself.
  ~Impl() {
    if (context) {
      Current();
      for (auto& [id, v] : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        freeSources.push_back(v.source);
      }
      if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
      for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Several runtimes (tests) may each hold a device; AL calls go to the current context.
  void Current() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  bool Setup(const ALCint* attributes, std::string& error) {
    context = alcCreateContext(device, attributes);
    if (!context) {
      error = "cannot create an OpenAL context";
      return false;
    }
    Current();
    // The gain passed in already includes attenuation; a distance model here would apply it twice.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    ALCint mono = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    // The device can only lower the limit: 32 mono sources give 32, 256 still give 64, and a
    // report of 0 leaves the default.
    if (mono > 0) limit = std::min(kMaxVoices, static_cast<int>(mono));
    return true;
  }

  Voice* Find(VoiceId id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }
  const Voice* Find(VoiceId id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }

  // Returns the buffer shared by all voices of a clip, uploading it on first use as 16-bit
  // samples: 1.0 becomes 32767, -1.0 becomes -32767. Returns 0 on failure and stores nothing, so a
  // later Start tries again.
  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.id;
    std::vector<int16_t> pcm(clip->samples().size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples()[i], -1.0f, 1.0f) * 32767.0f));
    ALuint id = 0;
    // Clears any older error, so that the check below speaks only for this upload.
    alGetError();
    alGenBuffers(1, &id);
    // Start turns away more than two channels, so anything but mono is stereo here. OpenAL
    // positions only mono buffers; a stereo clip keeps its own left and right.
    alBufferData(id, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip->id()] = Buffer{id, clip, 0};
    return id;
  }

  static void Apply(ALuint s, const VoiceParams& p) {
    alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
    // OpenAL holds the sample at pitch 0; the subsystem's clock stands still there too.
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 1e-3f, 255.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Ours: +z forward, left-handed; OpenAL's: -z forward, right-handed.
    const glm::vec3 d = glm::length(p.direction) > 1e-6f ? glm::normalize(p.direction) : glm::vec3(0.0f);
    // Only z changes sign: straight ahead, (0, 0, 1), becomes (0, 0, -1). A zero direction puts
    // the sound at the listener, without a side.
    alSource3f(s, AL_POSITION, d.x, d.y, -d.z);
  }

  // Limited to the last frame because OpenAL rejects an offset past the end: in a clip of 44100
  // frames at 44100 Hz, 0.5 s is sample 22050 and 1.0 s becomes 44099.
  static void SeekTo(const Voice& v, ALuint s, double offset) {
    const auto sample = static_cast<ALint>(
        std::clamp<int64_t>(std::llround(offset * v.frequency), 0, std::max<int64_t>(0, v.frames - 1)));
    alSourcei(s, AL_SAMPLE_OFFSET, sample);
  }
};

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string& error, const std::string& deviceName) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!impl->device) {
    error = deviceName.empty() ? "no default sound device opens" : "sound device \"" + deviceName + "\" does not open";
    return nullptr;
  }
  // A listener may lift the mix above full scale; the limiter keeps the peaks from clipping.
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  // On failure, impl goes out of scope and its destructor closes the device.
  if (!impl->Setup(attributes, error)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int frequency, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Extension functions have to be looked up at run time; each pointer is checked before it is
  // used.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  impl->device = open ? open(nullptr) : nullptr;
  if (!impl->device || !impl->renderSamples || !supported ||
      !supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    error = "cannot open an OpenAL loopback device for float stereo at " + std::to_string(frequency) + " Hz";
    return nullptr;
  }
  impl->loopback = true;
  // Key and value pairs ended by a 0. HRTF is off so that the rendered output is plain stereo,
  // without head filtering.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               frequency,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_TRUE,
                               0};
  if (!impl->Setup(attributes, error)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

AudioBackendKind OpenALBackend::kind() const {
  return impl_->loopback ? AudioBackendKind::OpenALLoopback : AudioBackendKind::OpenAL;
}

std::string OpenALBackend::deviceName() const {
  const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "OpenAL";
}

int OpenALBackend::voiceLimit() const { return impl_->limit; }

VoiceId OpenALBackend::Start(const AudioClipPtr& clip, double offset, const VoiceParams& params, bool paused) {
  Impl& m = *impl_;
  // A result of 0 means the clip got no voice: null, empty, more than two channels, or all voices
  // taken. The caller then carries on without one.
  if (!clip || clip->frames() == 0 || clip->channels() > 2 || static_cast<int>(m.voices.size()) >= m.limit) return 0;
  m.Current();
  const ALuint buffer = m.BufferFor(clip);
  if (!buffer) return 0;
  ALuint source = 0;
  // A pooled source still has the settings of its last voice, so everything this class relies on
  // is set again below.
  if (!m.freeSources.empty()) {
    source = m.freeSources.back();
    m.freeSources.pop_back();
  } else {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Positions are taken relative to the listener, matching the listener-space direction in
  // VoiceParams.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  Impl::Apply(source, params);
  Impl::Voice v{source, clip->id(), clip->frequency(), clip->frames()};
  // The offset needs the buffer attached, and is set before playing so that the clip's beginning
  // is not heard first. A voice started paused stays in the initial state, which SetPaused knows
  // how to resume.
  Impl::SeekTo(v, source, offset);
  if (!paused) alSourcePlay(source);
  ++m.buffers[clip->id()].users;
  const VoiceId id = m.next++;
  m.voices[id] = v;
  return id;
}

void OpenALBackend::Update(VoiceId voice, const VoiceParams& params) {
  if (Impl::Voice* v = impl_->Find(voice)) {
    impl_->Current();
    Impl::Apply(v->source, params);
  }
}

void OpenALBackend::SetPaused(VoiceId voice, bool paused) {
  if (Impl::Voice* v = impl_->Find(voice)) {
    impl_->Current();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    // A stopped source is left alone: if the device reaches the end shortly before the caller's
    // clock does, playing again would repeat the sound from its start.
    if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v->source);
  }
}

void OpenALBackend::Seek(VoiceId voice, double offset) {
  if (Impl::Voice* v = impl_->Find(voice)) {
    impl_->Current();
    Impl::SeekTo(*v, v->source, offset);
  }
}

// Detaching the buffer lets Commit delete it later. The buffer itself stays for the next play of
// the clip, and the source returns to the pool. Unknown ids are ignored.
void OpenALBackend::Release(VoiceId voice) {
  Impl& m = *impl_;
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return;
  m.Current();
  alSourceStop(it->second.source);
  alSourcei(it->second.source, AL_BUFFER, 0);
  m.freeSources.push_back(it->second.source);
  if (auto b = m.buffers.find(it->second.clipId); b != m.buffers.end()) --b->second.users;
  m.voices.erase(it);
}

void OpenALBackend::SetMasterGain(float gain) {
  impl_->Current();
  alListenerf(AL_GAIN, std::max(0.0f, gain));
}

void OpenALBackend::Commit() {
  Impl& m = *impl_;
  m.Current();
  // A clip's device copy goes once nothing plays it and nobody holds the clip any more.
  for (auto it = m.buffers.begin(); it != m.buffers.end();) {
    // Both conditions are needed: a clip still held may be played again, and a buffer still in use
    // cannot be deleted.
    if (it->second.users == 0 && it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = m.buffers.erase(it);
    } else {
      ++it;
    }
  }
  // OpenAL keeps an error until it is read, so this reports a failure from an earlier unchecked
  // call without telling which one.
  if (ALenum e = alGetError(); e != AL_NO_ERROR) Log::Warning("audio: OpenAL error " + std::to_string(e));
}

int OpenALBackend::activeVoices() const { return static_cast<int>(impl_->voices.size()); }

bool OpenALBackend::DeviceSounding(VoiceId voice) const {
  const Impl::Voice* v = impl_->Find(voice);
  if (!v) return false;
  impl_->Current();
  ALint state = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// The device's own position in clip seconds, which may differ a little from the caller's clock; 0
// for an unknown voice.
double OpenALBackend::DeviceOffset(VoiceId voice) const {
  const Impl::Voice* v = impl_->Find(voice);
  if (!v) return 0.0;
  impl_->Current();
  ALint sample = 0;
  alGetSourcei(v->source, AL_SAMPLE_OFFSET, &sample);
  return static_cast<double>(sample) / v->frequency;
}

// Output is interleaved stereo, so `out` needs room for 2 × frames floats: 1024 for 512 frames. A
// loopback device moves on only by what is rendered here; a real device returns false.
bool OpenALBackend::Render(float* out, int frames) {
  if (!impl_->loopback || frames < 0) return false;
  impl_->Current();
  impl_->renderSamples(impl_->device, out, frames);
  return true;
}

int OpenALBackend::frequency() const { return impl_->frequency; }

}  // namespace engine
