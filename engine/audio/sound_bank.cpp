#include "engine/audio/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/audio/sound_synth.h"

namespace engine {

namespace {

using namespace synth;

// ---- diesel engine -------------------------------------------------------------------------------

// What distinguishes the engine on load from off load.
struct EngineCharacter {
  double riseSeconds;  // exhaust pressure pulse rise: shorter is brighter
  double pulseGain;
  double bodyHz, bodyTau, bodyGain;        // exhaust pipe resonance
  double throatHz, throatTau, throatGain;  // higher resonance of the manifold
  double knockGain;                        // combustion clatter, the diesel's signature
  double noiseGain;                        // intake and mechanical noise under the pulses
  double irregularity;                     // cylinder-to-cylinder spread of strength and timing
  double dropout;                          // chance that a firing comes weak (overrun burble)
  double lowpassHz;
  double turboGain;
  double peak;  // level of the clip: on load louder than off
};

constexpr EngineCharacter kOnLoad{0.0012, 1.0,  105,  0.011, 0.9,  265,   0.005, 0.45,
                                  0.6,    0.10, 0.10, 0.0,   3200, 0.006, 0.95};
constexpr EngineCharacter kOffLoad{0.0024, 0.7,  95,   0.014, 0.8,  240, 0.004, 0.2,
                                   0.15,   0.07, 0.28, 0.25,  1500, 0.0, 0.5};

// One combustion event as heard at the exhaust: a pressure bump ringing the pipe, with a short
// burst of clatter on top.
Signal FiringPulse(Rng& rng, const EngineCharacter& c, double strength) {
  const double seconds = 0.05;
  Signal s(static_cast<std::size_t>(Samples(seconds)), 0.0);
  const double body = c.bodyHz * rng.Range(0.97, 1.03), throat = c.throatHz * rng.Range(0.95, 1.05);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double bump = (t / c.riseSeconds) * std::exp(1.0 - t / c.riseSeconds);
    s[i] = c.pulseGain * bump + c.bodyGain * std::sin(kTwoPi * body * t) * std::exp(-t / c.bodyTau) +
           c.throatGain * std::sin(kTwoPi * throat * t) * std::exp(-t / c.throatTau);
  }
  Signal knock = Noise(rng, static_cast<std::size_t>(Samples(0.006)));
  for (std::size_t i = 0; i < knock.size(); ++i) knock[i] *= std::exp(-static_cast<double>(i) / (kRate * 0.0012));
  Filter(knock, Biquad::BandPass(1800, 1.1), false);
  AddAt(s, knock, c.knockGain * 6.0, Samples(0.0004), false);
  // The tail is far below audibility by now; tapering it keeps the cut silent.
  const long taper = Samples(0.008);
  for (long i = 0; i < taper; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<double>(i) / taper;
  for (double& v : s) v *= strength;
  return s;
}

// Two seconds of a six-cylinder four-stroke at 720 rpm: 72 firings, twelve engine cycles, each
// firing period exactly 1225 samples, so the loop holds whole cycles and its seam is a firing
// like any other.
Signal EngineLoop(const EngineCharacter& c, uint64_t seed) {
  constexpr int kPeriod = 1225;  // 44100 / 36 Hz
  constexpr int kFirings = 72;
  const std::size_t n = static_cast<std::size_t>(kPeriod) * kFirings;
  Rng rng(seed);
  std::array<double, 6> strength{}, lateness{};
  for (int cyl = 0; cyl < 6; ++cyl) {
    strength[cyl] = 1.0 + c.irregularity * rng.White();
    lateness[cyl] = c.irregularity * 0.03 * kPeriod * rng.White();
  }
  Signal x(n, 0.0);
  for (int k = 0; k < kFirings; ++k) {
    const int cyl = k % 6;
    double s = strength[cyl] * (1.0 + 0.06 * rng.White());
    if (rng.Uniform() < c.dropout) s *= rng.Range(0.25, 0.6);
    const long at = static_cast<long>(k) * kPeriod + std::lround(lateness[cyl] + 0.004 * kPeriod * rng.White());
    AddAt(x, FiringPulse(rng, c, s), 1.0, at, true);
  }
  // Intake roar and mechanical noise, breathing with the firings.
  Signal noise = Noise(rng, n);
  Filter(noise, Biquad::LowPass(450, 0.8), true);
  Filter(noise, Biquad::HighPass(60), true);
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i % kPeriod) / kPeriod;
    x[i] += c.noiseGain * 3.0 * noise[i] * (0.55 + 0.45 * std::cos(kTwoPi * phase));
  }
  // A faint turbo whistle under load: 3600 whole cycles in the loop.
  if (c.turboGain > 0)
    for (std::size_t i = 0; i < n; ++i) x[i] += c.turboGain * std::sin(kTwoPi * 3600.0 * static_cast<double>(i) / n);
  Filter(x, Biquad::HighPass(18), true);
  Filter(x, Biquad::LowPass(c.lowpassHz, 0.6), true);
  // The clatter's spikes would set the peak; rounding them a little keeps the body loud.
  Normalize(x, 1.0);
  for (double& v : x) v = std::tanh(1.6 * v);
  Normalize(x, c.peak);
  return x;
}

