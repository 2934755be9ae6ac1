#pragma once
// The game's vehicle prefabs in the vehicle test world: loading one as a scene would, finding
// components by their registered name, and stand-ins for the camera marker types while the
// camera folder does not register them yet (the prefabs name them).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/registry.h"
#include "engine/data/type_builder.h"
#include "tests/fixtures/vehicle/vehicle_world.h"

namespace haulway_test {

struct StandInCameraDistance : engine::Component {
  float distance = 10.0f, height = 5.0f;
  static void Describe(engine::TypeBuilder<StandInCameraDistance>& t) {
    t.Name("VehicleCameraDistance");
    t.Field("distance", &StandInCameraDistance::distance);
    t.Field("height", &StandInCameraDistance::height);
  }
};
struct StandInCockpitPoint : engine::Component {
  static void Describe(engine::TypeBuilder<StandInCockpitPoint>& t) { t.Name("CockpitCameraPoint"); }
};
struct StandInWheelPoint : engine::Component {
  static void Describe(engine::TypeBuilder<StandInWheelPoint>& t) { t.Name("WheelCameraPoint"); }
};

// Registers a stand-in only for a name nobody registered.
inline void RegisterCameraStandIns() {
  auto& r = engine::Registry::Global();
  if (!r.Find("VehicleCameraDistance")) r.Add<StandInCameraDistance>();
  if (!r.Find("CockpitCameraPoint")) r.Add<StandInCockpitPoint>();
  if (!r.Find("WheelCameraPoint")) r.Add<StandInWheelPoint>();
}

// A vehicle world whose content has the camera types (real or stand-in).
class PrefabWorld : public haulway_fixture::VehicleWorld {
 public:
  PrefabWorld() { RegisterCameraStandIns(); }

  // content/prefabs/vehicles/NAME.prefab.json at a pose; `configure` runs before it wakes.
  engine::GameObject* Vehicle(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                              const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), const std::string& tag = "",
                              const std::function<void(engine::GameObject&)>& configure = {}) {
    nlohmann::json entry = {{"name", name}, {"prefab", "vehicles/" + name}};
    return Build(entry, [&](engine::GameObject& o) {
      o.transform().SetPositionAndRotation(position, rotation);
      if (!tag.empty()) o.SetTag(tag);
      if (configure) configure(o);
    });
  }
};

// The first component of `o` whose registered name is `type`.
inline engine::Component* ComponentNamed(const engine::GameObject& o, const std::string& type) {
  for (const auto& c : o.components())
    if (!c->destroyed() && c->type().name == type) return c.get();
  return nullptr;
}

// Yaw of b's forward relative to a's, degrees, in the ground plane.
inline float RelativeYaw(const glm::quat& a, const glm::quat& b) {
  const glm::vec3 fa = a * glm::vec3(0, 0, 1), fb = b * glm::vec3(0, 0, 1);
  const float ya = std::atan2(fa.x, fa.z), yb = std::atan2(fb.x, fb.z);
  float d = (yb - ya) * engine::kRad2Deg;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace haulway_test
