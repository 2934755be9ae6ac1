/*
 * Builds and reshapes clips held as vectors of doubles at kRate samples a second. Noise, SlowCurve
 * and Ring return new buffers, AddAt mixes one buffer into another, and Filter, Normalize and Fade
 * rewrite a buffer in place. Random content comes from the Rng passed in, so the order of draws is
 * part of the result. The biquad designs share Prep and divide by a0 up front, which is why
 * Process needs no such term.
 */
#include "engine/audio/sound_synth.h"

#include <algorithm>

namespace engine::synth {

uint64_t SeedOf(const char* name) {
  uint64_t h = 1469598103934665603ull;
  // The unsigned cast keeps bytes above 127 from sign-extending, which would change the seed on
  // platforms where char is signed.
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  return h;
}

namespace {
struct Coefs {
  double w, cw, sw, alpha;
};
Coefs Prep(double hz, double q) {
  // Keeps the frequency above zero and below half the sample rate: 30000 Hz is designed as 21609
  // Hz. q is a divisor below, so it must not be 0.
  const double w = kTwoPi * std::clamp(hz, 1.0, kRate * 0.49) / kRate;
  return {w, std::cos(w), std::sin(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
  const Coefs c = Prep(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  // The b terms and 1 + a1 + a2 both sum to 2(1 - cw) / a0, so a constant input passes at gain 1.
  f.b0_ = (1 - c.cw) / 2 / a0;
  f.b1_ = (1 - c.cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(double hz, double q) {
  const Coefs c = Prep(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  f.b0_ = (1 + c.cw) / 2 / a0;
  // Cancels b0 + b2 exactly, so a constant offset is removed.
  f.b1_ = -(1 + c.cw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  const Coefs c = Prep(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  f.b0_ = c.alpha / a0;
  f.b1_ = 0;
  f.b2_ = -c.alpha / a0;
  f.a1_ = -2 * c.cw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::Peak(double hz, double q, double gainDb) {
  const Coefs c = Prep(hz, q);
  // Divided by 40 rather than 20 because a acts twice, once above and once below: at the centre
  // the gain is a squared. For +6 dB, a is about 1.41 and the centre gain about 2.
  const double a = std::pow(10.0, gainDb / 40.0);
  const double a0 = 1 + c.alpha / a;
  Biquad f;
  f.b0_ = (1 + c.alpha * a) / a0;
  f.b1_ = -2 * c.cw / a0;
  f.b2_ = (1 - c.alpha * a) / a0;
  f.a1_ = -2 * c.cw / a0;
  f.a2_ = (1 - c.alpha / a) / a0;
  return f;
}

// The filter is taken by value, so the caller's copy keeps its state and can serve another buffer.
void Filter(Signal& x, Biquad f, bool looped) {
  // Looped: a first pass settles the filter's state on the repeating input, so the second pass
  // starts where the end of the buffer leaves it (the residue decays as the poles do, to nothing
  // over a clip of a second or more).
  if (looped)
    for (double v : x) f.Process(v);
  for (double& v : x) v = f.Process(v);
}

void AddAt(Signal& x, const Signal& event, double gain, long at, bool looped) {
  const long n = static_cast<long>(x.size());
  if (n == 0) return;
  for (std::size_t i = 0; i < event.size(); ++i) {
    long k = at + static_cast<long>(i);
    if (looped) {
      // The remainder keeps the sign of k: with n = 100, k = -130 gives -30, and adding n lands on
      // 70.
      k %= n;
      if (k < 0) k += n;
    } else if (k < 0 || k >= n) {
      continue;
    }
    x[static_cast<std::size_t>(k)] += gain * event[i];
  }
}

Signal Noise(Rng& rng, std::size_t n) {
  Signal s(n);
  for (double& v : s) v = rng.White();
  return s;
}

void Normalize(Signal& x, double peak) {
  double top = 0;
  for (double v : x) top = std::max(top, std::abs(v));
  // A silent buffer would otherwise divide by zero.
  if (top > 0)
    for (double& v : x) v *= peak / top;
}

void Fade(Signal& x, double inSeconds, double outSeconds) {
  const long n = static_cast<long>(x.size());
  // Each fade is cut to the buffer length, and where the two overlap their gains multiply. A zero
  // length skips its loop, so there is no division by zero.
  const long in = std::min(n, Samples(inSeconds)), out = std::min(n, Samples(outSeconds));
  for (long i = 0; i < in; ++i) x[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / in);
  for (long i = 0; i < out; ++i)
    x[static_cast<std::size_t>(n - 1 - i)] *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / out);
}

Signal SlowCurve(Rng& rng, std::size_t n, int lowestCycles, int terms) {
  Signal s(n, 0.0);
  double total = 0;
  for (int t = 0; t < terms; ++t) {
    // Whole cycles make the curve meet itself at the wrap. With lowestCycles 2, the first term
    // gets 2 or 3 cycles and the second 4 or 5.
    const int cycles = lowestCycles * (t + 1) + static_cast<int>(rng.Uniform() * lowestCycles);
    const double phase = rng.Uniform() * kTwoPi;
    const double weight = rng.Range(0.5, 1.0) / (t + 1);
    total += weight;
    for (std::size_t i = 0; i < n; ++i) s[i] += weight * std::sin(kTwoPi * cycles * static_cast<double>(i) / n + phase);
  }
  // Dividing by the summed weights bounds the curve to -1..1; terms must be at least 1 for a
  // non-zero total.
  for (double& v : s) v /= total;
  return s;
}

Signal Ring(double hz, double tau, double seconds, double phase) {
  Signal s(static_cast<std::size_t>(Samples(seconds)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = std::sin(kTwoPi * hz * t + phase) * std::exp(-t / tau);
  }
  return s;
}

}  // namespace engine::synth