// Starter motor labouring over three compressions a revolution, the engine catching at 0.95 s,
// flaring to about 1150 rpm and settling towards idle as the sound fades for the loop to take over.
Signal EngineStart(uint64_t seed) {
  Rng rng(seed);
  const double seconds = 2.0, catchAt = 0.95, disengage = catchAt + 0.12;
  const std::size_t n = static_cast<std::size_t>(Samples(seconds));
  Signal x(n, 0.0), whine(n, 0.0);
  double crank = 0.0;       // crank angle in revolutions
  double whinePhase = 0.0;  // starter armature, cycles
  double nextTdc = 1.0 / 3.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double compression = std::cos(kTwoPi * 3.0 * crank);  // 1 at each top dead centre
    double rpm;
    if (t < catchAt) {
      const double spinUp = std::min(1.0, t / 0.12);
      rpm = 190.0 * spinUp * spinUp * (3 - 2 * spinUp) * (1.0 - 0.3 * compression);
    } else {
      const double u = t - catchAt;
      rpm = 720.0 + (190.0 - 720.0) * std::exp(-u / 0.05) + 600.0 * (u / 0.18) * std::exp(1.0 - u / 0.18);
    }
    crank += rpm / 60.0 / kRate;
    if (crank >= nextTdc) {
      nextTdc += 1.0 / 3.0;
      if (t < catchAt) {
        // A compression pushing back: a dull thump with a puff of air.
        AddAt(x, Ring(68 * rng.Range(0.95, 1.05), 0.022, 0.12), 0.35, static_cast<long>(i), false);
      } else {
        const double first = std::min(1.0, 0.45 + (t - catchAt) * 6.0);
        const double s = first * (1.0 + 0.15 * rng.White());
        AddAt(x, FiringPulse(rng, kOnLoad, s), 0.9, static_cast<long>(i), false);
      }
    }
    // Starter pinion and armature: gear ratio about 12, whine riding on the crank speed; once the
    // engine catches it overruns the pinion briefly, then the starter drops out.
    if (t < disengage + 0.04) {
      const double motorRpm = (t < catchAt ? rpm : 190.0 + (t - catchAt) * 900.0) * 12.0;
      whinePhase += motorRpm / 60.0 * 10.0 / kRate;  // ten commutator segments
      double amp = t < catchAt ? std::min(1.0, t / 0.05) * (0.75 - 0.25 * compression) : 0.8;
      if (t > disengage) amp *= std::max(0.0, 1.0 - (t - disengage) / 0.04);
      double w = 0.0;
      for (int h = 1; h <= 6; ++h) w += std::sin(kTwoPi * h * whinePhase) / std::pow(h, 1.3);
      w += 0.35 * std::sin(kTwoPi * 2.13 * whinePhase);  // gear mesh, not a harmonic
      whine[i] = amp * w;
    }
  }
  Filter(whine, Biquad::Peak(900, 1.2, 6), false);
  Signal grind = Noise(rng, n);
  Filter(grind, Biquad::BandPass(2500, 0.9), false);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double starter = t < disengage ? 1.0 : 0.0;
    x[i] += 0.22 * whine[i] + 0.05 * starter * grind[i] * std::abs(whine[i]);
  }
  Filter(x, Biquad::HighPass(25), false);
  Filter(x, Biquad::LowPass(5000), false);
  Fade(x, 0.004, 0.4);
  Normalize(x, 0.9);
  return x;
}

