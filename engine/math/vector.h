#pragma once
// Vector helpers for glm::vec2 and glm::vec3. Angles in degrees. Lerp clamps its factor to 0..1;
// LerpUnclamped does not. Plain overloads rather than templates, so braced arguments work:
// Project(v, {0, 1, 0}).
#include <algorithm>
#include <cmath>
#include <glm/ext/vector_float1.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/math.h"

namespace engine {

// Shorter vectors count as zero: their direction is noise.
inline constexpr float kMinNormalizeLength = 1e-6f;

namespace detail {

template <typename V>
V LerpUnclamped(const V& a, const V& b, float t) {
  V r;
  for (glm::length_t i = 0; i < V::length(); ++i) r[i] = std::lerp(a[i], b[i], t);
  return r;
}

template <typename V>
V Normalized(const V& v) {
  const float len = glm::length(v);
  if (!(len > kMinNormalizeLength)) return V(0.0f);
  return v / len;
}

template <typename V>
V MoveTowards(const V& current, const V& target, float maxDistanceDelta) {
  const V delta = target - current;
  const float dist = glm::length(delta);
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + delta * (maxDistanceDelta / dist);
}

template <typename V>
V ClampMagnitude(const V& v, float maxLength) {
  const float len = glm::length(v);
  if (len <= maxLength || len == 0.0f) return v;
  return v * (maxLength / len);
}

template <typename V>
float Angle(const V& from, const V& to) {
  const float fromLen = glm::length(from);
  const float toLen = glm::length(to);
  if (!(fromLen > 0.0f) || !(toLen > 0.0f)) return 0.0f;
  // Half-angle form: stays accurate near 0 and 180 degrees, where acos of the dot does not.
  const V a = from * toLen;
  const V b = to * fromLen;
  return 2.0f * std::atan2(glm::length(a - b), glm::length(a + b)) * kRad2Deg;
}

template <typename V>
V Project(const V& v, const V& onNormal) {
  const float lenSq = glm::dot(onNormal, onNormal);
  if (!(lenSq > 0.0f)) return V(0.0f);
  return onNormal * (glm::dot(v, onNormal) / lenSq);
}

// Also the implementation behind the scalar SmoothDamp (as a vec1).
template <typename V>
V SmoothDamp(const V& current, const V& target, V& currentVelocity, float smoothTime,
             float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  // A zero smoothTime would make the spring infinitely stiff.
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  // Cheap fit of exp(-x) from the spring's closed form; within 0.2% for x <= 1.
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  // Chasing a point at most maxSpeed * smoothTime away caps the speed at about maxSpeed; the
  // clamp is by length, so the cap holds in every direction.
  const V change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const V chased = current - change;
  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V output = chased + (change + temp) * decay;

  // Passing target means the output lies beyond it, seen from where this step started.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    currentVelocity = V(0.0f);
  }
  return output;
}

}  // namespace detail

inline glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) {
  return detail::LerpUnclamped(a, b, t);
}
inline glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  return detail::LerpUnclamped(a, b, t);
}
inline glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
  return detail::LerpUnclamped(a, b, Clamp01(t));
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return detail::LerpUnclamped(a, b, Clamp01(t));
}

inline float Distance(const glm::vec2& a, const glm::vec2& b) { return glm::length(b - a); }
inline float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(b - a); }

// Unit vector along v, or zero when v is shorter than kMinNormalizeLength.
inline glm::vec2 Normalized(const glm::vec2& v) { return detail::Normalized(v); }
inline glm::vec3 Normalized(const glm::vec3& v) { return detail::Normalized(v); }

// Moves in a straight line by at most maxDistanceDelta and lands exactly on target.
inline glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target,
                             float maxDistanceDelta) {
  return detail::MoveTowards(current, target, maxDistanceDelta);
}
inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target,
                             float maxDistanceDelta) {
  return detail::MoveTowards(current, target, maxDistanceDelta);
}

// v scaled down to maxLength if it is longer.
inline glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength) {
  return detail::ClampMagnitude(v, maxLength);
}
inline glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
  return detail::ClampMagnitude(v, maxLength);
}

// Unsigned angle between the directions, in [0, 180]; 0 when either vector is zero.
inline float Angle(const glm::vec2& from, const glm::vec2& to) { return detail::Angle(from, to); }
inline float Angle(const glm::vec3& from, const glm::vec3& to) { return detail::Angle(from, to); }

// Angle(from, to) with the sign of the turn about axis: positive when going from `from` to `to`
// is a positive AngleAxis turn about axis (forward to right about up is +90). When the cross
// product is perpendicular to axis (or zero) the angle is positive.
inline float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float angle = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

// The part of v along onNormal; zero when onNormal is zero.
inline glm::vec2 Project(const glm::vec2& v, const glm::vec2& onNormal) {
  return detail::Project(v, onNormal);
}
inline glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
  return detail::Project(v, onNormal);
}

// v with its part along planeNormal removed; v itself when planeNormal is zero.
inline glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
  return v - Project(v, planeNormal);
}

// SmoothDamp of math.h for vectors: the speed cap applies to the length of the velocity.
inline glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target,
                            glm::vec2& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                            glm::vec3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
