#pragma once
// Scalar helpers. Angles are in degrees. Every Lerp-like factor is clamped to 0..1 unless the
// name ends in Unclamped.
#include <cmath>
#include <numbers>

namespace engine {

inline constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// Expects min <= max. NaN passes through.
template <typename T>
constexpr T Clamp(T value, T min, T max) {
  return value < min ? min : (max < value ? max : value);
}

// Lets Clamp(x, 0, 1) with a float x work without 0.0f, 1.0f.
constexpr float Clamp(float value, float min, float max) { return Clamp<float>(value, min, max); }

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// Exact at both ends: Lerp(a, b, 1) == b even when a and b differ widely in magnitude.
inline float LerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }
inline float Lerp(float a, float b, float t) { return std::lerp(a, b, Clamp01(t)); }

// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Steps current towards target by at most maxDelta and lands exactly on target. A negative
// maxDelta moves away from target.
float MoveTowards(float current, float target, float maxDelta);

// Wraps t into [0, length). Expects length > 0; returns 0 otherwise.
float Repeat(float t, float length);

// Bounces t between 0 and length.
float PingPong(float t, float length);

// Shortest signed turn from current to target, in (-180, 180]; a half turn gives +180.
float DeltaAngle(float current, float target);

// current + DeltaAngle(current, target) * Clamp01(t). The result is not wrapped: it stays
// continuous with a, so LerpAngle(350, 10, 1) is 370.
float LerpAngle(float a, float b, float t);

// MoveTowards along the shortest arc. Returns target itself once it is within reach; before that
// the result is current +/- maxDelta, not wrapped.
float MoveTowardsAngle(float current, float target, float maxDelta);

// 1 for zero and positive values (the usual game convention), -1 for negative ones.
constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// |a - b| <= 1e-6 * max(1, |a|, |b|): an absolute tolerance near zero, a relative one (about
// eight float steps) for large values.
bool Approximately(float a, float b);

// Critically damped spring towards target that reaches it in roughly smoothTime seconds.
// currentVelocity is the spring's state (units per second) and must be kept between calls.
// The distance the spring chases is clamped to maxSpeed * smoothTime, which caps its speed at
// about maxSpeed; the result never passes target. smoothTime below 1e-4 counts as 1e-4;
// deltaTime <= 0 leaves everything unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);

// SmoothDamp along the shortest arc; the result is not wrapped.
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);

}  // namespace engine
