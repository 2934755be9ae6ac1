#pragma once
// One-line creation of a vehicle's sounds: each is a child object of its own carrying one
// audio source, placed on the owner and fully 3D.
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class AudioSourceFactory {
 public:
  // A child of `owner` called `name`, at the owner's position and rotation, with an audio source
  // of the given minimum distance (m), volume, clip and loop flag and spatial blend 1. With
  // `playNow` it starts playing; with `destroyAfterFinished` the object goes after the clip's
  // length (at the end of the frame when there is no clip).
  static engine::AudioSource* NewAudioSource(engine::GameObject& owner, const std::string& name, float minDistance,
                                             float volume, const engine::AudioClipPtr& clip, bool loop, bool playNow,
                                             bool destroyAfterFinished);
};

}  // namespace game
