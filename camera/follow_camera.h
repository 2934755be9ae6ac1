#pragma once
// The chase camera behind the player's vehicle: it swings round with the vehicle as speed
// builds (not at all standing still), drops 1 m lower at rest, widens its view from 50° to 70°
// with speed, leans with sideways sliding, and turns to face the vehicle when it reverses
// faster than 10/3 m/s. Sits on the main camera; one per scene (`instance`).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class FollowCamera : public engine::Component {
 public:
  static inline engine::Ref<FollowCamera> instance;

  engine::Ref<engine::GameObject> playerCar;
  engine::Ref<engine::Rigidbody> playerRigid;
  engine::Ref<engine::Camera> cam;

  float distance = 6.0f;
  float height = 2.0f;
  float heightOffset = 0.75f;  // the look-at point above the vehicle's origin
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;
  bool useSmoothRotation = true;  // rotationDamping grows from 0 to 3 with speed
  float minimumFOV = 50.0f;
  float maximumFOV = 70.0f;
  float maximumTilt = 15.0f;
  float tiltAngle = 0.0f;

  // Distance, height and look-at offset for the vehicle named `name`; 16, 6 and 0 for any other.
  void SetConfig(const std::string& name, float dis, float newHeight, float newHOffset);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<FollowCamera>& t);
};

}  // namespace game
