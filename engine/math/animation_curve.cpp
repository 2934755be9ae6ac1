/*
 * Evaluates a keyframed curve and builds common shapes of it. Evaluate maps the time into the
 * range of the keys with Wrap, finds the surrounding pair by binary search and blends their values
 * and slopes. That search relies on keys_ being sorted by time, which the constructor and AddKey
 * maintain.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // A cubic whose two slopes both equal the chord's is a straight line: from (0, 1) to (2, 5) the
  // slope is 2. Equal times would divide by zero, hence the 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  const auto inserted = keys_.insert(at, key);  // may move the storage: measure after it
  return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

// Needs at least one key. With keys at 1 and 3, time 3.5 becomes 1.5 under Loop and 2.5 under
// PingPong.
float AnimationCurve::Wrap(float time) const {
  const float first = keys_.front().time, last = keys_.back().time;
  const float span = last - first;
  const WrapMode mode = time < first ? preWrapMode : postWrapMode;
  if (!(span > 0.0f) || mode == WrapMode::Clamp) return Clamp(time, first, last);
  if (mode == WrapMode::Loop) return first + Repeat(time - first, span);
  return first + PingPong(time - first, span);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  const float t = Wrap(time);
  // The segment [a, b] with a.time <= t < b.time; the last key itself closes the curve.
  const auto upper = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{t, 0, 0, 0}, EarlierKey);
  // No key is later than t, as when Clamp has moved a late time onto the last key.
  if (upper == keys_.end()) return keys_.back().value;
  if (upper == keys_.begin()) return keys_.front().value;
  const Keyframe& a = *(upper - 1);
  const Keyframe& b = *upper;
  const float dt = b.time - a.time;
  if (!(dt > 0.0f)) return b.value;
  // An infinite slope makes a step: the value holds until b's time. In the formula below, infinity
  // times a zero weight would give NaN.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite weights for a's value, a's slope, b's value and b's slope. At s = 0.5 they are 0.5,
  // 0.125, 0.5 and -0.125, so values 0 and 10 with flat slopes give 5.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time while s spans the whole segment, so dt rescales them.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
