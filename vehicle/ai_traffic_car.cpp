/*
 * Drives a VehicleController by turning route direction, obstacle rays and brake zones into pedal
 * and steer demands. LateUpdate runs four steps in a fixed order: Navigation computes the demands,
 * ObstacleRays refreshes the avoidance steer, ApplyInputs writes to the controller and
 * StuckRecovery updates its reversing flag. Avoidance and reversing are thus read before they are
 * refreshed, so the demands rest on the previous pass's values. The trigger callbacks keep the
 * brake zone state that Navigation reads.
 */
#include "vehicle/ai_traffic_car.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/traffic_route.h"
#include "vehicle/traffic_rules.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void AITrafficCar::Awake() {
  if (auto* v = GetComponent<VehicleController>()) {
    v->AIController = true;
    v->settings.canEngineStall = false;
    v->settings.autoReverse = true;
  }
}

// StartWaypoint and MywaypointsContainer overwrite the working fields, so anything loaded into
// currentWaypoint or waypointsContainer is replaced. A start index outside the route is not caught
// here but in Navigation.
void AITrafficCar::Start() {
  currentWaypoint = StartWaypoint;
  carController = GetComponent<VehicleController>();
  rigid = GetComponent<engine::Rigidbody>();
  waypointsContainer = MywaypointsContainer;
  engine::GameObject& nav = *scene().CreateObject("Navigator", &gameObject());
  nav.transform().SetLocalPosition(glm::vec3(0.0f));
  auto* agent = nav.AddComponent<engine::NavMeshAgent>();
  agent->radius = 1.0f;
  agent->speed = 1.0f;
  agent->height = 1.0f;
  agent->avoidancePriority = 99;
  navigatorObject = &nav;
  navigator = agent;
}

void AITrafficCar::Update() {
  if (!carController || !navigatorObject || !carController->FrontLeftWheelCollider) return;
  const glm::vec3 wheel = carController->FrontLeftWheelCollider->transform().localPosition();
  // Puts the agent back on the car's centre line, level with the front wheel, so its own movement
  // cannot carry it away from the car.
  navigatorObject->transform().SetLocalPosition({0.0f, wheel.y, wheel.z});
}

void AITrafficCar::LateUpdate() {
  if (!carController || !carController->canControl) return;
  Navigation();
  ObstacleRays();
  const float dt = runtime().time().deltaTime();
  ApplyInputs(dt);
  StuckRecovery(dt);
}

void AITrafficCar::Navigation() {
  if (!waypointsContainer) {
    engine::Log::Error("Waypoints Container Couldn't Found!");
    return;
  }
  const auto& points = waypointsContainer->waypoints;
  if (points.empty()) {
    engine::Log::Error("Waypoints Container Doesn't Have Any Waypoints!");
    return;
  }
  // With 5 points, an index of 7 or -1 restarts at 0.
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(points.size())) currentWaypoint = 0;
  const engine::GameObject* target = points[static_cast<std::size_t>(currentWaypoint)].get();
  if (!target) return;
  const engine::Transform& self = transform();
  const glm::vec3 w = target->transform().position();
  // Taking the waypoint at the car's own height keeps altitude out of the pass test: for an
  // unscaled car, a point 30 m ahead and 50 m up counts as 30 m away, inside the default radius of
  // 40.
  const glm::vec3 t = self.InverseTransformPoint({w.x, self.position().y, w.z});

  routeSteer_ = 0.0f;
  if (navigator) {
    // Local x is the sideways part of the wanted velocity. It is read before this pass hands over
    // the destination.
    routeSteer_ = traffic::RouteSteer(self.InverseTransformDirection(navigator->desiredVelocity()).x);
    navigator->SetDestination(w);
  }
  VehicleController& v = *carController;
  // Steer must come first because BrakeDemand takes the fresh steerInput; the throttle takes the
  // two raw steers instead.
  steerInput = traffic::SteerDemand(routeSteer_, newInputSteer, v.reversing, ignoreWaypointNow);
  brakeInput = traffic::BrakeDemand(v.speed, inBrakeZone, maximumSpeedInBrakeZone, steerInput);
  motorInput = traffic::ThrottleDemand(v.speed, inBrakeZone, maximumSpeedInBrakeZone, routeSteer_, newInputSteer,
                                       v.changingGear);

  if (glm::length(t) < static_cast<float>(nextWaypointPassRadius)) {
    ++currentWaypoint;
    ++totalWaypointPassed;
    // With 3 points, passing index 2 gives 3, which wraps to 0 and adds a lap.
    if (currentWaypoint >= static_cast<int>(points.size())) {
      currentWaypoint = 0;
      ++lap;
    }
  }
}

