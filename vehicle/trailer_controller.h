#pragma once
// On the trailer under a truck's hierarchy: places the visual trailer wheels on the ground each
// frame, takes its centre of mass from the marker the hitch chose, and each step lets the
// trailer wheels roll freely and makes the trailer nearly weightless while the truck starts to
// reverse from rest (so that it can push it). Its wheels brake with the truck's pedal and
// handbrake, in proportion to the load each carries, as a loaded rig's trailer brakes do:
// the tractor's brakes alone cannot stop a heavy trailer short.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class VehicleController;

class TrailerController : public engine::Component {
 public:
  engine::Ref<VehicleController> carController;  // the truck's, found at start
  std::vector<engine::Ref<engine::GameObject>> wheelTransforms;
  std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;  // pairwise with wheelTransforms
  engine::Ref<engine::Rigidbody> rigid;
  std::vector<float> rotationValues;    // degrees of spin per wheel
  engine::Ref<engine::GameObject> COM;  // set by the hitch
  // The trailer's mass with its cargo, whenever it is not made light for reversing; the hitch
  // sets it for each variant.
  float mass = kMass;
  // Full-pedal brake torque of each trailer wheel, as a share of the load it carries times its
  // radius: the deceleration in g the trailer's brakes give its own share of the rig.
  float brakeShare = 0.6f;

  static constexpr float kMass = 1500.0f;
  static constexpr float kReversingMass = 100.0f;
  // Whether the driving screen shows its reverse-gear sign; the game controller keeps it.
  bool reverseIndicatorShown = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<TrailerController>& t);
};

}  // namespace game
