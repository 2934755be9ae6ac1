// The truck's mix as the chase view hears it, rendered frame by frame through OpenAL's loopback
// mixer: full throttle near -6 dBFS, idle under it, a firing rate that spans what the
// revolutions span, the air brake's burst and release, and silence without an offset once the
// engine is off.
#include <cmath>
#include <string>

#include "audio/audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/audio/openal_backend.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;

// The ears of the chase view: the gain the game's driving scene gives its camera's listener, at
// about the distance the camera keeps behind a tractor with its trailer.
float ChaseListenerGain() {
  const nlohmann::json scene = haulway_fixture::ReadJson(haulway_fixture::ContentDir() / "scenes/PlayOne.scene.json");
  for (const auto& o : scene["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "AudioListener") return c.value("gain", 1.0f);
  ADD_FAILURE() << "the driving scene has no audio listener";
  return 1.0f;
}

struct Segment {
  double peakDb, rmsDb, mean;
};

Segment Measure(std::span<const float> x) {
  double peak = 0, sum = 0;
  for (float v : x) {
    peak = std::max(peak, static_cast<double>(std::abs(v)));
    sum += v;
  }
  return {20 * std::log10(std::max(peak, 1e-12)), 20 * std::log10(std::max(Rms(x), 1e-12)),
          sum / static_cast<double>(x.size())};
}

TEST(Mix, TheChaseViewHearsTheEngineNearFullScaleAndSilenceAfterItStops) {
  VehicleWorld w;
  auto* audio = w.rt.GetSubsystem<engine::AudioSubsystem>();
  std::string error;
  audio->SetBackend(engine::MakeAudioBackend(engine::AudioBackendKind::OpenALLoopback, error));
  auto* al = dynamic_cast<engine::OpenALBackend*>(&audio->backend());
  ASSERT_NE(al, nullptr) << error;
  VehicleController* v = w.Truck({}, {}, {}, true);
  engine::GameObject* ears = w.scene->CreateObject("Chase Ears");
  ears->transform().SetPosition({0.0f, 5.0f, -22.0f});
  ears->AddComponent<engine::AudioListener>()->gain = ChaseListenerGain();

  const int perFrame = static_cast<int>(std::lround(kStep * al->frequency()));
  std::vector<float> heard;
  bool forwardOnly = false;  // a truck braked to a stop must not take the held pedal for reverse
  const auto run = [&](double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    std::vector<float> stereo(static_cast<std::size_t>(perFrame * 2));
    for (int f = 0; f < frames; ++f) {
      if (forwardOnly) v->canGoReverseNow = false;
      w.rt.Step(kStep);
      al->Render(stereo.data(), perFrame);
      for (int i = 0; i < perFrame; ++i) heard.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
    }
  };
  const auto last = [&](double seconds) {
    return std::span<const float>(heard).last(static_cast<std::size_t>(seconds * al->frequency()));
  };

  run(4.0);  // the start and its flare have died down
  ASSERT_TRUE(v->engineRunning);
  const float idlePitch = v->engineSoundOn->pitch;
  const Segment idle = Measure(last(1.5));
  const double idleHz = Fundamental(last(1.5), al->frequency(), 15, 200);

  // Full revolutions on the spot: the handbrake holds the truck while the clutch opens.
  v->handbrakeInput = 1.0f;
  v->gasInput = 1.0f;
  run(4.0);
  ASSERT_GT(v->engineRPM, 0.95f * v->settings.maxEngineRPM);
  const float fullPitch = v->engineSoundOn->pitch;
  const Segment full = Measure(last(1.5));
  const double fullHz = Fundamental(last(1.5), al->frequency(), 15, 200);

  EXPECT_GE(full.peakDb, -9.0);
  EXPECT_LE(full.peakDb, -3.0);
  EXPECT_GE(full.rmsDb, -24.0);
  EXPECT_LE(idle.rmsDb, full.rmsDb - 4.0) << "idle sits under full throttle";
  EXPECT_GE(idle.rmsDb, full.rmsDb - 16.0) << "but is still heard";
  // A diesel's note spans its revolutions (600 to 2500 here), not half of that.
  const double revs = v->settings.maxEngineRPM / v->settings.minEngineRPM;
  EXPECT_GE(fullPitch / idlePitch, 0.85 * revs);
  EXPECT_GE(fullHz / idleHz, 0.85 * revs) << idleHz << " Hz at idle, " << fullHz << " Hz at full revolutions";
  EXPECT_NEAR(idleHz, v->settings.minEngineRPM / 20.0, 0.15 * v->settings.minEngineRPM / 20.0)
      << "six cylinders fire three times a revolution";

  // Rolling, then the brake: a burst of hiss over the engine that is over within the second
  // the pedal stays down, and the release puff when it comes up.
  v->handbrakeInput = 0.0f;
  forwardOnly = true;
  run(3.0);
  v->gasInput = 0.0f;
  const auto hiss = [&](double seconds) { return Spectrum(last(seconds), al->frequency(), 4096).Energy(2500, 12000); };
  run(0.3);
  const double rolling = hiss(0.25);
  v->brakeInput = 1.0f;
  run(0.3);
  const double pressed = hiss(0.25);
  run(0.6);
  const double held = hiss(0.25);
  EXPECT_GT(v->speed, 2.0f) << "still rolling: the hiss ended by itself";
  v->brakeInput = 0.0f;
  run(0.3);
  const double released = hiss(0.25);
  EXPECT_GT(pressed, 4.0 * rolling) << "the press hisses";
  EXPECT_LT(held, 0.25 * pressed) << "and is over while the pedal stays down";
  EXPECT_GT(released, 4.0 * held) << "the release puffs";
  EXPECT_LT(Measure(last(0.3)).peakDb, full.peakDb) << "under the engine at full throttle";

  // Stopped on the handbrake, with nothing but the engine left to hear, the engine is switched off.
  v->handbrakeInput = 1.0f;
  run(3.0);
  v->KillOrStartEngine();
  run(2.0);
  ASSERT_FALSE(v->engineRunning);
  const Segment off = Measure(last(1.0));
  EXPECT_LT(std::abs(off.mean), 1e-4) << "an offset of " << 20 * std::log10(std::abs(off.mean) + 1e-12) << " dBFS";
  EXPECT_LT(off.peakDb, -60.0);
}

}  // namespace
}  // namespace haulway_test
