#pragma once
#include "engine/core/component.h"

namespace engine {

class AudioSubsystem;

// The ears of the scene, usually on the camera. Of several enabled listeners the one enabled
// last hears; with none, every source is silent (its clock still runs).
class AudioListener : public Component {
 public:
  // The level of the whole mix as these ears hear it, on top of the master volume. Sources are
  // made to full scale for ears within their minimum distance; ears that follow from further
  // back (a chase camera behind a rig) lift the mix to make up the distance, and the device's
  // limiter keeps a sound that then comes close from clipping.
  float gain = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<AudioListener>& t);

 private:
  friend class AudioSubsystem;
  AudioSubsystem* audio_ = nullptr;
};

}  // namespace engine
