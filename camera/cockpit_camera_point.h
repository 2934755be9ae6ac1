#pragma once
// Marks the cockpit view's camera pose in a vehicle's children: the view copies this object's
// local position and rotation.
#include "engine/core/component.h"

namespace game {

class CockpitCameraPoint : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CockpitCameraPoint>& t);
};

}  // namespace game
