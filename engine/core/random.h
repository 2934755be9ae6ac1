#pragma once
#include <cstdint>

namespace engine {

// Seedable generator (xoshiro128**) with ranges computed here rather than by the standard
// distributions, so the same seed gives the same game on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  float value();                          // [0, 1]
  float Range(float minInclusive, float maxInclusive);
  int Range(int minInclusive, int maxExclusive);  // min when the range is empty

 private:
  uint32_t s_[4];
};

}  // namespace engine