// ---- gearbox, impacts --------------------------------------------------------------------------

struct ShiftVariant {
  double clunkAt, clunkHz, hissHz, hissTau;
};
constexpr ShiftVariant kShifts[] = {{0.17, 72, 3800, 0.09}, {0.21, 64, 3300, 0.11}, {0.14, 80, 4300, 0.075}};

// A pneumatically assisted shift: the lever's tick, a sharp release of air, then the dog clutch
// engaging with a thud and a short metallic clack.
Signal GearShift(const ShiftVariant& v, uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(0.45));
  Signal x(n, 0.0);
  Signal tick = Noise(rng, static_cast<std::size_t>(Samples(0.004)));
  Filter(tick, Biquad::BandPass(2200, 1.5), false);
  AddAt(x, tick, 0.5, 0, false);
  Signal hiss = Noise(rng, n);
  Filter(hiss, Biquad::HighPass(1400, 0.7), false);
  Filter(hiss, Biquad::Peak(v.hissHz, 1.0, 8), false);
  Filter(hiss, Biquad::LowPass(9000), false);
  const long hissAt = Samples(0.02);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = (static_cast<double>(i) - hissAt) / kRate;
    const double env = t < 0 ? 0.0 : std::min(1.0, t / 0.008) * std::exp(-t / v.hissTau);
    x[i] += 0.45 * env * hiss[i];
  }
  const long clunk = Samples(v.clunkAt);
  AddAt(x, Ring(v.clunkHz, 0.035, 0.2), 0.9, clunk, false);
  AddAt(x, Ring(v.clunkHz * 2.3, 0.02, 0.12, 0.5), 0.45, clunk, false);
  AddAt(x, Ring(1150 * rng.Range(0.9, 1.1), 0.012, 0.08), 0.12, clunk + Samples(0.002), false);
  AddAt(x, Ring(2650 * rng.Range(0.9, 1.1), 0.008, 0.05), 0.07, clunk + Samples(0.002), false);
  Signal knock = Noise(rng, static_cast<std::size_t>(Samples(0.012)));
  for (std::size_t i = 0; i < knock.size(); ++i) knock[i] *= std::exp(-static_cast<double>(i) / (kRate * 0.003));
  Filter(knock, Biquad::LowPass(1800), false);
  AddAt(x, knock, 0.6, clunk, false);
  Fade(x, 0.001, 0.03);
  Normalize(x, 0.85);
  return x;
}

struct CrashVariant {
  double thumpHz, thumpTau, noiseTau, ringGain, ringBaseHz;
  int debris;
  double seconds;
};
constexpr CrashVariant kCrashes[] = {
    {85, 0.11, 0.06, 0.55, 380, 26, 1.6},  // heavy: deep thump, long crunch
    {110, 0.08, 0.045, 0.7, 520, 18, 1.4},
    {150, 0.05, 0.03, 0.9, 760, 10, 1.2},  // light: more ring than body
};

