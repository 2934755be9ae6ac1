#pragma once
// A sound on an object. Its state is kept by the runtime's audio subsystem (engine::AddAudio),
// the same with or without a device: Play starts the clip from its beginning, time runs with the real (unscaled) frame
// time times the pitch, a looping clip wraps and any other stops at its end. The subsystem places it relative to the
// active AudioListener every frame.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSubsystem;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate; 0 holds the sound where it is, negatives read as 0
  bool loop = false;
  float spatialBlend = 0.0f;   // 0: flat, unattenuated 2D sound; 1: placed and attenuated in 3D
  float minDistance = 1.0f;    // metres; full volume within it, then volume × min / distance
  float maxDistance = 500.0f;  // metres; no further attenuation beyond it
  bool playOnAwake = true;     // plays `clip` whenever the source becomes enabled
  bool mute = false;           // silent, while the clock keeps running
  int priority = 128;          // 0 most important ... 256 least; decides who keeps a voice

  // Starts `clip` from the beginning (again, if it is already playing). Needs an enabled source.
  void Play();
  // Back to the start; one-shots end too.
  void Stop();
  // Holds the clip and its one-shots where they are; UnPause resumes, Play restarts.
  void Pause();
  void UnPause();
  // Plays `oneShot` once at `volumeScale` × volume, beside whatever the source plays, with the
  // source's pitch and position. Stop ends it.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  double time() const { return time_; }
  // Jumps within the clip (clamped to it); applies to a paused or stopped source too.
  void SetTime(double seconds);
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // As placed at the last frame: position relative to the active listener (metres, listener's
  // axes: x right, y up, z forward), the final gain after distance, blend and mute, and whether
  // the source is playing without a device voice (out of voices, or silent backend full).
  glm::vec3 listenerPosition() const { return listenerPosition_; }
  float audibleGain() const { return audibleGain_; }
  bool isVirtual() const { return (isPlaying() || isPaused()) && main_.voice == 0; }
  // The backend's voice for the clip; 0 while stopped or virtual.
  VoiceId voice() const { return main_.voice; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<AudioSource>& t);

 private:
  friend class AudioSubsystem;
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    VoiceId voice = 0;
    bool seek = false;  // the time was set: the device must follow
    bool fresh = true;  // started since the last late frame: not sounding yet, so its clock waits
  };
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale;
    double time = 0.0;
    Voice voice;
  };

  AudioSubsystem* audio_ = nullptr;  // null in a runtime without sound
  bool enabledHere_ = false;         // between OnEnable and OnDisable
  State state_ = State::Stopped;
  double time_ = 0.0;
  AudioClipPtr playing_;  // the clip Play started; another clip set in `clip` stops the source
  Voice main_;
  std::vector<OneShot> oneShots_;
  glm::vec3 listenerPosition_{0.0f};
  float audibleGain_ = 0.0f;
};

}  // namespace engine