void AITrafficCar::ObstacleRays() {
  if (!carController || !carController->FrontLeftWheelCollider) return;
  const engine::Transform& self = transform();
  const glm::vec3 local = self.localPosition();
  const glm::vec3 origin{local.x, carController->FrontLeftWheelCollider->transform().position().y, local.z};
  const glm::vec3 f = self.forward();
  const glm::vec3 up = self.up();
  // The push has the opposite sign to the angle, so an obstacle steers the car away from its side:
  // the ray at 25 degrees carries -0.5, its mirror at -25 carries +0.5.
  struct Ray {
    float degrees, length, push;
  };
  const float wide = static_cast<float>(wideRayLength), tight = static_cast<float>(tightRayLength),
              side = static_cast<float>(sideRayLength);
  // Positive angles turn right about the up axis: the engine's y rotation turns +z toward +x.
  const Ray rays[] = {{25.0f, wide, -0.5f}, {-25.0f, wide, 0.5f}, {7.0f, tight, -1.0f},
                      {-7.0f, tight, 1.0f}, {90.0f, side, -1.0f}, {-90.0f, side, 1.0f}};
  float sum = 0.0f;
  bool hit = false;
  for (const Ray& r : rays) {
    const glm::vec3 dir = glm::angleAxis(glm::radians(r.degrees), up) * f;
    const auto hits = engine::Physics::RaycastAll(runtime(), origin, dir, r.length, static_cast<uint32_t>(obstacleLayers),
                                                  engine::QueryTriggerInteraction::Ignore);
    for (const auto& h : hits) {  // nearest first
      // Triggers and the car's own colliders do not count. The first hit that remains ends the
      // loop, so a ray pushes at most once.
      if (!h.collider || h.collider->isTrigger || h.transform()->IsChildOf(self)) continue;
      sum += traffic::RayPush(r.push, h.distance, r.length);
      hit = true;
      break;
    }
  }
  raycasting = hit;
  newInputSteer = hit ? sum : 0.0f;
  ignoreWaypointNow = hit && std::abs(sum) > 0.5f;
}

void AITrafficCar::ApplyInputs(float dt) {
  if (!carController) return;
  VehicleController& v = *carController;
  // While backing out the throttle demand moves to the brake input, which acts as the reverse
  // throttle, and the gas stays at zero.
  if (v.reversing)
    v.gasInput = 0.0f;
  else
    v.gasInput = motorInput * (limitSpeed ? traffic::SpeedCapFactor(v.speed, maximumSpeed) : 1.0f);
  // Smoothing starts from the controller's current steer: at dt 0.02 it closes 0.3 of the gap, so
  // a demand of 1 from rest gives 0.3, then 0.51.
  v.steerInput = smoothedSteer ? engine::Lerp(v.steerInput, steerInput, dt * 15.0f) : steerInput;
  v.brakeInput = v.reversing ? motorInput : brakeInput;
}

void AITrafficCar::StuckRecovery(float dt) {
  if (!carController || !rigid) return;
  VehicleController& v = *carController;
  const float forward = transform().InverseTransformDirection(rigid->velocity()).z;
  // The timer lives for one call only, so it is loaded from resetTime and its count stored back.
  // The new reversing flag reaches ApplyInputs on the next pass.
  traffic::StuckTimer timer{resetTime};
  v.reversing = timer.Step(v.speed, forward, dt, v.reversing);
  resetTime = timer.resetTime;
}

void AITrafficCar::OnTriggerEnter(engine::Collider& other) {
  if (auto* zone = other.gameObject().GetComponent<BrakeZone>()) {
    inBrakeZone = true;
    // The speed is copied on entry, so a later change to the zone's targetSpeed is not seen while
    // inside.
    maximumSpeedInBrakeZone = zone->targetSpeed;
  }
}

void AITrafficCar::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().GetComponent<BrakeZone>()) {
    inBrakeZone = false;
    maximumSpeedInBrakeZone = 0.0f;
  }
}

// routeSteer_ is left out because Navigation recomputes it before use.
void AITrafficCar::Describe(engine::TypeBuilder<AITrafficCar>& t) {
  using A = AITrafficCar;
  t.Name("AITrafficCar");
  t.Field("carController", &A::carController);
  t.Field("rigid", &A::rigid);
  t.Field("MywaypointsContainer", &A::MywaypointsContainer);
  t.Field("waypointsContainer", &A::waypointsContainer);
  t.Field("StartWaypoint", &A::StartWaypoint);
  t.Field("currentWaypoint", &A::currentWaypoint);
  t.Field("obstacleLayers", &A::obstacleLayers);
  t.Field("wideRayLength", &A::wideRayLength);
  t.Field("tightRayLength", &A::tightRayLength);
  t.Field("sideRayLength", &A::sideRayLength);
  t.Field("newInputSteer", &A::newInputSteer);
  t.Field("raycasting", &A::raycasting);
  t.Field("resetTime", &A::resetTime);
  t.Field("steerInput", &A::steerInput);
  t.Field("motorInput", &A::motorInput);
  t.Field("brakeInput", &A::brakeInput);
  t.Field("limitSpeed", &A::limitSpeed);
  t.Field("maximumSpeed", &A::maximumSpeed);
  t.Field("smoothedSteer", &A::smoothedSteer);
  t.Field("maximumSpeedInBrakeZone", &A::maximumSpeedInBrakeZone);
  t.Field("inBrakeZone", &A::inBrakeZone);
  t.Field("lap", &A::lap);
  t.Field("totalWaypointPassed", &A::totalWaypointPassed);
  t.Field("nextWaypointPassRadius", &A::nextWaypointPassRadius);
  t.Field("ignoreWaypointNow", &A::ignoreWaypointNow);
  t.Field("navigator", &A::navigator);
  t.Field("navigatorObject", &A::navigatorObject);
}

}  // namespace game
