/*
 * Keeps a trailer's wheel models, mass and brakes in step with the truck at the root of its
 * hierarchy. Start looks up the trailer's body and the truck's controller, and without either of
 * them the fixed step does nothing. Each frame Update casts a ray down from a wheel collider to
 * seat the paired model. Each fixed step picks the mass and passes the brake torque through the
 * truck's own ApplyBrakeTorque, so the truck's ABS rule covers the trailer wheels too.
 */
#include "vehicle/trailer_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void TrailerController::Describe(engine::TypeBuilder<TrailerController>& t) {
  t.Name("TrailerController");
  t.Field("carController", &TrailerController::carController);
  t.Field("wheelTransforms", &TrailerController::wheelTransforms);
  t.Field("wheelColliders", &TrailerController::wheelColliders);
  t.Field("rigid", &TrailerController::rigid);
  t.Field("rotationValues", &TrailerController::rotationValues);
  t.Field("COM", &TrailerController::COM);
  t.Field("reverseIndicatorShown", &TrailerController::reverseIndicatorShown);
  t.Field("mass", &TrailerController::mass);
  t.Field("brakeShare", &TrailerController::brakeShare).Range(0, 2);
}

void TrailerController::Start() {
  rigid = gameObject().GetComponent<engine::Rigidbody>();
  carController = transform().root().gameObject().GetComponent<VehicleController>();
  rotationValues.assign(wheelColliders.size(), 0.0f);
  if (rigid) {
    rigid->interpolation = engine::RigidbodyInterpolation::Interpolate;
    // The marker is read once, here, so it has to be set before this runs. Its world position is
    // converted into the trailer's local space.
    if (COM) rigid->SetCenterOfMass(transform().InverseTransformPoint(COM->transform().position()));
  }
}

void TrailerController::Update() {
  const float dt = runtime().time().deltaTime();
  const float scaleY = transform().localScale().y;
  // Only complete pairs are walked: six colliders with four models give n = 4.
  const std::size_t n = std::min(wheelColliders.size(), wheelTransforms.size());
  if (rotationValues.size() < n) rotationValues.resize(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    engine::WheelCollider* wc = wheelColliders[i].get();
    engine::GameObject* model = wheelTransforms[i].get();
    if (!wc || !model) continue;
    const engine::Transform& ct = wc->transform();
    const glm::vec3 centre = ct.TransformPoint(wc->center);
    const glm::vec3 up = ct.up();
    const float reach = (wc->suspensionDistance + wc->radius) * scaleY;
    // Without a hit the wheel hangs at full suspension travel.
    glm::vec3 at = centre - up * wc->suspensionDistance * scaleY;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             runtime(), centre, -up, reach, engine::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
      // The ray can meet the trailer's own colliders, which are not ground.
      if (hit.rigidbody && hit.rigidbody == rigid.get()) continue;
      // The hit is where the tyre touches, so the model's centre goes one radius above it.
      at = hit.point + up * wc->radius * scaleY;
      break;
    }
    const glm::quat q = ct.rotation();
    model->transform().SetPositionAndRotation(at, q * engine::Euler(rotationValues[i], 0.0f, q.z));
    // One turn per minute is 360 / 60 = 6 degrees per second: 100 rpm over 0.02 s adds 12 degrees.
    rotationValues[i] += wc->rpm() * 6.0f * dt;
  }
}

void TrailerController::FixedUpdate() {
  if (!carController || !rigid) return;
  rigid->mass = reverseIndicatorShown && carController->speed < 3.0f ? kReversingMass : mass;
  const float torque = std::min(carController->gasInput, 1.0f);
  const VehicleController& car = *carController;
  // The reverse throttle is the brake pedal: reversing, the trailer rolls.
  float pedal = 0.0f;
  // The handbrake wins over the pedal, and readings up to 0.1 count as released: handbrake 0.05
  // with brake 0.6 gives 0.6.
  if (!car.reversing) pedal = car.handbrakeInput > 0.1f ? car.handbrakeInput : car.brakeInput > 0.1f ? car.brakeInput : 0.0f;
  const float g = glm::length(engine::Physics::Gravity(runtime()));
  for (const auto& wc : wheelColliders) {
    if (!wc) continue;
    wc->motorTorque = torque;
    // Load times g times radius is a torque: a full pedal, share 0.6, 500 kg, g 9.81 and radius
    // 0.5 give 1471.5.
    carController->ApplyBrakeTorque(*wc, pedal * brakeShare * wc->sprungMass() * g * wc->radius);
  }
}

}  // namespace game
