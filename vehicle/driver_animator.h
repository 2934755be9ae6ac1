#pragma once
// The driver figure in the cab: it looks into the turn with the steering, over its shoulder
// while reversing, and flinches back after a hard knock. The four parameter names are the
// animation's (scene data); the figure's own pose follows the same values.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

class VehicleController;

class DriverAnimator : public engine::Component {
 public:
  engine::Ref<VehicleController> carController;
  engine::Ref<engine::Rigidbody> carRigid;
  engine::Ref<engine::GameObject> driver;  // the figure; the "Driver" below the vehicle when unset
  std::string driverSteeringParameter = "steering", driverShiftingGearParameter = "shifting",
              driverDangerParameter = "danger", driverReversingParameter = "reversing";
  float lookAngle = 25.0f;     // degrees of head and shoulders into a full turn
  float reverseAngle = 55.0f;  // degrees over the right shoulder while reversing
  float flinchAngle = 12.0f;   // degrees back after a knock

  float steerInput = 0.0f, directionInput = 0.0f, impactInput = 0.0f, gearInput = 0.0f;
  bool reversing = false;
  // What the animation's parameters read this frame.
  bool danger = false, shifting = false;

  // The figure below `root` named "Driver"; null when the vehicle has none.
  static engine::GameObject* FindDriver(engine::GameObject& root);
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Describe(engine::TypeBuilder<DriverAnimator>& t);

 private:
  bool posed_ = false;
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
