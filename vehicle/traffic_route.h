#pragma once
// The data that traffic drives by: routes of waypoints and zones that slow it down. The map
// builder fills them; they do nothing in play themselves.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

// A closed route: waypoints visited in list order, then from the start again.
class WaypointsContainer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  static void Describe(engine::TypeBuilder<WaypointsContainer>& t);
};

// A holder for the brake zones of a map.
class BrakeZonesContainer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> brakeZones;
  static void Describe(engine::TypeBuilder<BrakeZonesContainer>& t);
};

// On a trigger volume: traffic inside it slows to targetSpeed (km/h).
class BrakeZone : public engine::Component {
 public:
  float targetSpeed = 50.0f;
  static void Describe(engine::TypeBuilder<BrakeZone>& t);
};

}  // namespace game
