/*
 * Creates a child object for a sound, sets up its audio source and optionally starts it and
 * schedules its removal.
 */
#include "vehicle/audio_source_factory.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace game {

engine::AudioSource* AudioSourceFactory::NewAudioSource(engine::GameObject& owner, const std::string& name,
                                                        float minDistance, float volume,
                                                        const engine::AudioClipPtr& clip, bool loop, bool playNow,
                                                        bool destroyAfterFinished) {
  // A new child keeps an identity local pose: it sits where its owner is.
  engine::GameObject* object = owner.scene().CreateObject(name, &owner);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->minDistance = minDistance;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  source->spatialBlend = 1.0f;
  // Playback starts only after the clip, volume and loop flag are set.
  if (playNow) source->Play();
  // A 2.5 s clip gives a delay of 2.5 s. The returned source goes with its object, so callers must
  // not keep the pointer beyond that.
  if (destroyAfterFinished) owner.runtime().Destroy(object, clip ? static_cast<float>(clip->length()) : 0.0f);
  return source;
}

}  // namespace game