// An impact: a broadband burst and a body thump falling in pitch, debris crunching for a third of
// a second, and panels ringing at inharmonic plate modes that beat as they die away.
Signal Crash(const CrashVariant& v, uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(v.seconds));
  Signal x(n, 0.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += v.thumpHz * (0.55 + 0.45 * std::exp(-t / 0.05)) / kRate;
    x[i] += std::sin(kTwoPi * phase) * std::exp(-t / v.thumpTau);
  }
  Signal burst = Noise(rng, n);
  for (std::size_t i = 0; i < n; ++i) burst[i] *= std::exp(-static_cast<double>(i) / (kRate * v.noiseTau));
  Filter(burst, Biquad::LowPass(7000), false);
  AddAt(x, burst, 0.9, 0, false);
  for (int d = 0; d < v.debris; ++d) {
    const double at = std::pow(rng.Uniform(), 1.7) * 0.35;
    Signal grain = Noise(rng, static_cast<std::size_t>(Samples(rng.Range(0.002, 0.012))));
    for (std::size_t i = 0; i < grain.size(); ++i)
      grain[i] *= std::exp(-static_cast<double>(i) / (static_cast<double>(grain.size()) * 0.3));
    Filter(grain, Biquad::BandPass(rng.Range(500, 4000), 1.4), false);
    AddAt(x, grain, 1.6 * std::exp(-at / 0.15) * rng.Range(0.4, 1.0), Samples(at), false);
  }
  constexpr double kModes[] = {1.0, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16, 3.50, 4.15, 5.08, 6.30};
  for (double m : kModes) {
    const double hz = v.ringBaseHz * m * rng.Range(0.97, 1.03);
    const double tau = rng.Range(0.18, 0.6) / std::sqrt(m);
    const double gain = v.ringGain * rng.Range(0.08, 0.2);
    AddAt(x, Ring(hz, tau, v.seconds, rng.Uniform() * kTwoPi), gain, Samples(0.003), false);
    AddAt(x, Ring(hz * 1.004, tau, v.seconds, rng.Uniform() * kTwoPi), gain * 0.6, Samples(0.003), false);
  }
  Filter(x, Biquad::HighPass(30), false);
  Fade(x, 0.0005, 0.15);
  Normalize(x, 0.95);
  return x;
}

// ---- noise beds --------------------------------------------------------------------------------

// Wind round a moving cab: low-passed noise with a faint howl, breathing in slow gusts.
Signal Wind(uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(4.0));
  Signal x = Noise(rng, n);
  Filter(x, Biquad::LowPass(380, 0.6), true);
  Filter(x, Biquad::LowPass(700, 0.7), true);
  Filter(x, Biquad::HighPass(40), true);
  Signal howl = Noise(rng, n);
  Filter(howl, Biquad::BandPass(620, 6.0), true);
  const Signal gust = SlowCurve(rng, n, 1, 4);
  const Signal swirl = SlowCurve(rng, n, 3, 3);
  for (std::size_t i = 0; i < n; ++i) x[i] = x[i] * (0.75 + 0.25 * gust[i]) + 0.5 * howl[i] * (0.55 + 0.45 * swirl[i]);
  Filter(x, Biquad::LowPass(900, 0.7), true);
  Normalize(x, 0.8);
  return x;
}

// Compressed air let through a valve: a bright hiss that dulls as the pressure falls, under an
// envelope of `attack` seconds up and `tau` seconds of decay after `hold` seconds at full.
Signal AirBurst(Rng& rng, double seconds, double attack, double hold, double tau, double brightHz, double dullHz) {
  const std::size_t n = static_cast<std::size_t>(Samples(seconds));
  Signal bright = Noise(rng, n), dull = Noise(rng, n);
  Filter(bright, Biquad::HighPass(1800, 0.7), false);
  Filter(bright, Biquad::Peak(brightHz, 1.2, 7), false);
  Filter(bright, Biquad::LowPass(11000), false);
  Filter(dull, Biquad::BandPass(dullHz, 0.8), false);
  Signal x(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = t < attack ? t / attack : t < attack + hold ? 1.0 : std::exp(-(t - attack - hold) / tau);
    const double fall = std::min(1.0, t / (attack + hold + 2.0 * tau));  // pressure spent: duller
    // The valve's flutter roughens the stream while it is strong.
    const double flutter = 1.0 + 0.12 * env * std::sin(kTwoPi * 23.0 * t);
    x[i] = env * flutter * ((1.0 - 0.6 * fall) * bright[i] + (0.3 + 0.7 * fall) * 1.6 * dull[i]);
  }
  return x;
}

