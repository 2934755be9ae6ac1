#pragma once
// The traffic driver's rules as plain functions of its inputs, so that the driver and its tests
// share one statement of each. Speeds are in the vehicle's `speed` unit.
#include <cmath>

#include "engine/math/math.h"

namespace game::traffic {

// One obstacle ray's share of the avoidance steering: the full push `v` at the car, none at the
// ray's end.
inline float RayPush(float v, float hitDistance, float rayLength) { return engine::Lerp(v, 0.0f, hitDistance / rayLength); }

// The route steer r from the agent's desired velocity, x in the vehicle's frame.
inline float RouteSteer(float desiredLocalX) { return engine::Clamp(1.5f * desiredLocalX, -1.0f, 1.0f); }

inline float SteerDemand(float routeSteer, float avoidSteer, bool reversing, bool ignoreWaypoint) {
  if (reversing) return engine::Clamp(-routeSteer - avoidSteer, -1.0f, 1.0f);
  return engine::Clamp(ignoreWaypoint ? avoidSteer : routeSteer + avoidSteer, -1.0f, 1.0f);
}

// zoneSpeed > 0 only inside a zone.
inline float BrakeDemand(float speed, bool inZone, float zoneSpeed, float steer) {
  if (inZone) return engine::Lerp(0.0f, 1.0f, (speed - zoneSpeed) / zoneSpeed);
  return speed < 25.0f ? 0.0f : engine::Lerp(0.0f, 0.25f, std::abs(steer));
}

inline float ThrottleDemand(float speed, bool inZone, float zoneSpeed, float routeSteer, float avoidSteer,
                            bool changingGear) {
  if (changingGear) return 0.0f;
  if (inZone) return engine::Lerp(1.0f, 0.0f, speed / zoneSpeed);
  if (speed < 10.0f) return 1.0f;
  return engine::Clamp(1.0f - std::abs(routeSteer), 0.5f, 1.0f) - 0.5f * std::abs(avoidSteer);
}

// Throttle factor of the speed cap: full up to 90 % of it, nothing at it.
inline float SpeedCapFactor(float speed, float maximumSpeed) {
  return engine::Clamp01(engine::Lerp(10.0f, 0.0f, speed / maximumSpeed));
}

// The stuck timer: counts while slow and not moving forward, reverses from 4 s, gives up
// reversing at 6 s or once at speed 25.
struct StuckTimer {
  float resetTime = 0.0f;
  // Returns the new `reversing`.
  bool Step(float speed, float forwardVelocity, float dt, bool reversing) {
    if (speed <= 15.0f && forwardVelocity < 1.0f) resetTime += dt;
    if (resetTime >= 4.0f) reversing = true;
    if (resetTime >= 6.0f || speed >= 25.0f) {
      reversing = false;
      resetTime = 0.0f;
    }
    return reversing;
  }
};

}  // namespace game::traffic
