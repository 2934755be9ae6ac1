/*
 * Gives the marker its scene name; it has no fields to describe.
 */
#include "camera/cockpit_camera_point.h"

#include "engine/data/type_builder.h"

namespace game {

void CockpitCameraPoint::Describe(engine::TypeBuilder<CockpitCameraPoint>& t) { t.Name("CockpitCameraPoint"); }

}  // namespace game
