#pragma once
// A player vehicle's chase distance and height, handed to the main camera's FollowCamera
// whenever this component is enabled.
#include "engine/core/component.h"

namespace game {

class VehicleCameraDistance : public engine::Component {
 public:
  float distance = 10.0f;
  float height = 5.0f;

  // Writes distance and height into the main camera's FollowCamera; false when there is none.
  bool Apply();

  void OnEnable() override;
  void Start() override;
  static void Describe(engine::TypeBuilder<VehicleCameraDistance>& t);
};

}  // namespace game
