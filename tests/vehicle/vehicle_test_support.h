#pragma once
// The vehicle tests' pieces on top of the shared fixture (tests/fixtures/vehicle/vehicle_world.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/terrain/terrain.h"
#include "tests/fixtures/vehicle/vehicle_world.h"

namespace haulway_test {

using haulway_fixture::ForwardSpeed;
using haulway_fixture::kStep;
using haulway_fixture::OnSlope;
using haulway_fixture::StateHash;
using haulway_fixture::VehicleWorld;

inline engine::Rigidbody& Body(const game::VehicleController& v) { return *v.rigid; }

// Children of `o` so named that are not on their way out.
inline int CountChildren(const engine::GameObject& o, const std::string& name) {
  int n = 0;
  for (const auto& c : o.children()) n += c->name() == name && !c->destroyed();
  return n;
}

inline std::vector<engine::WheelCollider*> MainWheels(const game::VehicleController& v) {
  return {v.FrontLeftWheelCollider.get(), v.FrontRightWheelCollider.get(), v.RearLeftWheelCollider.get(),
          v.RearRightWheelCollider.get()};
}

// |forward slip| of a wheel's contact, 0 in the air (as the controller reads it).
inline float ForwardSlip(const engine::WheelCollider& w) {
  engine::WheelHit hit;
  return w.GetGroundHit(hit) ? std::abs(hit.forwardSlip) : 0.0f;
}

// A flat 200 m terrain 1 m above the test ground, one alphamap cell (asphalt, sand, grass).
inline engine::Terrain* AddTerrain(VehicleWorld& w) {
  const nlohmann::json entry = {
      {"name", "Terrain"},
      {"position", {-100, 1, -100}},
      {"components",
       {{{"type", "Terrain"},
         {"size", {200, 10, 200}},
         {"layers", {{{"texture", "asphalt"}}, {{"texture", "sand"}}, {{"texture", "grass"}}}},
         {"heights", {0, 0, 0, 0}},
         {"alphamaps", {1, 0, 0}}}}}};
  return w.Build(entry)->GetComponent<engine::Terrain>();
}

}  // namespace haulway_test
