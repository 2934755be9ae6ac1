/*
 * Adds the ten camera component types, from the chase view to the route strips, to the one global
 * registry. A new camera component needs its own line here before a scene file can name it.
 */
#include "camera/camera_types.h"

#include "camera/camera_manager.h"
#include "camera/cockpit_camera_point.h"
#include "camera/follow_camera.h"
#include "camera/nav_path.h"
#include "camera/route_guide.h"
#include "camera/orbit_camera.h"
#include "camera/vehicle_camera_distance.h"
#include "camera/wheel_camera_point.h"
#include "engine/data/registry.h"

namespace game {

void RegisterCameraTypes() {
  auto& registry = engine::Registry::Global();
  registry.Add<FollowCamera>();
  registry.Add<VehicleCameraDistance>();
  registry.Add<CockpitCameraPoint>();
  registry.Add<WheelCameraPoint>();
  registry.Add<NavPathArrow>();
  registry.Add<NavPathFan>();
  registry.Add<MiniMapCameraFollow>();
  registry.Add<RouteGuide>();
  registry.Add<OrbitCamera>();
  registry.Add<CameraManager>();
}

}  // namespace game
