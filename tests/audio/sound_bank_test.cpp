// The synthesised sounds: the same every run, loops that join without a step, and - played
// through OpenAL's mixer and measured - spectra that read as what they are: a low diesel whose
// pitch follows the source's pitch, a squeal around 1-2 kHz, a horn rich in harmonics, hisses
// high, wind low, crashes broadband and dying away.
#include "audio/audio_test_support.h"

#include <functional>
#include <map>

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in SoundInfo's own
// namespace. With it, a failing case prints the sound's name instead of the raw bytes of the
// struct.
void PrintTo(const SoundInfo& s, std::ostream* os) { *os << s.name; }
}  // namespace engine

namespace haulway_test {
namespace {

using engine::SoundBank;

// ---- the clips themselves ----------------------------------------------------------------------

class BankClip : public ::testing::TestWithParam<engine::SoundInfo> {};

// Builds the clip twice from the same name and compares the two sample by sample, so a generator
// that drew on the clock or on state left over from an earlier call would fail here.
TEST_P(BankClip, IsTheSameEveryRunAndInRange) {
  const engine::SoundInfo& info = GetParam();
  const engine::AudioClipPtr a = SoundBank::Make(info.name), b = SoundBank::Make(info.name);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), info.name);
  EXPECT_EQ(a->channels(), 1) << "mono, so that 3D sources can place it";
  EXPECT_EQ(a->frequency(), 44100);
  EXPECT_GT(a->length(), 0.02);
  EXPECT_LE(a->length(), 4.0);
  EXPECT_TRUE(a->samples() == b->samples()) << "fixed seeds";
  float peak = 0;
  for (float v : a->samples()) {
    // This has to stop the test before the peak is updated: std::max(peak, NaN) returns peak, so a
    // NaN sample would otherwise slip past both peak checks below.
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_LE(peak, 1.0f);
  // The lower bound catches a clip that is silent or far too quiet, which would pass every check
  // above it.
  EXPECT_GE(peak, 0.5f);
}

// Across the seam of a loop the waveform moves no more than it does anywhere inside it - in
// step and in slope - and the level does not jump.
class BankLoop : public ::testing::TestWithParam<engine::SoundInfo> {};

// Measures the jump from the last sample back to the first and holds it against the clip's own
// sample-to-sample movement. The limit thus scales with the sound: a hiss may jump further at its
// seam than a low rumble. The clip needs at least 4410 samples for the level check at the end.
TEST_P(BankLoop, JoinsWithoutAStep) {
  const engine::SoundInfo& info = GetParam();
  const engine::AudioClipPtr clip = SoundBank::Make(info.name);
  const std::vector<float>& x = clip->samples();
  const std::size_t n = x.size();
  std::vector<float> step(n - 1), bend(n - 2);
  for (std::size_t i = 0; i + 1 < n; ++i) step[i] = std::abs(x[i + 1] - x[i]);
  // The second difference is zero on a straight line and grows where the slope changes: 0.1, 0.2,
  // 0.3 gives 0, while 0.1, 0.2, 0.1 gives 0.2.
  for (std::size_t i = 0; i + 2 < n; ++i) bend[i] = std::abs(x[i + 2] - 2 * x[i + 1] + x[i]);
  // Takes its vector by value because nth_element reorders it. The 0.999 rank is used instead of
  // the maximum so that a few freak steps inside the clip can't excuse a click at the seam. In a 2
  // s loop there are 88199 steps, k is 88109, and 89 steps rank above it.
  auto percentile = [](std::vector<float> v, double p) {
    const auto k = static_cast<long>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[static_cast<std::size_t>(k)];
  };
  const float seamStep = std::abs(x[0] - x[n - 1]);
  // The same second difference centred on the last sample, with x[0] standing as its successor, as
  // it does when the loop repeats.
  const float seamBend = std::abs(x[0] - 2 * x[n - 1] + x[n - 2]);
  EXPECT_LE(seamStep, percentile(step, 0.999)) << "step across the seam";
  EXPECT_LE(seamBend, percentile(bend, 0.999)) << "slope change across the seam";
  const std::size_t tenth = 4410;
  const double head = Rms(std::span(x).first(tenth)), tail = Rms(std::span(x).last(tenth));
  // Dividing the larger by the smaller makes the limit work both ways: 0.10 against 0.15 gives 1.5
  // and passes whichever end is louder. A silent end gives infinity or NaN, and both fail.
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0) << "level at the end " << tail << ", start " << head;
}

