// Sources and the listener follow their objects: where a source sits relative to the ears, how
// loud distance and blend make it, which listener hears, who keeps a voice, and that OpenAL puts
// a sound on the right in the right channel.
#include "audio/audio_test_support.h"

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/silent_backend.h"
#include "engine/math/rotation.h"

namespace haulway_test {
namespace {

using engine::AudioBackendKind;

struct PlaceCase {
  const char* name;
  glm::vec3 ears, earsEuler;  // listener pose (degrees)
  glm::vec3 source;
  float blend, minDistance, maxDistance, volume;
  glm::vec3 relative;  // expected, listener's axes
  float gain;          // expected
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

const PlaceCase kPlaces[] = {
    {"InsideMinDistance", {0, 0, 0}, {0, 0, 0}, {0, 0, 3}, 1, 5, 500, 1, {0, 0, 3}, 1.0f},
    {"InverseDistance", {0, 0, 0}, {0, 0, 0}, {0, 0, 20}, 1, 5, 500, 1, {0, 0, 20}, 0.25f},
    {"ClampedAtMaxDistance", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, 1, 5, 40, 1, {0, 0, 100}, 0.125f},
    {"TwoDIgnoresDistance", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, 0, 5, 500, 0.8f, {0, 0, 100}, 0.8f},
    {"HalfBlend", {0, 0, 0}, {0, 0, 0}, {0, 0, 20}, 0.5f, 5, 500, 1, {0, 0, 20}, 0.625f},
    {"VolumeScales", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 1, 5, 500, 0.5f, {0, 0, 10}, 0.25f},
    {"ListenerMoved", {10, 0, 10}, {0, 0, 0}, {10, 0, 20}, 1, 5, 500, 1, {0, 0, 10}, 0.5f},
    // Turned 90° to the right (yaw +90), a source in world +z is on the listener's left.
    {"ListenerTurned", {0, 0, 0}, {0, 90, 0}, {0, 0, 10}, 1, 5, 500, 1, {-10, 0, 0}, 0.5f},
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, RelativeToTheListener) {
  const PlaceCase& c = GetParam();
  AudioWorld w(AudioBackendKind::Silent);
  engine::AudioListener* ears = w.Listener(c.ears);
  ears->transform().SetRotation(engine::Euler(c.earsEuler));
  engine::AudioSource* s = w.Source(TestClip(5.0), c.source);
  s->spatialBlend = c.blend;
  s->minDistance = c.minDistance;
  s->maxDistance = c.maxDistance;
  s->volume = c.volume;
  s->loop = true;
  s->Play();
  w.Frames(1);
  EXPECT_TRUE(NearVec(s->listenerPosition(), c.relative, 1e-3f));
  EXPECT_NEAR(s->audibleGain(), c.gain, 1e-5f);
  auto& silent = dynamic_cast<engine::SilentBackend&>(w.audio->backend());
  const auto* voice = silent.voice(s->voice());
  ASSERT_NE(voice, nullptr);
  EXPECT_NEAR(voice->params.gain, c.gain, 1e-5f) << "what the device is told";
}

INSTANTIATE_TEST_SUITE_P(Table, Placement, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementFollows, MovingObjectsEveryFrame) {
  AudioWorld w(AudioBackendKind::Silent);
  engine::AudioListener* ears = w.Listener();
  // A source on a child object follows its parent, as the vehicle's sounds do.
  engine::GameObject* truck = w.Object("Truck", {0, 0, 5});
  engine::AudioSource* s = w.Source(TestClip(5.0));
  s->transform().SetParent(&truck->transform(), false);
  s->spatialBlend = 1.0f;
  s->minDistance = 5.0f;
  s->Play();
  w.Frames(1);
  EXPECT_TRUE(NearVec(s->listenerPosition(), {0, 0, 5}));
  EXPECT_NEAR(s->audibleGain(), 1.0f, 1e-5f);

  truck->transform().SetPosition({30, 0, 5});
  w.Frames(1);
  EXPECT_TRUE(NearVec(s->listenerPosition(), {30, 0, 5}));
  EXPECT_NEAR(s->audibleGain(), 5.0f / glm::length(glm::vec3(30, 0, 5)), 1e-5f);

  ears->transform().SetPosition({30, 0, 0});
  w.Frames(1);
  EXPECT_TRUE(NearVec(s->listenerPosition(), {0, 0, 5}));
  EXPECT_NEAR(s->audibleGain(), 1.0f, 1e-5f);
}

TEST(PlacementFollows, TheListenerEnabledLastHearsAndNoneMeansSilence) {
  AudioWorld w(AudioBackendKind::Silent);
  engine::AudioListener* a = w.Listener({0, 0, 0});
  engine::AudioListener* b = w.Listener({100, 0, 0});
  engine::AudioSource* s = w.Source(TestClip(5.0), {100, 0, 10});
  s->spatialBlend = 1.0f;
  s->Play();
  w.Frames(1);
  EXPECT_EQ(w.audio->activeListener(), b);
  EXPECT_TRUE(NearVec(s->listenerPosition(), {0, 0, 10}));
  EXPECT_NE(engine::Log::Joined().find("2 audio listeners are enabled"), std::string::npos);

  b->SetEnabled(false);  // back to the first, as a camera switch does
  w.Frames(1);
  EXPECT_EQ(w.audio->activeListener(), a);
  EXPECT_TRUE(NearVec(s->listenerPosition(), {100, 0, 10}));

  a->gameObject().SetActive(false);
  w.Frames(1);
  EXPECT_EQ(w.audio->activeListener(), nullptr);
  EXPECT_EQ(s->audibleGain(), 0.0f);
  EXPECT_TRUE(s->isPlaying()) << "the clock keeps running without ears";
}

TEST(PlacementFollows, MuteSilencesButKeepsTimeAndMasterVolumeReachesTheDevice) {
  AudioWorld w(AudioBackendKind::Silent);
  w.Listener();
  engine::AudioSource* s = w.Source(TestClip(5.0));
  s->mute = true;
  s->Play();
  w.Frames(4, 0.1);
  EXPECT_EQ(s->audibleGain(), 0.0f);
  EXPECT_NEAR(s->time(), 0.3, 1e-6);

  w.audio->SetMasterVolume(1.5f);
  EXPECT_EQ(w.audio->masterVolume(), 1.0f);
  w.audio->SetMasterVolume(0.4f);
  EXPECT_EQ(dynamic_cast<engine::SilentBackend&>(w.audio->backend()).masterGain(), 0.4f);
}

// With only two voices, the most important sources keep them; the rest play on virtually and
// take a voice back, at their current time, when one comes free.
TEST(Voices, PriorityDecidesWhoSounds) {
  AudioWorld w(AudioBackendKind::Silent);
  w.audio->SetBackend(engine::MakeSilentBackend(2));
  w.Listener();
  engine::AudioSource* low = w.Source(TestClip(5.0));
  engine::AudioSource* high = w.Source(TestClip(5.0));
  engine::AudioSource* mid = w.Source(TestClip(5.0));
  low->priority = 200;
  high->priority = 0;
  mid->priority = 128;
  for (auto* s : {low, high, mid}) s->Play();
  w.Frames(3, 0.1);
  EXPECT_TRUE(low->isVirtual());
  EXPECT_FALSE(high->isVirtual());
  EXPECT_FALSE(mid->isVirtual());
  EXPECT_NEAR(low->time(), 0.2, 1e-6) << "a virtual source keeps time";

  high->Stop();
  w.Frames(1, 0.1);
  ASSERT_FALSE(low->isVirtual());
  auto& silent = dynamic_cast<engine::SilentBackend&>(w.audio->backend());
  EXPECT_NEAR(silent.voice(low->voice())->startOffset, 0.3, 1e-6);
}

// A sound placed to the right comes out of the right channel, to the left out of the left, and a
// 2D sound out of both alike: placement reaches OpenAL's mixer.
TEST(OpenALPanning, ChannelsFollowTheDirection) {
  const engine::AudioClipPtr hum = engine::SoundBank::Make("engineOn");
  constexpr double kNoLimit = std::numeric_limits<double>::infinity();
  struct Case {
    glm::vec3 at;
    float blend;
    double minRightOverLeft, maxRightOverLeft;
  };
  const Case cases[] = {
      {{10, 0, 0}, 1.0f, 3.0, kNoLimit}, {{-10, 0, 0}, 1.0f, 0.0, 1.0 / 3.0}, {{10, 0, 0}, 0.0f, 0.95, 1.05}};
  for (const Case& c : cases) {
    const std::vector<float> mix = RenderStereo(hum, 1.0f, 0.5, true, c.at, c.blend);
    ASSERT_FALSE(mix.empty());
    double left = 0, right = 0;
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
      left += mix[i] * mix[i];
      right += mix[i + 1] * mix[i + 1];
    }
    ASSERT_GT(left + right, 1.0) << "nothing was mixed";
    const double ratio = right / std::max(left, 1e-12);
    EXPECT_GE(ratio, c.minRightOverLeft) << "at x " << c.at.x << " blend " << c.blend;
    EXPECT_LE(ratio, c.maxRightOverLeft) << "at x " << c.at.x << " blend " << c.blend;
  }
}

}  // namespace
}  // namespace haulway_test