// The service brake applied: the relay valve opens and air rushes into the chambers, a hiss that
// is over in half a second however long the pedal stays down.
Signal Brake(uint64_t seed) {
  Rng rng(seed);
  Signal x = AirBurst(rng, 0.6, 0.006, 0.06, 0.1, 4600, 2600);
  Fade(x, 0.0, 0.05);
  Normalize(x, 0.8);
  return x;
}

// The brake let off: the chambers exhaust through the quick-release valve in a sharp, fuller puff
// with a soft thud of the valve seating.
Signal BrakeRelease(uint64_t seed) {
  Rng rng(seed);
  Signal x = AirBurst(rng, 0.8, 0.002, 0.03, 0.16, 3600, 1500);
  AddAt(x, Ring(140, 0.012, 0.06), 0.35, 0, false);
  Filter(x, Biquad::HighPass(90), false);
  Fade(x, 0.0005, 0.08);
  Normalize(x, 0.9);
  return x;
}

// Rubber squealing on asphalt: a noisy tone that wanders around 1.4 kHz, a second squeal at 1.9
// kHz coming and going, and the rough band of the tread scrubbing beneath.
Signal SkidAsphalt(uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(2.0));
  Signal x(n, 0.0);
  struct Squeal {
    double hz, depth, gain;
  };
  const Squeal squeals[] = {{1400, 0.07, 1.0}, {1900, 0.05, 0.45}};
  for (const Squeal& s : squeals) {
    const Signal wander = SlowCurve(rng, n, 3, 4);
    const Signal level = SlowCurve(rng, n, 2, 3);
    // Whole cycles over the loop: scale the instantaneous frequency so the phase closes.
    Signal inc(n);
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      inc[i] =
          s.hz * (1.0 + s.depth * wander[i] + 0.012 * std::sin(kTwoPi * 17.0 * static_cast<double>(i) / n)) / kRate;
      total += inc[i];
    }
    const double scale = std::round(total) / total;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double amp = s.gain * (s.gain < 1.0 ? std::max(0.0, level[i]) : 0.75 + 0.25 * level[i]);
      x[i] += amp * (std::sin(kTwoPi * phase) + 0.18 * std::sin(2.0 * kTwoPi * phase));
      phase += inc[i] * scale;
      phase -= std::floor(phase);
    }
  }
  Signal hiss = Noise(rng, n);
  Signal band = hiss;
  Filter(band, Biquad::BandPass(1450, 7.0), true);
  Filter(hiss, Biquad::BandPass(1600, 1.2), true);
  for (std::size_t i = 0; i < n; ++i) x[i] = x[i] * (1.0 + 0.6 * band[i]) + 1.4 * band[i] + 0.35 * hiss[i];
  Filter(x, Biquad::HighPass(500), true);
  Filter(x, Biquad::LowPass(4000), true);
  Normalize(x, 0.8);
  return x;
}

// Short bursts of filtered noise scattered over a loop: rustling leaves, grit.
void Scatter(Signal& x, Rng& rng, int count, double minSeconds, double maxSeconds, double loHz, double hiHz,
             double gain) {
  for (int k = 0; k < count; ++k) {
    Signal grain = Noise(rng, static_cast<std::size_t>(Samples(rng.Range(minSeconds, maxSeconds))));
    const double len = static_cast<double>(grain.size());
    for (std::size_t i = 0; i < grain.size(); ++i)
      grain[i] *= std::sin(std::numbers::pi * static_cast<double>(i) / len);
    Filter(grain, Biquad::BandPass(rng.Range(loHz, hiHz), 1.2), false);
    const double g = gain * std::pow(rng.Uniform(), 2.0);
    AddAt(x, grain, g, static_cast<long>(rng.Uniform() * static_cast<double>(x.size())), true);
  }
}

