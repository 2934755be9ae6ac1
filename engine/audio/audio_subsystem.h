#pragma once
// Sound for a runtime: the clock of every audio source, their placement relative to the active
// listener, the choice of who gets a device voice, and the clips by name.
//
// Per frame: at the start (BeginFrame) every playing source advances by the frame's unscaled
// time × its pitch (the time that passed since the last frame, heard or not); after LateUpdate
// (LateFrame) listener and sources are placed and the backend is told what to voice.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/subsystem.h"

namespace engine {

class AudioListener;
class AudioSource;
class Runtime;

class AudioSubsystem : public Subsystem {
 public:
  AudioSubsystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
  ~AudioSubsystem() override;

  AudioBackend& backend() { return *backend_; }
  // Swaps the output; playing sources carry on from where their clocks are.
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  // A clip by name (see LoadClipByName), made or loaded once and then shared. Null, and a logged
  // error, when there is none.
  AudioClipPtr Clip(std::string_view name);
  // As Clip, with the reason in `error` instead of the log.
  AudioClipPtr FindClip(std::string_view name, std::string& error);

  // Scales everything heard (the listener's volume); 0..1.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  AudioListener* activeListener() const;

  void BeginFrame(Runtime& runtime) override;
  void LateFrame(Runtime& runtime) override;

  // ---- used by AudioSource and AudioListener ----
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);
  // Gives a device voice back at once (and zeroes the id).
  void ReleaseVoice(VoiceId& voice);

 private:
  friend AudioSubsystem& AddAudio(Runtime& runtime, AudioBackendKind kind);
  void Advance(double seconds);
  void Place();
  // Master volume times the hearing listener's gain, to the backend when it changed (or `always`).
  void ApplyGain(bool always);
  void AssignVoices();
  // Sources and listeners enabled before sound was added.
  void Adopt();

  Runtime& runtime_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // enabled ones, last enabled last
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  float masterVolume_ = 1.0f;
  float appliedGain_ = 1.0f;  // what the backend was last told
  bool warnedListeners_ = false;
};

// Adds sound to a runtime, or switches the backend of the sound it has. A device that does not
// open falls back to the silent backend, with a line in the log. Without it a runtime's audio
// sources keep their settings but their clocks stand still (it is never added behind the
// caller's back: subsystems must not appear while the frame walks them).
AudioSubsystem& AddAudio(Runtime& runtime, AudioBackendKind kind);

// A new clip for a name: a sound bank name ("engineOn", see sound_bank.h), or a path under the
// runtime's content/ folder with or without its extension ("sounds/music" finds sounds/music.ogg
// or sounds/music.wav). Null, and why in `error`, when there is none.
AudioClipPtr LoadClipByName(Runtime* runtime, std::string_view name, std::string& error);
// The backend itself, or null (and why in `error`).
std::unique_ptr<AudioBackend> MakeAudioBackend(AudioBackendKind kind, std::string& error);

}  // namespace engine
