#pragma once
// The rules of a vehicle's visible reactions, as functions the controller and the tests share.
#include <cmath>

#include "engine/math/math.h"

namespace game {

enum class GroundMaterial;

namespace effects {

// A tyre slips enough to smoke.
inline bool Slipping(float sidewaysSlip, float forwardSlip) {
  return std::abs(sidewaysSlip) > 0.25f || std::abs(forwardSlip) > 0.5f;
}

// Whether a wheel's smoke of `surface` emits after this step, from whether it did: it starts only
// above walking pace, on its own surface and while the wheel slips, and stops as soon as one of
// the last two no longer holds.
inline bool TyreSmoke(bool emitting, GroundMaterial ground, GroundMaterial surface, float sidewaysSlip,
                      float forwardSlip, float speed) {
  if (ground != surface || !Slipping(sidewaysSlip, forwardSlip)) return false;
  return emitting || speed > 1.0f;
}

// Degrees a wheel's top leans out under `force` N of load: −2 unloaded, +2 from 7500 N; the
// left side (negative local x) leans the other way about the forward axis.
inline float Camber(float force, bool leftSide) {
  const float camber = engine::Lerp(-2.0f, 2.0f, force / 7500.0f);
  return leftSide ? -camber : camber;
}

// A roll or pitch angle (0..360) at which the vehicle counts as overturned.
inline bool Overturned(float angle) { return angle > 60.0f && angle < 300.0f; }

}  // namespace effects
}  // namespace game
