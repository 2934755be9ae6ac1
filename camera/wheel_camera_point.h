#pragma once
// Marks the wheel view's camera pose in a vehicle's children: the view copies this object's
// local position and rotation.
#include "engine/core/component.h"

namespace game {

class WheelCameraPoint : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<WheelCameraPoint>& t);
};

}  // namespace game