// A tyre rolling and sliding through grass: swishing rustle in bursts over a soft thud of turf.
Signal SkidGrass(uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(2.0));
  Signal x(n, 0.0);
  Scatter(x, rng, 900, 0.01, 0.045, 700, 4500, 1.0);
  // Blades brushing the tread come in swishes, a few a second.
  const Signal sweep = SlowCurve(rng, n, 6, 3);
  for (std::size_t i = 0; i < n; ++i) x[i] *= 0.35 + 0.65 * std::max(0.0, sweep[i] + 0.3);
  Signal swish = Noise(rng, n);
  Filter(swish, Biquad::BandPass(900, 0.8), true);
  Signal turf = Noise(rng, n);
  Filter(turf, Biquad::LowPass(160), true);
  Filter(turf, Biquad::LowPass(160), true);
  for (std::size_t i = 0; i < n; ++i) x[i] += 0.25 * swish[i] * (0.6 + 0.4 * sweep[i]) + 1.2 * turf[i];
  Filter(x, Biquad::HighPass(45), true);
  Filter(x, Biquad::LowPass(6500), true);
  Normalize(x, 0.8);
  return x;
}

// A tyre on sand and loose grit: a dense crackle of small stones over a crunchy, low rumble.
Signal SkidSand(uint64_t seed) {
  Rng rng(seed);
  const std::size_t n = static_cast<std::size_t>(Samples(2.0));
  Signal x(n, 0.0);
  Scatter(x, rng, 3600, 0.0003, 0.0015, 2000, 8000, 1.0);  // grit
  Scatter(x, rng, 500, 0.003, 0.012, 300, 1200, 0.6);      // crunch
  Signal rumble = Noise(rng, n);
  Filter(rumble, Biquad::LowPass(220), true);
  Filter(rumble, Biquad::LowPass(220), true);
  const Signal surge = SlowCurve(rng, n, 3, 3);
  for (std::size_t i = 0; i < n; ++i) x[i] = x[i] * (0.7 + 0.3 * surge[i]) + 1.5 * rumble[i];
  Filter(x, Biquad::HighPass(40), true);
  Normalize(x, 0.8);
  return x;
}

// ---- tones --------------------------------------------------------------------------------------

// A band-limited sawtooth: harmonics up to 8 kHz falling as 1/k.
double Saw(double phase, double hz) {
  double v = 0.0;
  const int top = std::max(1, static_cast<int>(8000.0 / hz));
  for (int k = 1; k <= top; ++k) v += std::sin(kTwoPi * k * phase) / k;
  return v;
}

// A truck's air horn: two trumpets a minor third apart, each a pair of slightly detuned reeds
// rich in harmonics, blaring up in pitch at the attack and sagging as the air is cut.
Signal Horn(uint64_t seed) {
  Rng rng(seed);
  const double seconds = 1.2, release = 1.1;
  const std::size_t n = static_cast<std::size_t>(Samples(seconds));
  Signal x(n, 0.0);
  const double tones[] = {311.1, 370.0};
  for (double base : tones) {
    for (double detune : {0.9975, 1.0025}) {
      double phase = rng.Uniform();
      for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double bend = 1.0 - 0.07 * std::exp(-t / 0.025);
        if (t > release) bend -= 0.04 * (t - release) / (seconds - release);
        const double hz = base * detune * bend;
        phase += hz / kRate;
        phase -= std::floor(phase);
        x[i] += Saw(phase, hz);
      }
    }
  }
  // The trumpet's bell: a brassy lift around 1–2.5 kHz, then gentle saturation.
  Filter(x, Biquad::Peak(1250, 1.0, 5), false);
  Filter(x, Biquad::Peak(2500, 1.5, 3), false);
  Filter(x, Biquad::HighPass(200), false);
  Normalize(x, 1.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env =
        std::min(1.0, t / 0.02) * (t > release ? std::max(0.0, 1.0 - (t - release) / (seconds - release)) : 1.0);
    x[i] = std::tanh(2.0 * x[i]) * env;
  }
  Signal air = Noise(rng, n);
  Filter(air, Biquad::BandPass(3200, 1.0), false);
  for (std::size_t i = 0; i < n; ++i) x[i] += 0.04 * air[i] * std::abs(x[i]);
  Fade(x, 0.001, 0.01);
  Normalize(x, 0.85);
  return x;
}

