/*
 * Trails the vehicle in two steps: Update works out lean and field of view from the body's
 * velocity, then LateUpdate places the camera behind the vehicle and applies that lean. Both stop
 * without a vehicle or its body, so the camera then holds its last pose. Yaw, height and lean each
 * close part of their gap per frame, scaled by the frame time.
 */
#include "camera/follow_camera.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "vehicle/drivetrain.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Lerp;

void FollowCamera::Awake() { instance = this; }

void FollowCamera::Start() {
  if (!playerCar) {
    // The player's vehicle when there is one; traffic cars carry controllers too.
    engine::Runtime& rt = runtime();
    engine::GameObject* player = rt.FindWithTag("Player");
    if (player && player->GetComponent<VehicleController>())
      playerCar = player;
    else if (VehicleController* any = rt.FindAnyOfType<VehicleController>())
      playerCar = &any->gameObject();
  }
  if (playerCar) playerRigid = playerCar->GetComponent<engine::Rigidbody>();
  cam = GetComponent<engine::Camera>();
}

void FollowCamera::Update() {
  if (!playerCar) return;
  // A vehicle swapped in after Start brings another body, so the cached one is compared on each
  // frame.
  if (engine::Rigidbody* body = playerCar->GetComponent<engine::Rigidbody>(); body != playerRigid.get())
    playerRigid = body;
  if (!playerRigid) return;
  const float dt = runtime().time().deltaTime();
  const glm::vec3 velocity = playerRigid->velocity();
  const glm::vec3 local = playerCar->transform().InverseTransformDirection(velocity);
  // A local sideways speed of 20 pulls the lean towards −20; LateUpdate shows at most 10 degrees
  // of it either way.
  tiltAngle = Lerp(tiltAngle, Clamp(-local.x, -35.0f, 35.0f), 2.0f * dt);
  // At 75 speed units the fraction is one half, which gives 60° with the default limits.
  if (cam) cam->fieldOfView = Lerp(minimumFOV, maximumFOV, drivetrain::SpeedUnits(glm::length(velocity)) / 150.0f);
}

void FollowCamera::LateUpdate() {
  if (!playerCar || !playerRigid) return;
  const float dt = runtime().time().deltaTime();
  engine::Transform& car = playerCar->transform();
  engine::Transform& self = transform();
  const glm::vec3 velocity = playerRigid->velocity();
  const float speed = glm::length(velocity);

  float wantedYaw = car.eulerAngles().y;
  if (drivetrain::SpeedUnits(car.InverseTransformDirection(velocity).z) < -10.0f) wantedYaw += 180.0f;
  // At 20 speed units the damping is 1.5; at rest it is 0, so the yaw stays where it is.
  if (useSmoothRotation) rotationDamping = Lerp(0.0f, 3.0f, drivetrain::SpeedUnits(speed) / 40.0f);
  const float yaw = engine::LerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);

  const glm::vec3 carPosition = car.position();
  // At 10 speed units the camera aims half a metre below its full height.
  const float wantedHeight = carPosition.y + height + Lerp(-1.0f, 0.0f, drivetrain::SpeedUnits(speed) / 20.0f);
  const float currentHeight = Lerp(self.position().y, wantedHeight, heightDamping * dt);

  glm::vec3 position = carPosition - engine::Euler(0.0f, yaw, 0.0f) * engine::kForward * distance;
  // The offset above is level, so the height is put in separately and eases at its own rate.
  position.y = currentHeight;
  self.SetPosition(position);
  self.LookAt(carPosition + glm::vec3(0.0f, heightOffset, 0.0f));
  const glm::vec3 euler = self.eulerAngles();
  // Roll goes in last, because LookAt sets the whole rotation and would wipe it.
  self.SetEulerAngles({euler.x, euler.y, Clamp(tiltAngle, -10.0f, 10.0f)});
}

// The name is checked against playerCar, so a call made before the vehicle is known gets the
// fallback values.
void FollowCamera::SetConfig(const std::string& name, float dis, float newHeight, float newHOffset) {
  const bool match = playerCar && playerCar->name() == name;
  distance = match ? dis : 16.0f;
  height = match ? newHeight : 6.0f;
  heightOffset = match ? newHOffset : 0.0f;
}

void FollowCamera::Describe(engine::TypeBuilder<FollowCamera>& t) {
  using F = FollowCamera;
  t.Name("FollowCamera");
  t.Field("playerCar", &F::playerCar);
  t.Field("playerRigid", &F::playerRigid);
  t.Field("cam", &F::cam);
  t.Field("distance", &F::distance);
  t.Field("height", &F::height);
  t.Field("heightOffset", &F::heightOffset);
  t.Field("heightDamping", &F::heightDamping);
  t.Field("rotationDamping", &F::rotationDamping);
  t.Field("useSmoothRotation", &F::useSmoothRotation);
  t.Field("minimumFOV", &F::minimumFOV);
  t.Field("maximumFOV", &F::maximumFOV);
  t.Field("maximumTilt", &F::maximumTilt);
  t.Field("tiltAngle", &F::tiltAngle);
}

}  // namespace game
