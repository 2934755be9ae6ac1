#pragma once
// A traffic driver on a vehicle root beside its VehicleController: it follows a closed route of
// waypoints (the scene's navigation-mesh agent proposes the direction), steers around obstacles
// by six rays, slows in brake zones and in bends, and backs out when stuck. It only writes the
// controller's gas, brake and steer inputs (and `reversing` while backing out); all physics stay
// the controller's.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace game {

class VehicleController;
class WaypointsContainer;

class AITrafficCar : public engine::Component {
 public:
  engine::Ref<VehicleController> carController;  // found at start
  engine::Ref<engine::Rigidbody> rigid;          // found at start
  engine::Ref<WaypointsContainer> MywaypointsContainer;
  engine::Ref<WaypointsContainer> waypointsContainer;  // the route in use, from MywaypointsContainer at start
  int StartWaypoint = 0;
  int currentWaypoint = 0;
  int obstacleLayers = -1;  // layer mask of what the rays see; -1 every layer
  int wideRayLength = 20;   // metres, the ±25° rays
  int tightRayLength = 20;  // metres, the ±7° rays
  int sideRayLength = 3;    // metres, the ±90° rays
  float newInputSteer = 0.0f;
  bool raycasting = false;
  float resetTime = 0.0f;  // seconds stuck
  float steerInput = 0.0f, motorInput = 0.0f, brakeInput = 0.0f;
  bool limitSpeed = false;
  float maximumSpeed = 100.0f;
  bool smoothedSteer = true;
  float maximumSpeedInBrakeZone = 0.0f;
  bool inBrakeZone = false;
  int lap = 0;
  int totalWaypointPassed = 0;
  int nextWaypointPassRadius = 40;
  bool ignoreWaypointNow = false;
  engine::Ref<engine::NavMeshAgent> navigator;
  engine::Ref<engine::GameObject> navigatorObject;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<AITrafficCar>& t);

  // One pass of each step, as LateUpdate runs them (tests call them alone).
  void Navigation();
  void ObstacleRays();
  void ApplyInputs(float dt);
  void StuckRecovery(float dt);

 private:
  float routeSteer_ = 0.0f;
};

}  // namespace game