// Background music: a calm pad of two chords that loops without a seam. Every tone is a whole
// number of periods long over the loop, and the chords cross-fade on weights that sum to one.
Signal Music(uint64_t seed) {
  Rng rng(seed);
  const double seconds = 4.0;
  const std::size_t n = static_cast<std::size_t>(Samples(seconds));
  Signal x(n, 0.0);
  const double chords[2][4] = {{130.81, 164.81, 196.0, 261.63}, {110.0, 130.81, 164.81, 220.0}};
  for (int c = 0; c < 2; ++c) {
    for (double hz : chords[c]) {
      const double whole = std::round(hz * seconds) / seconds;  // a whole number of periods
      const double phase = rng.Uniform();
      for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Chord c is loudest at 1 s + 2c; the two weights are cos² and sin² of one angle.
        const double w = std::pow(std::cos(kTwoPi * (t - 1.0 - 2.0 * c) / (2.0 * seconds)), 2.0);
        x[i] += w * (std::sin(kTwoPi * (whole * t + phase)) + 0.25 * std::sin(kTwoPi * (2.0 * whole * t + phase)));
      }
    }
  }
  Normalize(x, 0.5);
  return x;
}

Signal UiClick(uint64_t seed) {
  Rng rng(seed);
  Signal x(static_cast<std::size_t>(Samples(0.03)), 0.0);
  AddAt(x, Ring(3100, 0.0018, 0.03), 1.0, 0, false);
  AddAt(x, Ring(1250, 0.004, 0.03), 0.5, 0, false);
  Signal tick = Noise(rng, static_cast<std::size_t>(Samples(0.0015)));
  AddAt(x, tick, 0.3, 0, false);
  Fade(x, 0.0003, 0.005);
  Normalize(x, 0.7);
  return x;
}

constexpr SoundInfo kSounds[] = {
    {"engineOn", true},      {"engineOff", true},   {"engineStart", false}, {"gearShift0", false},
    {"gearShift1", false},   {"gearShift2", false}, {"crash0", false},      {"crash1", false},
    {"crash2", false},       {"wind", true},        {"brake", false},       {"skidAsphalt", true},
    {"skidGrass", true},     {"skidSand", true},    {"horn", false},        {"uiClick", false},
    {"brakeRelease", false}, {"music", true},
};

Signal Synthesise(std::string_view name) {
  const uint64_t seed = SeedOf(std::string(name).c_str());
  if (name == "engineOn") return EngineLoop(kOnLoad, seed);
  if (name == "engineOff") return EngineLoop(kOffLoad, seed);
  if (name == "engineStart") return EngineStart(seed);
  if (name.starts_with("gearShift")) return GearShift(kShifts[name.back() - '0'], seed);
  if (name.starts_with("crash")) return Crash(kCrashes[name.back() - '0'], seed);
  if (name == "wind") return Wind(seed);
  if (name == "brake") return Brake(seed);
  if (name == "brakeRelease") return BrakeRelease(seed);
  if (name == "skidAsphalt") return SkidAsphalt(seed);
  if (name == "skidGrass") return SkidGrass(seed);
  if (name == "skidSand") return SkidSand(seed);
  if (name == "horn") return Horn(seed);
  if (name == "music") return Music(seed);
  return UiClick(seed);
}

}  // namespace

std::span<const SoundInfo> SoundBank::Sounds() { return kSounds; }

const SoundInfo* SoundBank::Find(std::string_view name) {
  for (const SoundInfo& s : kSounds)
    if (s.name == name) return &s;
  return nullptr;
}

AudioClipPtr SoundBank::Make(std::string_view name) {
  if (!Find(name)) return nullptr;
  const Signal x = Synthesise(name);
  std::vector<float> samples(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) samples[i] = static_cast<float>(x[i]);
  return AudioClip::Create(std::string(name), std::move(samples), 1, kRate);
}

}  // namespace engine
