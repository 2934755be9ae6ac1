/*
 * Registers the route and brake zone components with the type system, tying each field name used
 * in data to its member; renaming a string here breaks data that uses it.
 */
#include "vehicle/traffic_route.h"

#include "engine/data/type_builder.h"

namespace game {

void WaypointsContainer::Describe(engine::TypeBuilder<WaypointsContainer>& t) {
  t.Name("WaypointsContainer");
  t.Field("waypoints", &WaypointsContainer::waypoints);
}

void BrakeZonesContainer::Describe(engine::TypeBuilder<BrakeZonesContainer>& t) {
  t.Name("BrakeZonesContainer");
  t.Field("brakeZones", &BrakeZonesContainer::brakeZones);
}

void BrakeZone::Describe(engine::TypeBuilder<BrakeZone>& t) {
  t.Name("BrakeZone");
  t.Field("targetSpeed", &BrakeZone::targetSpeed);
}

}  // namespace game
