/*
 * Derives the driver's state from the vehicle each frame and poses the figure from it. Start
 * gathers the controller, the body and the figure, and stores the figure's rest rotation.
 * Collisions raise impactInput between updates; Update drains it, works out the flags, and turns
 * the figure relative to the rest rotation. Without a controller or a body Update does nothing,
 * while without a figure the inputs and flags are still kept current.
 */
#include "vehicle/driver_animator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/math/rotation.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// Searches depth first, testing a child before its descendants, so the first match in that order
// wins. The root's own name is not tested.
engine::GameObject* DriverAnimator::FindDriver(engine::GameObject& root) {
  for (const auto& child : root.children()) {
    if (child->name() == "Driver") return child.get();
    if (engine::GameObject* found = FindDriver(*child)) return found;
  }
  return nullptr;
}

void DriverAnimator::Start() {
  if (!carController) carController = engine::Ref<VehicleController>(GetComponent<VehicleController>());
  if (!carRigid) carRigid = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
  if (!driver) driver = engine::Ref<engine::GameObject>(FindDriver(gameObject()));
  // Update multiplies its angles onto this stored pose, not onto the current one, so turns do not
  // add up from frame to frame.
  if (driver) rest_ = driver->transform().localRotation();
  posed_ = static_cast<bool>(driver);
}

void DriverAnimator::Update() {
  const VehicleController* car = carController.get();
  const engine::Rigidbody* body = carRigid.get();
  if (!car || !body) return;
  const float dt = runtime().time().deltaTime();
  steerInput = car->steerInput;
  // Undoing the body's rotation turns world velocity into the vehicle's own frame, where a
  // negative z means moving backwards.
  directionInput = (glm::inverse(body->rotation()) * body->velocity()).z;
  impactInput = engine::Clamp01(impactInput - dt * 5.0f);
  // Two thresholds stop the figure flickering between poses: at −1.5 the flag keeps whatever value
  // it had.
  if (directionInput <= -2.0f) reversing = true;
  if (directionInput > -1.0f) reversing = false;
  gearInput = car->changingGear ? 1.0f : engine::Clamp01(gearInput - dt * 5.0f);
  // A knock sets impactInput to 1 and it drains by 5 per second, so danger lasts about 0.1 s after
  // the last one.
  danger = impactInput > 0.5f;
  shifting = gearInput > 0.5f;
  if (!posed_) return;
  // Head and shoulders turn as one: into the turn, or back over the right shoulder.
  const float yaw = reversing ? reverseAngle : engine::Clamp(steerInput, -1.0f, 1.0f) * lookAngle;
  const float pitch = danger ? -flinchAngle : 0.0f;
  driver->transform().SetLocalRotation(rest_ * engine::Euler(pitch, yaw, 0.0f));
}

void DriverAnimator::OnCollisionEnter(const engine::Collision& collision) {
  if (glm::length(collision.relativeVelocity) >= 2.5f) impactInput = 1.0f;
}

void DriverAnimator::Describe(engine::TypeBuilder<DriverAnimator>& t) {
  t.Name("DriverAnimator");
  t.Field("carController", &DriverAnimator::carController);
  t.Field("carRigid", &DriverAnimator::carRigid);
  t.Field("driver", &DriverAnimator::driver);
  t.Field("driverSteeringParameter", &DriverAnimator::driverSteeringParameter);
  t.Field("driverShiftingGearParameter", &DriverAnimator::driverShiftingGearParameter);
  t.Field("driverDangerParameter", &DriverAnimator::driverDangerParameter);
  t.Field("driverReversingParameter", &DriverAnimator::driverReversingParameter);
  t.Field("lookAngle", &DriverAnimator::lookAngle).Range(0, 90);
  t.Field("reverseAngle", &DriverAnimator::reverseAngle).Range(0, 120);
  t.Field("flinchAngle", &DriverAnimator::flinchAngle).Range(0, 45);
  t.Field("reversing", &DriverAnimator::reversing);
  t.Field("impactInput", &DriverAnimator::impactInput);
}

}  // namespace game