// Picks the loops out of the bank's own list, so a looping sound added there gets the seam test
// without any change here.
std::vector<engine::SoundInfo> Loops() {
  std::vector<engine::SoundInfo> loops;
  for (const engine::SoundInfo& s : SoundBank::Sounds())
    if (s.loops) loops.push_back(s);
  return loops;
}

// The sound's name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores, as GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Sounds, BankClip, ::testing::ValuesIn(SoundBank::Sounds().begin(), SoundBank::Sounds().end()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Sounds, BankLoop, ::testing::ValuesIn(Loops()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lookup is exact: "engine" is no match although it begins "engineOn", and "Horn" differs from
// "horn" by case. Both Make and Find answer an unknown name with an empty result.
TEST(Bank, KnowsItsNamesOnly) {
  EXPECT_FALSE(SoundBank::Make("engine"));
  EXPECT_FALSE(SoundBank::Find("Horn"));
  ASSERT_TRUE(SoundBank::Find("horn"));
  EXPECT_FALSE(SoundBank::Find("horn")->loops);
  EXPECT_TRUE(SoundBank::Find("engineOn")->loops);
}

// ---- heard through OpenAL ----------------------------------------------------------------------

struct Heard {
  std::vector<float> mono;
  // A slice of what was heard, in seconds.
  std::span<const float> Slice(double from, double to) const {
    // Both ends are clamped to what was rendered, so a slice reaching past the end comes out
    // shorter or empty. From 0.1 s to 2.0 s is samples 4410 to 88200. The caller must pass from <=
    // to, or b - a wraps round. The span points into mono, so the Heard has to outlive it.
    const auto a = std::min(mono.size(), static_cast<std::size_t>(from * 44100));
    const auto b = std::min(mono.size(), static_cast<std::size_t>(to * 44100));
    return std::span(mono).subspan(a, b - a);
  }
};

// Plays a bank sound through the mixer and folds the result to mono. A loop is rendered for 2 s, a
// one-shot for its length at normal pitch. The name must be one the bank knows, because Find's
// result is dereferenced directly.
Heard Hear(std::string_view name, float pitch = 1.0f) {
  const engine::AudioClipPtr clip = SoundBank::Make(name);
  const bool loops = SoundBank::Find(name)->loops;
  return {Mono(RenderStereo(clip, pitch, loops ? 2.0 : clip->length(), loops))};
}

// Number of the first `count` harmonics of `hz` that stand within 30 dB of the strongest peak.
int StrongHarmonics(const Spectrum& s, double hz, int count) {
  // The bar is the strongest peak from 50 Hz up, so the engine's 36 Hz fundamental can be counted
  // as a harmonic but can't set the level the others are held to. The factor 1e-3 is 30 dB as a
  // ratio of powers.
  const double top = s.Peak(50, 10000);
  int strong = 0;
  // Each harmonic may lie 1.5 % off its ideal place. The third of 311.1 Hz is 933.3 Hz and is
  // looked for between about 919 and 947 Hz.
  for (int k = 1; k <= count; ++k)
    if (s.Peak(k * hz * 0.985, k * hz * 1.015) >= top * 1e-3) ++strong;
  return strong;
}

struct SpectrumCase {
  const char* sound;
  double from, to;  // seconds of the rendering looked at
  // The window has to fit the slice: 0.15 s of a gear shift is 6615 samples, enough for 2048 but
  // not for 8192. Longer windows separate low tones better, with bins of 5.4 Hz at 8192 against
  // 21.5 Hz at 2048.
  std::size_t fft;  // analysis window
  // Gets the samples as well as the spectrum, because pitch and decay are measured on the waveform
  // itself.
  std::function<void(const Spectrum&, std::span<const float>)> check;
};

void PrintTo(const SpectrumCase& c, std::ostream* os) { *os << c.sound << " " << c.from << "-" << c.to << " s"; }

