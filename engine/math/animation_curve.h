#pragma once
// A curve through keyframes: a cubic Hermite between neighbouring keys, shaped by each key's
// outgoing and the next key's incoming slope. Before the first key and after the last the curve
// holds the end value, repeats, or runs back and forth, as its wrap modes say.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per unit of time); infinite: a step
  float outTangent = 0.0f;  // slope leaving the key
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class WrapMode { Clamp, Loop, PingPong };
inline constexpr std::array<std::pair<std::string_view, WrapMode>, 3> EnumEntries(WrapMode) {
  return {{{"Clamp", WrapMode::Clamp}, {"Loop", WrapMode::Loop}, {"PingPong", WrapMode::PingPong}}};
}

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time (stable for equal times).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends, an S between.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  WrapMode preWrapMode = WrapMode::Clamp;   // before the first key
  WrapMode postWrapMode = WrapMode::Clamp;  // after the last key

  // 0 for a curve without keys; the key's value for a single key.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Inserts in time order after any key at the same time; returns the new key's index.
  int AddKey(const Keyframe& key);
  void RemoveKey(int index);

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  float Wrap(float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine
