/*
 * Gives the marker component its type name; it has no fields.
 */
#include "camera/wheel_camera_point.h"

#include "engine/data/type_builder.h"

namespace game {

void WheelCameraPoint::Describe(engine::TypeBuilder<WheelCameraPoint>& t) { t.Name("WheelCameraPoint"); }

}  // namespace game
