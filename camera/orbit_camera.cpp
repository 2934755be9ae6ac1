/*
 * Keeps yaw and pitch as plain angles, changes them by finger drag and rebuilds the camera's whole
 * pose from them on each LateUpdate. Start takes the first angles from the pose the camera has in
 * the scene. Without a target nothing moves.
 */
#include "camera/orbit_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_subsystem.h"
#include "vehicle/vehicle_controller.h"

namespace game {

float ClampAngle(float angle, float min, float max) {
  // One turn is added or taken before the clamp: −370 becomes −10, which limits of 10 and 60 raise
  // to 10.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return engine::Clamp(angle, min, max);
}

void OrbitCamera::Awake() { instance = engine::Ref<OrbitCamera>(this); }

void OrbitCamera::OnDestroy() {
  // Another camera may have taken the slot since, and its reference must survive.
  if (instance.get() == this) instance = {};
}

void OrbitCamera::Start() {
  const glm::vec3 euler = transform().eulerAngles();
  x = euler.y;
  y = euler.x;
  // A body on the camera must not let physics turn it against the angles kept here.
  if (auto* body = GetComponent<engine::Rigidbody>())
    body->constraints = engine::RigidbodyConstraints::FreezeRotation();
}

void OrbitCamera::LateUpdate() {
  if (!target) return;
  engine::Runtime& rt = runtime();
  const engine::Input& input = engine::Input::Of(rt);
  if (input.touchCount() == 1) {
    const engine::Touch& touch = input.GetTouch(0);
    const auto* driven = target->GetComponent<VehicleController>();
    const bool onWheel = driven && driven->steeringWheelIsTouching;
    if (touch.phase == engine::TouchPhase::Moved && !onWheel &&
        !engine::UiSubsystem::Of(rt).Raycast(touch.position)) {
      // A drag of 10 pixels turns 10° at the default speed. The delta is already a distance per
      // frame, so no frame time enters.
      x += touch.deltaPosition.x * xSpeed * 0.02f;
      y -= touch.deltaPosition.y * ySpeed * 0.02f;
    }
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const glm::quat rotation = engine::Euler(y, x, 0.0f);
  // With yaw 0, pitch 30 and distance 20 the camera sits 10 above and about 17.3 behind the
  // target, facing it.
  transform().SetPositionAndRotation(rotation * glm::vec3(0.0f, 0.0f, -distance) + target->transform().position(),
                                     rotation);
}

void OrbitCamera::Describe(engine::TypeBuilder<OrbitCamera>& t) {
  using O = OrbitCamera;
  t.Name("OrbitCamera");
  t.Field("target", &O::target);
  t.Field("distance", &O::distance);
  t.Field("xMin", &O::xMin);
  t.Field("xMax", &O::xMax);
  t.Field("yMin", &O::yMin);
  t.Field("yMax", &O::yMax);
  t.Field("xSpeed", &O::xSpeed);
  t.Field("ySpeed", &O::ySpeed);
  t.Field("yMinLimit", &O::yMinLimit);
  t.Field("yMaxLimit", &O::yMaxLimit);
  t.Field("x", &O::x);
  t.Field("y", &O::y);
}

}  // namespace game
