#pragma once
// The horn and the background music with their two saved volumes: the settings panel's sliders
// set the volumes, which are mirrored into the store on every physics step (nothing to apply).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundController : public engine::Component {
 public:
  // The last one created.
  static inline engine::Ref<SoundController> soundInstance;
  engine::Ref<engine::AudioSource> Horn;     // also carries the effect volume
  engine::Ref<engine::AudioSource> BGMusic;

  void PlayHorn();
  // Toggles whether the music plays when the object becomes active, and plays or stops it now.
  void PlayMusic();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<SoundController>& t);
};

// Restores a sound controller's volumes from the store, where they were saved.
class SetSound : public engine::Component {
 public:
  engine::Ref<SoundController> soundmanager;
  void Awake() override;
  static void Describe(engine::TypeBuilder<SetSound>& t);
};

}  // namespace game
