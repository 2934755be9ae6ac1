/*
 * Registers the components for driving, trailers, traffic, dashboard and skid marks with the
 * engine's global registry, in one call.
 */
#include "vehicle/vehicle_types.h"

#include "engine/data/registry.h"
#include "vehicle/ai_traffic_car.h"
#include "vehicle/body_model.h"
#include "vehicle/brake_lamp.h"
#include "vehicle/dashboard.h"
#include "vehicle/driver_animator.h"
#include "vehicle/indicator_lamps.h"
#include "vehicle/skidmarks.h"
#include "vehicle/traffic_route.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/trailer_controller.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/virtual_driver.h"

namespace game {

void RegisterVehicleTypes() {
  // Add is given just the type, so the name a scene file uses comes from the type itself, as
  // VirtualDriver sets its own in Describe. A scene naming one of these components needs this call
  // to have run first.
  auto& registry = engine::Registry::Global();
  registry.Add<VehicleController>();
  registry.Add<VirtualDriver>();
  registry.Add<BodyModel>();
  registry.Add<IndicatorLamps>();
  registry.Add<BrakeLamp>();
  registry.Add<TrailerHitch>();
  registry.Add<TrailerController>();
  registry.Add<WaypointsContainer>();
  registry.Add<BrakeZonesContainer>();
  registry.Add<BrakeZone>();
  registry.Add<AITrafficCar>();
  registry.Add<TrafficSpawner>();
  registry.Add<DashboardInputs>();
  registry.Add<DashboardDisplay>();
  registry.Add<Skidmarks>();
  registry.Add<WheelSkidmarks>();
  registry.Add<DriverAnimator>();
}

}  // namespace game
