// The playback state of a source: one table of scripts, run on the silent backend and on OpenAL
// (loopback device), which must agree on every state, time and one-shot count, and keep exactly
// as many device voices as there are sounds playing.
#include <functional>
#include <sstream>

#include "audio/audio_test_support.h"

namespace haulway_test {
namespace {

using engine::AudioBackendKind;

struct StateCase {
  const char* name;
  // Words run in order on a source of a 1 s clip, with frames of 0.1 s: play, stop, pause,
  // unpause, loop, onawake (play on awake), disable, enable, shot (a 0.25 s one-shot), clip
  // (another clip put in), scale0 (game time stopped), fN (N frames), pitch=X, time=X.
  const char* script;
  const char* state;  // playing, paused or stopped
  double time;
  int oneShots;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

const StateCase kCases[] = {
    // The frame in which a sound starts is not heard yet; the clock runs from the next one.
    {"ClockStartsAfterTheFirstFrame", "play f1", "playing", 0.0, 0},
    {"RunsWithFrameTime", "play f4", "playing", 0.3, 0},
    {"LastFrameBeforeTheEnd", "play f10", "playing", 0.9, 0},
    {"StopsAtTheEndAndRewinds", "play f11", "stopped", 0.0, 0},
    {"LoopWraps", "loop play f13", "playing", 0.2, 0},
    {"PitchSpeedsTheClock", "pitch=2 play f4", "playing", 0.6, 0},
    {"PitchSlowsALoop", "pitch=0.5 loop play f6", "playing", 0.25, 0},
    {"PitchZeroHolds", "pitch=0 play f5", "playing", 0.0, 0},
    {"NegativePitchHolds", "pitch=-1 play f3", "playing", 0.0, 0},
    {"PauseHolds", "play f3 pause f5", "paused", 0.2, 0},
    {"UnPauseResumes", "play f3 pause f5 unpause f2", "playing", 0.4, 0},
    {"PlayRestarts", "play f5 play f2", "playing", 0.1, 0},
    {"PlayAfterPauseRestarts", "play f3 pause play f1", "playing", 0.0, 0},
    {"UnPauseOfAStoppedSourceDoesNothing", "unpause f3", "stopped", 0.0, 0},
    {"StopRewinds", "play f3 stop f2", "stopped", 0.0, 0},
    {"PlayAgainAfterTheEnd", "play f12 play f3", "playing", 0.2, 0},
    {"TimeJumps", "play f2 time=0.5 f2", "playing", 0.7, 0},
    {"TimePastTheEndEnds", "play f2 time=5 f1", "stopped", 0.0, 0},
    {"TimeOfAPausedSource", "play f2 pause time=0.75 f3", "paused", 0.75, 0},
    {"RealTimeNotGameTime", "scale0 play f4", "playing", 0.3, 0},
    {"AnotherClipStopsIt", "play f2 clip f1", "stopped", 0.0, 0},
    {"DisableStops", "play f2 disable f1 enable f2", "stopped", 0.0, 0},
    {"PlayOnAwakeOnEnable", "onawake disable enable f3", "playing", 0.2, 0},
    {"OneShotBesideAStoppedSource", "shot f3", "stopped", 0.0, 1},
    {"OneShotEnds", "shot f4", "stopped", 0.0, 0},
    {"OneShotBesideTheClip", "play shot f2", "playing", 0.1, 1},
    {"OneShotsAddUp", "play shot f1 shot f2", "playing", 0.2, 2},
    {"OneShotTakesThePitch", "pitch=2 shot f3", "stopped", 0.0, 0},
    {"StopEndsOneShots", "play shot shot f1 stop f1", "stopped", 0.0, 0},
    {"PauseHoldsOneShots", "play shot pause f6", "paused", 0.0, 1},
    {"PlayDoesNotEndOneShots", "play shot f2 play f1", "playing", 0.0, 1},
};

class PlaybackState : public ::testing::TestWithParam<std::tuple<StateCase, AudioBackendKind>> {};

TEST_P(PlaybackState, FollowsTheScript) {
  const auto& [c, kind] = GetParam();
  AudioWorld w(kind);
  ASSERT_EQ(w.audio->backend().kind(), kind) << "the backend did not open";
  w.Listener();
  engine::AudioSource* s = w.Source(TestClip(1.0));
  const engine::AudioClipPtr shot = TestClip(0.25, "shot");

  std::istringstream words(c.script);
  for (std::string word; words >> word;) {
    if (word == "play")
      s->Play();
    else if (word == "stop")
      s->Stop();
    else if (word == "pause")
      s->Pause();
    else if (word == "unpause")
      s->UnPause();
    else if (word == "loop")
      s->loop = true;
    else if (word == "onawake")
      s->playOnAwake = true;
    else if (word == "disable")
      s->SetEnabled(false);
    else if (word == "enable")
      s->SetEnabled(true);
    else if (word == "shot")
      s->PlayOneShot(shot);
    else if (word == "clip")
      s->clip = TestClip(1.0, "other");
    else if (word == "scale0")
      w.rt.time().SetTimeScale(0.0f);
    else if (word[0] == 'f')
      w.Frames(std::stoi(word.substr(1)), 0.1);
    else if (word.starts_with("pitch="))
      s->pitch = std::stof(word.substr(6));
    else if (word.starts_with("time="))
      s->SetTime(std::stod(word.substr(5)));
    else
      FAIL() << "unknown word " << word;
  }

  const std::string state = s->isPlaying() ? "playing" : s->isPaused() ? "paused" : "stopped";
  EXPECT_EQ(state, c.state);
  EXPECT_NEAR(s->time(), c.time, 1e-6);
  EXPECT_EQ(s->oneShotCount(), c.oneShots);
  const int sounding = (state == "stopped" ? 0 : 1) + c.oneShots;
  EXPECT_EQ(w.audio->backend().activeVoices(), sounding) << "device voices";
  EXPECT_FALSE(s->isVirtual());
  if (auto* al = dynamic_cast<engine::OpenALBackend*>(&w.audio->backend()); al && state != "stopped") {
    EXPECT_EQ(al->DeviceSounding(s->voice()), state == "playing");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PlaybackState,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(AudioBackendKind::Silent,
                                                              AudioBackendKind::OpenALLoopback)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == AudioBackendKind::Silent ? "_Silent" : "_OpenAL");
                         });

// Sound is added by the app; until then sources keep their settings and their clocks stand still,
// and sound added later takes over the sources and listeners already there.
TEST(WithoutSound, SourcesHoldStillUntilSoundIsAdded) {
  engine::Log::SetEcho(false);
  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("quiet");
  scene.CreateObject("Ears", nullptr)->AddComponent<engine::AudioListener>();
  auto* s = scene.CreateObject("Sound", nullptr)->AddComponent<engine::AudioSource>();
  s->loop = true;
  s->clip = TestClip(1.0);
  s->Play();
  for (int i = 0; i < 3; ++i) rt.Step(0.1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);

  engine::AudioSubsystem& audio = engine::AddAudio(rt, AudioBackendKind::Silent);
  for (int i = 0; i < 3; ++i) rt.Step(0.1);
  EXPECT_NEAR(s->time(), 0.2, 1e-6);
  EXPECT_NE(audio.activeListener(), nullptr);
  EXPECT_NE(s->voice(), 0u);
  EXPECT_EQ(&engine::AddAudio(rt, AudioBackendKind::Silent), &audio) << "one sound per runtime";
  EXPECT_NEAR(s->time(), 0.2, 1e-6) << "a new backend carries on";
}

// The device plays where the clock says: OpenAL's own offset (mixing through the loopback device
// frame by frame) stays within a frame of the source's time through pitch, seek and pause, when
// these come from game code inside a frame.
TEST(DeviceClock, OpenALFollowsTheSourceClock) {
  AudioWorld w(AudioBackendKind::OpenALLoopback);
  auto* al = dynamic_cast<engine::OpenALBackend*>(&w.audio->backend());
  ASSERT_TRUE(al);
  w.Listener();
  engine::AudioSource* s = w.Source(engine::SoundBank::Make("wind"));  // 4 s
  s->loop = true;
  std::vector<float> mix(2 * 735);
  // Runs `change` in the next frame's updates, then `n` frames, each followed by the audio the
  // device plays until the next frame.
  auto frames = [&](int n, std::function<void()> change = nullptr) {
    if (change) s->Invoke(std::move(change), 0.0f);
    for (int i = 0; i < n; ++i) {
      w.rt.Step(kFrame);
      al->Render(mix.data(), 735);
    }
  };
  // Measured after the frame's audio was played: one frame at the pitch ahead of the clock.
  auto expectInStep = [&](const char* when) {
    EXPECT_NEAR(al->DeviceOffset(s->voice()), s->time() + kFrame * s->pitch, 0.002) << when;
  };
  frames(30, [&] { s->Play(); });
  expectInStep("playing");
  frames(30, [&] { s->pitch = 2.0f; });
  expectInStep("at pitch 2");
  frames(10, [&] { s->SetTime(3.0); });
  expectInStep("after a jump");
  frames(1, [&] { s->Pause(); });
  const double held = al->DeviceOffset(s->voice());
  frames(20);
  EXPECT_EQ(al->DeviceOffset(s->voice()), held) << "paused";
  EXPECT_FALSE(al->DeviceSounding(s->voice()));
  frames(60, [&] { s->UnPause(); });  // 3.33 s + 2 s: through the loop's end and round
  EXPECT_NEAR(s->time(), 4.0 / 3.0, 0.05);
  expectInStep("after wrapping");
}

}  // namespace
}  // namespace haulway_test
