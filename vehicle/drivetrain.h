#pragma once
// The drivetrain's formulas as pure functions, shared by the controller, the virtual driver and
// the camera so that each reads the vehicle as the controller drives it. Lerps clamp their
// parameter to 0..1. Speeds are in the game's speed unit unless a name says metres per second.
#include <cmath>

#include "engine/math/math.h"

namespace game::drivetrain {

// The game's speed unit, its "km/h", is |velocity| in m/s × 3 (not 3.6): every speed threshold
// and the speed fines are written in it.
inline constexpr float kSpeedPerMetrePerSecond = 3.0f;
constexpr float SpeedUnits(float metresPerSecond) { return metresPerSecond * kSpeedPerMetrePerSecond; }
constexpr float MetresPerSecond(float speedUnits) { return speedUnits / kSpeedPerMetrePerSecond; }

// The steering lock at `speed`: the low-speed lock narrows toward the high-speed one and, near
// the top speed, toward none.
inline float SteerLock(float lowSpeedLock, float highSpeedLock, float highSpeedLockAtSpeed, float maxspeed,
                       float speed) {
  return engine::Lerp(lowSpeedLock, highSpeedLock, speed / highSpeedLockAtSpeed) *
         engine::Clamp01(1.0f - speed / maxspeed + 0.1f);
}

// The front wheels' rim speed, from their rpm and radii, as the engine sees it.
inline float WheelSpeed(float leftRpm, float leftRadius, float rightRpm, float rightRadius) {
  return std::abs(leftRpm * leftRadius + rightRpm * rightRadius) * 0.5f / 3.25f;
}

// The revolutions the engine heads for in 0-based `gear` that is full at `gearSpeed`, with the
// clutch `clutch` open (1 disengaged) and the pedal at `pedal`.
inline float TargetRPM(float minRPM, float maxRPM, int gear, float gearSpeed, float wheelSpeed, float clutch,
                       float pedal) {
  const float x = engine::Lerp(-(minRPM * static_cast<float>(gear + 1)), maxRPM, wheelSpeed / (gearSpeed * 1.25f));
  return engine::Clamp((x + minRPM) * (1.0f - clutch) + clutch * pedal * maxRPM, minRPM * clutch, maxRPM);
}

// The clutch after a frame of `dt`: it follows a shift above first gear's speed, opens for the
// handbrake, and below first gear's speed slips by how far the pedal is down.
inline float Clutch(float clutch, float speed, float firstGearSpeed, bool changingGear, bool handbrake,
                    float wheelSpeed, float pedal, float dt) {
  if (speed > firstGearSpeed) {
    clutch = engine::Lerp(clutch, changingGear ? 1.0f : 0.0f, dt * 10.0f);
  } else if (handbrake) {
    clutch = engine::Lerp(clutch, 1.0f, dt * 10.0f);
  } else {
    const float slip = engine::Lerp(0.25f, 0.0f, wheelSpeed / firstGearSpeed);
    clutch = engine::Lerp(clutch, engine::Lerp(1.0f, slip, pedal), dt * 50.0f);
  }
  return engine::Clamp01(clutch);
}

// The open differential's throttle shares of the driven pair, from their rpm.
struct DifferentialShares {
  float left = 1.0f, right = 1.0f;
  float difference = 0.0f;  // |right rpm| − |left rpm|, within ±50
};
inline DifferentialShares Differential(float leftRpm, float rightRpm) {
  const float r = std::abs(rightRpm), l = std::abs(leftRpm);
  DifferentialShares out;
  out.difference = engine::Clamp(r - l, -50.0f, 50.0f);
  // Both wheels still: the quotients grow without bound, and the shares are 1.
  if (r + l == 0.0f) return out;
  out.right = engine::Lerp(0.0f, 1.0f, (r + l + 5.0f + out.difference) / (r + l));
  out.left = engine::Lerp(0.0f, 1.0f, (r + l + 5.0f - out.difference) / (r + l));
  return out;
}

}  // namespace game::drivetrain
