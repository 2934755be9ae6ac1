#pragma once
// Small signal-processing kit for the synthesised sound bank. Everything is seeded and computed
// with our own arithmetic (no standard distributions), so a clip is the same on every run and
// platform. Looping clips are built circularly: events wrap around the end and filters run on the
// buffer as if it repeated, so the last sample leads into the first like any other pair.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine::synth {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64 seeded, xorshift-style stream of uniform values.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ^ 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double White() { return 2.0 * Uniform() - 1.0; }

 private:
  uint64_t s_;
};

// A stable seed from a clip's name (FNV-1a).
uint64_t SeedOf(const char* name);

// Transposed direct form II biquad (RBJ cookbook designs).
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);  // 0 dB at the centre
  static Biquad Peak(double hz, double q, double gainDb);
  double Process(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }
  void Reset() { z1_ = z2_ = 0.0; }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

using Signal = std::vector<double>;

// Filters `x` in place: once straight through, or (looped) as one period of an endless repeat.
void Filter(Signal& x, Biquad f, bool looped);
// Adds `event` into `x` at `at` samples; looped, what runs past the end wraps to the start.
void AddAt(Signal& x, const Signal& event, double gain, long at, bool looped);
// White noise of `n` samples.
Signal Noise(Rng& rng, std::size_t n);
// Scales so the largest magnitude is `peak` (zeros stay zeros: fades survive).
void Normalize(Signal& x, double peak);
// Raised-cosine fades at either end (one-shots only).
void Fade(Signal& x, double inSeconds, double outSeconds);
// A smooth random curve in about -1..1 with `cycles` whole periods over `n` samples (looped
// modulation: a few sines of integer frequency with random phases and weights).
Signal SlowCurve(Rng& rng, std::size_t n, int lowestCycles, int terms);

// Damped sinusoid: sin(2π f t + phase) · e^(−t/τ), `seconds` long.
Signal Ring(double hz, double tau, double seconds, double phase = 0.0);

inline long Samples(double seconds) { return std::lround(seconds * kRate); }

}  // namespace engine::synth