// One row per stretch of sound. A sound that changes character has a row for each phase, as
// gearShift0 and engineStart do.
const SpectrumCase kSpectra[] = {
    {"engineOn", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float> x) {
       EXPECT_GE(s.Fraction(20, 1000), 0.9) << "a diesel's energy is low";
       // A four-stroke six fires three times a revolution: 720 rpm is 12 turns a second, hence 36
       // Hz. The tolerance of 1.5 Hz allows 690 to 750 rpm.
       EXPECT_NEAR(Fundamental(x, 44100, 15, 120), 36.0, 1.5) << "six cylinders firing at about 720 rpm";
       EXPECT_GE(StrongHarmonics(s, 36.0, 8), 7) << "firing pulses, not a sine";
     }},
    {"engineOff", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float> x) {
       EXPECT_GE(s.Fraction(20, 1000), 0.9);
       EXPECT_NEAR(Fundamental(x, 44100, 15, 120), 36.0, 1.5);
     }},
    {"skidAsphalt", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(1000, 2000), 0.6) << "squeal energy around 1-2 kHz";
       EXPECT_GE(s.PeakHz(200, 8000), 1000.0);
       EXPECT_LE(s.PeakHz(200, 8000), 2000.0);
     }},
    {"horn", 0.1, 1.0, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(StrongHarmonics(s, 311.1, 12), 10) << "sawtooth-rich, low tone";
       EXPECT_GE(StrongHarmonics(s, 370.0, 12), 10) << "sawtooth-rich, high tone";
       // Both fundamentals lie below 600 Hz and their second harmonics, 622 and 740 Hz, above it,
       // so this band holds overtones and no fundamental.
       EXPECT_GE(s.Fraction(600, 8000), 0.4) << "most of a horn's loudness is in its harmonics";
       // The range of 305 to 375 Hz takes in both 311.1 and 370.0, so either tone may be the
       // stronger.
       EXPECT_NEAR(s.PeakHz(250, 450), 340.0, 35.0) << "fundamentals around 300-400 Hz";
     }},
    {"wind", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(20, 1000), 0.9) << "low-passed";
       EXPECT_LT(s.PeakToMedian(50, 800), 60.0) << "noise, not a tone";
     }},
    {"brake", 0.0, 0.3, 4096,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(1500, 14000), 0.85) << "a hiss is high";
       EXPECT_LT(s.PeakToMedian(2000, 10000), 60.0) << "noise, not a whistle";
     }},
    {"brakeRelease", 0.0, 0.3, 4096,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(800, 14000), 0.8) << "a puff of air";
       EXPECT_LT(s.PeakToMedian(1000, 10000), 60.0) << "noise, not a whistle";
       // The brake clip is measured straight from the bank, not through the mixer. A centroid is a
       // weighted mean frequency, so a difference in volume between the two doesn't shift it.
       EXPECT_LT(s.Centroid(), Spectrum(engine::SoundBank::Make("brake")->samples(), 44100, 4096).Centroid())
           << "fuller than the press's hiss";
     }},
    {"skidGrass", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_LT(s.PeakToMedian(1000, 6000), 60.0) << "rustle is noise";
       EXPECT_GE(s.Fraction(700, 6000), 0.3);
     }},
    {"skidSand", 0.1, 2.0, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_LT(s.PeakToMedian(1000, 8000), 60.0) << "grit is noise";
       EXPECT_GE(s.Fraction(2000, 10000), 0.3) << "gritty: much of it high";
     }},
    {"crash0", 0.0, 1.6, 4096,
     [](const Spectrum& s, std::span<const float> x) {
       EXPECT_GE(s.Fraction(20, 300), 0.05) << "a body thump";
       EXPECT_GE(s.Fraction(2000, 20000), 0.05) << "a broadband crunch";
       // A tenth of the amplitude is a drop of 20 dB between the first and last quarters of the
       // slice, 0.4 s each when all 1.6 s were rendered.
       EXPECT_LT(Rms(x.last(x.size() / 4)), Rms(x.first(x.size() / 4)) / 10) << "dies away";
     }},
    {"crash2", 0.0, 1.2, 4096,
     [](const Spectrum& s, std::span<const float> x) {
       EXPECT_GE(s.Fraction(600, 5000), 0.2) << "metal ringing";
       EXPECT_LT(Rms(x.last(x.size() / 4)), Rms(x.first(x.size() / 4)) / 10);
     }},
    {"gearShift0", 0.0, 0.15, 2048,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(2000, 12000), 0.6) << "first the hiss of air";
     }},
    {"gearShift0", 0.17, 0.3, 2048,
     [](const Spectrum& s, std::span<const float>) { EXPECT_GE(s.Fraction(20, 400), 0.5) << "then the clunk"; }},
    {"engineStart", 0.1, 0.9, 8192,
     [](const Spectrum& s, std::span<const float>) { EXPECT_GE(s.Fraction(300, 3000), 0.4) << "the starter's whine"; }},
    {"engineStart", 1.2, 1.6, 8192,
     [](const Spectrum& s, std::span<const float>) {
       EXPECT_GE(s.Fraction(20, 1000), 0.8) << "then the running engine";
     }},
};

