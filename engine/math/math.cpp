/*
 * Scalar interpolation, wrapping and smoothing, with no state of its own. Repeat is the base of
 * the wrapping: PingPong and DeltaAngle build on it, and the angle versions reduce their work to
 * DeltaAngle's shortest turn.
 */
#include "engine/math/math.h"

#include <algorithm>

#include "engine/math/vector.h"

namespace engine {

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  // Also works when a > b: for a = 10, b = 0 and value 7.5 it gives 0.25.
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  const float delta = target - current;
  if (std::fabs(delta) <= maxDelta) return target;
  return current + Sign(delta) * maxDelta;
}

float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // Floor, unlike truncation, brings negative input into range: -30 with length 360 gives 330.
  float r = t - std::floor(t / length) * length;
  // Rounding can land a tiny negative t exactly on length, which is the same place as 0.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float PingPong(float t, float length) {
  // One round trip is twice the length: for length 3, t = 4 gives 3 - |4 - 3| = 2.
  const float r = Repeat(t, 2.0f * length);
  return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (std::fabs(delta) <= maxDelta) return target;
  return current + Sign(delta) * maxDelta;
}

bool Approximately(float a, float b) {
  const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-6f * scale;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime) {
  // The vector version does the work on one component; the velocity is copied in and must be
  // copied back for the next call.
  glm::vec1 velocity(currentVelocity);
  const glm::vec1 output = detail::SmoothDamp(glm::vec1(current), glm::vec1(target), velocity,
                                              smoothTime, maxSpeed, deltaTime);
  currentVelocity = velocity.x;
  return output.x;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  // Moves the target onto the nearest turn: from 350 towards 10 it becomes 370.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
