// How loud the mix comes out: the listener's gain lifts it and the device's limiter holds its
// peaks, a voice slowed to a standstill leaves no offset behind, and the air brake's two sounds
// are bursts that die away rather than a held hiss.
#include <algorithm>
#include <functional>

#include "audio/audio_test_support.h"
#include "engine/audio/silent_backend.h"
#include "engine/math/math.h"

namespace haulway_test {
namespace {

using engine::AudioBackendKind;
using engine::SoundBank;

// Plays `clip` in a loop through the loopback mixer for ears of `gain`, frame by frame; `pitchAt`
// gives the source's pitch for each frame. Returns the mono mix.
std::vector<float> RenderMix(const engine::AudioClipPtr& clip, float gain, int frames,
                             const std::function<float(int frame, float pitch)>& pitchAt) {
  AudioWorld w(AudioBackendKind::OpenALLoopback);
  auto* al = dynamic_cast<engine::OpenALBackend*>(&w.audio->backend());
  if (!al) {
    ADD_FAILURE() << "no OpenAL loopback device";
    return {};
  }
  w.Listener()->gain = gain;
  engine::AudioSource* s = w.Source(clip);
  s->loop = true;
  s->Play();
  const int perFrame = static_cast<int>(std::lround(kFrame * al->frequency()));
  std::vector<float> out(static_cast<std::size_t>(frames * perFrame * 2));
  for (int f = 0; f < frames; ++f) {
    s->pitch = pitchAt(f, s->pitch);
    w.rt.Step(kFrame);
    al->Render(out.data() + static_cast<std::size_t>(f * perFrame * 2), perFrame);
  }
  return Mono(out);
}

double Peak(std::span<const float> x) {
  double p = 0;
  for (float v : x) p = std::max(p, static_cast<double>(std::abs(v)));
  return p;
}

double Mean(std::span<const float> x) {
  double sum = 0;
  for (float v : x) sum += v;
  return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

TEST(ListenerGain, ScalesTheMixAndTheLimiterHoldsItsPeaks) {
  const engine::AudioClipPtr tone = engine::AudioClip::Create(
      "tone",
      [] {
        std::vector<float> x(44100);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.1f * std::sin(2.0f * 3.14159265f * 441.0f * i / 44100.0f);
        return x;
      }(),
      1, 44100);
  const auto steady = [](int, float) { return 1.0f; };
  // The level after the first tenth of a second, once the first frame has reached the mixer.
  const auto heard = [&](float gain) {
    const std::vector<float> x = RenderMix(tone, gain, 60, steady);
    return Rms(std::span(x).subspan(4410));
  };
  const double unity = heard(1.0f);
  ASSERT_GT(unity, 0.01);
  const struct {
    float gain;
    double ratio;  // of the RMS heard at gain 1
  } cases[] = {{0.5f, 0.5}, {2.0f, 2.0}, {4.0f, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gain);
    EXPECT_NEAR(heard(c.gain) / unity, c.ratio, 0.05 * c.ratio);
  }
  // Lifted far past full scale, a full-scale engine is squeezed under it rather than clipped:
  // clipping would hold most of its samples at full scale, the limiter touches it only while
  // it catches the first firings.
  const std::vector<float> loud = RenderMix(SoundBank::Make("engineOn"), 16.0f, 90, steady);
  EXPECT_LE(Peak(loud), 1.0 + 1e-6);
  const auto atFullScale = std::count_if(loud.begin(), loud.end(), [](float v) { return std::abs(v) >= 0.999f; });
  EXPECT_LT(static_cast<double>(atFullScale), 0.005 * static_cast<double>(loud.size()));
  EXPECT_GT(Rms(loud), 0.2) << "limited, not silenced";
}

TEST(ListenerGain, ReachesTheBackendOnTopOfTheMasterVolume) {
  AudioWorld w(AudioBackendKind::Silent);
  auto* silent = dynamic_cast<engine::SilentBackend*>(&w.audio->backend());
  ASSERT_NE(silent, nullptr);
  engine::AudioListener* ears = w.Listener();
  ears->gain = 3.0f;
  w.audio->SetMasterVolume(0.5f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(silent->masterGain(), 1.5f);
  ears->gain = 2.0f;
  w.Frames(1);
  EXPECT_FLOAT_EQ(silent->masterGain(), 1.0f);
  ears->SetEnabled(false);
  w.Frames(1);
  EXPECT_FLOAT_EQ(silent->masterGain(), 0.5f) << "no ears: the master volume alone";
}

// The vehicle slides its engine's pitch to 0 when the engine stops. A voice whose pitch is close
// to zero fades with it, so the mix settles on silence, not on the held sample.
TEST(SlowedVoice, FadesWithItsRate) {
  AudioWorld w(AudioBackendKind::Silent);
  auto* silent = dynamic_cast<engine::SilentBackend*>(&w.audio->backend());
  ASSERT_NE(silent, nullptr);
  w.Listener();
  engine::AudioSource* s = w.Source(TestClip(10.0));
  s->Play();
  const struct {
    float pitch, gain;
  } cases[] = {{2.0f, 1.0f}, {1.0f, 1.0f}, {0.05f, 1.0f}, {0.025f, 0.5f}, {0.005f, 0.1f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    s->pitch = c.pitch;
    w.Frames(1);
    ASSERT_EQ(silent->activeVoices(), 1);
    const engine::SilentBackend::Voice* v = silent->voice(1);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->params.gain, c.gain, 1e-5f);
  }
}

TEST(SlowedVoice, LeavesNoOffsetAfterTheEngineStopsAndNoneAtTheRestart) {
  // A second running, the vehicle's slide to 0 over two seconds, then a second running again.
  const std::vector<float> x = RenderMix(SoundBank::Make("engineOn"), 1.0f, 240, [](int f, float pitch) {
    const float target = f < 60 || f >= 180 ? 1.0f : 0.0f;
    return engine::Lerp(pitch, target, static_cast<float>(kFrame) * 50.0f);
  });
  const std::size_t second = 44100;
  const std::span<const float> running = std::span(x).subspan(second / 10, second - second / 10);
  const std::span<const float> stopped = std::span(x).subspan(2 * second, second);
  const double level = Rms(running);
  ASSERT_GT(level, 0.05);
  EXPECT_LT(std::abs(Mean(stopped)), 1e-4) << "an offset of " << 20 * std::log10(std::abs(Mean(stopped))) << " dBFS";
  EXPECT_LT(Peak(stopped), 1e-4);
  EXPECT_GT(Rms(std::span(x).subspan(3 * second + second / 4)), 0.5 * level) << "the engine comes back";
}

// ---- the air brake ------------------------------------------------------------------------------

// RMS in windows of 10 ms.
std::vector<double> Envelope(std::span<const float> x) {
  std::vector<double> e;
  for (std::size_t at = 0; at + 441 <= x.size(); at += 441) e.push_back(Rms(x.subspan(at, 441)));
  return e;
}

TEST(AirBrake, PressAndReleaseAreShortBurstsThatDieAway) {
  const struct {
    const char* sound;
    int riseWindows;     // the loudest 10 ms come within this many windows of the start
    double maxSeconds;   // how long the clip lasts at most
    double tailBelowDb;  // the last 100 ms against the loudest 10 ms
  } cases[] = {{"brake", 8, 0.7, -30.0}, {"brakeRelease", 4, 1.0, -30.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound);
    const engine::AudioClipPtr clip = SoundBank::Make(c.sound);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(SoundBank::Find(c.sound)->loops);
    EXPECT_LE(clip->length(), c.maxSeconds);
    const std::vector<float> heard = Mono(RenderStereo(clip, 1.0f, clip->length(), false));
    const std::vector<double> env = Envelope(heard);
    ASSERT_GT(env.size(), 20u);
    const auto loudest = std::max_element(env.begin(), env.end());
    EXPECT_LT(loudest - env.begin(), c.riseWindows);
    const double tail = Rms(std::span(heard).last(4410));
    EXPECT_LT(20 * std::log10(tail / *loudest), c.tailBelowDb);
    // Falling all the way: each tenth of a second no louder than the one before.
    for (std::size_t at = static_cast<std::size_t>(loudest - env.begin()) + 10; at + 10 < env.size(); at += 10)
      EXPECT_LE(env[at + 10], env[at] * 1.1) << "at " << (at + 10) * 10 << " ms";
  }
}

}  // namespace
}  // namespace haulway_test
