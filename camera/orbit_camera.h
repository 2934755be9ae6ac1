#pragma once
// Circles the player's vehicle under a one-finger drag that lands neither on the controls nor on
// the on-screen steering wheel; pitch keeps between its two limits. Sits on the main camera next
// to the chase camera, and only one of the two is enabled at a time.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

// An angle brought into (−360, 360] by one turn and clamped to [min, max].
float ClampAngle(float angle, float min, float max);

class OrbitCamera : public engine::Component {
 public:
  static inline engine::Ref<OrbitCamera> instance;

  engine::Ref<engine::GameObject> target;
  float distance = 20.0f;
  float xMin = -500.0f, xMax = 500.0f, yMin = -500.0f, yMax = 500.0f;
  float xSpeed = 50.0f;  // degrees of yaw per pixel of drag, × 0.02
  float ySpeed = 20.0f;
  float yMinLimit = 10.0f, yMaxLimit = 60.0f;  // pitch, degrees
  float x = 0.0f, y = 0.0f;                    // yaw and pitch now

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<OrbitCamera>& t);
};

}  // namespace game
