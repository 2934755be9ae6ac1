#pragma once
// A stand-in player with a game pad: it drives the vehicle it sits on along the child points of
// `route`, in order, and stops at the last one. It only moves the pad's controls (left stick
// steers, right trigger gas, left trigger brake, A the handbrake), so the vehicle reads them as
// it reads any player's pad.
//
// Steering is pure pursuit from the rear axle toward a point on the route a look-ahead ahead
// that grows with speed; the points are taken as the middle of the lane. Speed follows a plan
// made at start over the whole route: at most `maxSpeed`, slower where the route bends (by a
// sideways acceleration limit and by the steering lock the vehicle has at speed), braking ahead
// of those bends and to rest at the end. At rest at the end it lets go of everything. With a
// trailer behind, it swings wide (toward the middle of the road) in tight right-hand bends by
// part of the trailer's inward cut, so that the trailer keeps off the kerb.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ConfigurableJoint;
class WheelCollider;
}  // namespace engine

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace game {

class VehicleController;

class VirtualDriver : public engine::Component {
 public:
  engine::Ref<engine::GameObject> route;  // its children are the points, in order
  float maxSpeed = 60.0f;                 // in the vehicle's `speed` unit (m/s × 3)
  float lateralAcceleration = 1.5f;       // m/s² allowed in bends
  float deceleration = 1.5f;              // m/s² planned for slowing down
  float minLookAhead = 6.0f;              // m
  float lookAheadTime = 0.6f;             // s of travel added to the look-ahead
  float maxLookAhead = 30.0f;             // m
  float trailerSwing = 0.5f;              // share of a trailer's inward cut the tractor swings wide

  // State, readable from scenarios.
  float progress = 0.0f;     // metres along the route, of the rear axle
  float length = 0.0f;       // metres, the whole route
  float offRoute = 0.0f;     // metres from the route line, of the vehicle's origin
  float maxOffRoute = 0.0f;  // the most offRoute has been
  float minUpright = 1.0f;   // the lowest the vehicle's up axis has pointed (1 upright, 0 on its side)
  float targetSpeed = 0.0f;  // in the `speed` unit
  bool arrived = false;      // stopped at the last point and let go

  // Puts a driver on the vehicle tagged "Player" (replacing one it has) for `routeObject`;
  // null with the reason in `why` when there is no such vehicle or the route has no points.
  static VirtualDriver* Drive(engine::Runtime& runtime, engine::GameObject& routeObject, float speed, std::string* why);
  // Every driver lets go of every control and leaves; returns how many there were.
  static int StopAll(engine::Runtime& runtime);

  // Lets go of every control now (the pad leaves); the driver does nothing after.
  void Release();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<VirtualDriver>& t);

 private:
  struct Sample {
    glm::vec2 p;     // x, z
    float s = 0.0f;  // metres from the first point
    float v = 0.0f;  // planned speed, m/s
    float k = 0.0f;  // curvature, 1/m, positive bending right
  };
  void BuildPath();
  void PlanSpeeds(const VehicleController& vehicle);
  glm::vec2 PointAt(float s) const;
  float PlannedSpeedAt(float s) const;
  // Arc length of the projection of p, searching near the last one; also the distance.
  float Project(glm::vec2 p, float* distance);
  void Send(float steer, float pedal, bool handbrake);
  // Metres from the tractor's rear axle to the axles of a trailer behind it; 0 without one.
  float TrailerLength();
  // What the trailer look-up depends on: the hitch's shown trailer and variant.
  struct Rig {
    const engine::Object* trailer = nullptr;
    bool shown = false;
    int variant = 0;
    bool operator==(const Rig&) const = default;
  };
  Rig CurrentRig() const;
  // The point to aim at for arc length s: on the route, moved out of the bend for a trailer.
  glm::vec2 AimAt(float s) const;

  std::vector<Sample> path_;
  std::size_t near_ = 0;  // path index of the last projection
  float wheelBase_ = 4.0f;
  glm::vec3 rearAxleLocal_{0.0f};
  float speedIntegral_ = 0.0f;
  float trailerLength_ = 0.0f;
  float trailerCheck_ = 0.0f;  // seconds to the next measure of the trailer (it swings)
  // The trailer's joints and wheels, looked up again only when the rig changes: the look-up
  // visits every joint of the scene.
  bool rigKnown_ = false;
  Rig rig_;
  std::vector<engine::Ref<engine::ConfigurableJoint>> trailerJoints_;
  std::vector<engine::Ref<engine::WheelCollider>> trailerWheels_;
  int pad_ = 0;
  bool hasPad_ = false;
  bool released_ = false;
  bool stopping_ = false;
};

}  // namespace game