class HeardSpectrum : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(HeardSpectrum, ReadsAsWhatItIs) {
  const SpectrumCase& c = GetParam();
  // Kept in a named variable because x below is a view into its samples.
  const Heard heard = Hear(c.sound);
  const std::span<const float> x = heard.Slice(c.from, c.to);
  // Stops before the check, since shares and ratios taken from silence would mean nothing.
  ASSERT_GT(Rms(x), 0.01) << "nothing came out of the mixer";
  c.check(Spectrum(x, 44100, c.fft), x);
}

// The row index keeps names unique where a sound has two rows: gearShift0_11 and gearShift0_12.
INSTANTIATE_TEST_SUITE_P(Table, HeardSpectrum, ::testing::ValuesIn(kSpectra), [](const auto& info) {
  return std::string(info.param.sound) + "_" + std::to_string(info.index);
});

// The vehicle sets pitch from revolutions: the engine's firing rate and its whole spectrum move
// with it.
TEST(HeardPitch, EngineFollowsThePitch) {
  for (const char* sound : {"engineOn", "engineOff"}) {
    const Heard base = Hear(sound, 1.0f), high = Hear(sound, 1.5f);
    const double f1 = Fundamental(base.Slice(0.1, 2.0), 44100, 15, 120);
    const double f2 = Fundamental(high.Slice(0.1, 2.0), 44100, 15, 120);
    // The ratio is tested, not the absolute pitch: 36 Hz should become 54 Hz, still well inside
    // the 15 to 120 Hz searched.
    EXPECT_NEAR(f2 / f1, 1.5, 0.05) << sound << ": " << f1 << " Hz → " << f2 << " Hz";
    const double c1 = Spectrum(base.Slice(0.1, 2.0), 44100).Centroid();
    const double c2 = Spectrum(high.Slice(0.1, 2.0), 44100).Centroid();
    EXPECT_NEAR(c2 / c1, 1.5, 0.15) << sound << ": centroid " << c1 << " Hz → " << c2 << " Hz";
  }
}

// The same renderings through sox, as a second pair of ears.
TEST(SoxStat, AgreesOnEngineAndSqueal) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed (tools/bootstrap installs it)";
  struct Case {
    const char* sound;
    // This estimate is no measure of the fundamental. Harmonics and noise push it up, which is why
    // the engine's range starts at 40 although it fires at 36 Hz.
    double minRough, maxRough;  // sox's zero-crossing frequency estimate
  };
  for (const Case& c : {Case{"engineOn", 40, 500}, Case{"skidAsphalt", 1000, 2200}, Case{"brake", 3000, 12000}}) {
    const engine::AudioClipPtr clip = SoundBank::Make(c.sound);
    const bool loops = SoundBank::Find(c.sound)->loops;
    const std::vector<float> stereo = RenderStereo(clip, 1.0f, loops ? 2.0 : clip->length(), loops);
    const auto file = OutputDir() / (std::string(c.sound) + ".openal.wav");
    std::string error;
    ASSERT_TRUE(engine::WriteWav(file, stereo, 2, 44100, error)) << error;
    const std::string stat = SoxStat(file);
    // The label must match sox's printed text exactly, its run of spaces included.
    const double rough = SoxValue(stat, "Rough   frequency:");
    const double rms = SoxValue(stat, "RMS     amplitude:");
    EXPECT_GE(rough, c.minRough) << c.sound << "\n" << stat;
    EXPECT_LE(rough, c.maxRough) << c.sound << "\n" << stat;
    EXPECT_GT(rms, 0.05) << c.sound << "\n" << stat;
  }
}

}  // namespace
}  // namespace haulway_test
