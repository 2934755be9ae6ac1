#pragma once
#include "engine/core/component.h"

namespace engine {

class AudioSubsystem;

// The ears of the scene, usually on the camera. Of several enabled listeners the one enabled
// last hears; with none, every source is silent (its clock still runs).
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<AudioListener>& t);

 private:
  friend class AudioSubsystem;
  AudioSubsystem* audio_ = nullptr;
};

}  // namespace engine
