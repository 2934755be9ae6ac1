// Sound volumes saved from the sliders, and the result page's counting texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "game/reward_counter_text.h"
#include "game/sound_controller.h"
#include "tests/game/hub_fixture.h"

namespace {

using haulway_test::Hub;

// Checks two things that advance with the frames: the result rows counting to their targets, and
// the sound controller carrying slider values to the audio sources and the preferences. A row is
// set up by writing its fields directly, then its text and its counting flag are read after a
// given number of frames. The sound test builds a second Hub inside the first one's block and
// writes the stored effect volume into it before its controller is added.
struct CounterCase {
  const char* label;
  game::RewardRow row;
  float shown, target;
  int frames;     // at 60 a second
  const char* text;
  bool counting;  // still counting afterwards
};

class RewardCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(RewardCounterTest, CountsToItsTarget) {
  const CounterCase& c = GetParam();
  Hub hub("PlayOne", false);
  engine::GameObject* o = hub.scene->CreateObject("Row");
  // The counter is handed no reference to this text; being on the same object is enough.
  auto* text = o->AddComponent<engine::Text>();
  auto* counter = o->AddComponent<game::RewardCounterText>();
  counter->row = c.row;
  counter->_rewards = c.shown;
  counter->_earnedRewards = c.target;
  // Starts the count; the counter clears it itself once the target is shown.
  counter->_startCounter = true;
  hub.Frames(c.frames);
  EXPECT_EQ(text->text, c.text);
  EXPECT_EQ(counter->_startCounter, c.counting);
}

// Ten frames of 150 give 1500, and 4500 needs 30 such steps, so 31 frames see the count finished.
// A total above its target drops to it in one frame, the other rows tested show theirs at once,
// and damage loses its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Rows, RewardCounterTest,
    ::testing::Values(
        // 9000 a second cut to whole numbers per frame: 150 a frame at 60 frames a second.
        CounterCase{"TotalCounting", game::RewardRow::Total, 0, 4500, 10, "1500", true},
        CounterCase{"TotalInHalfASecond", game::RewardRow::Total, 0, 4500, 31, "4500", false},
        CounterCase{"TargetBelowSnaps", game::RewardRow::Total, 900, 300, 1, "300", false},
        CounterCase{"RowsJump", game::RewardRow::TimeBonus, 0, 750, 1, "750", false},
        CounterCase{"DamageUnsigned", game::RewardRow::GoodsDamage, 0, -120, 1, "120", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SoundController, SlidersSetTheVolumesAndTheStoreKeepsThem) {
  // Declared outside the block so the saved value can be checked after both Hubs are gone.
  float stored = 0.0f;
  {
    Hub hub("garage", false);
    hub.gc->EffectSlider =
        engine::Ref<engine::Slider>(hub.scene->CreateObject("Effect")->AddComponent<engine::Slider>());
    hub.gc->MusicSlider = engine::Ref<engine::Slider>(hub.scene->CreateObject("Music")->AddComponent<engine::Slider>());
    engine::GameObject* s = hub.scene->CreateObject("Sound");
    auto* horn = hub.scene->CreateObject("Horn")->AddComponent<engine::AudioSource>();
    auto* music = hub.scene->CreateObject("BG")->AddComponent<engine::AudioSource>();
    auto* sound = s->AddComponent<game::SoundController>();
    sound->Horn = engine::Ref<engine::AudioSource>(horn);
    sound->BGMusic = engine::Ref<engine::AudioSource>(music);
    hub.Frames(2);
    // Nothing stored yet: both sliders start at full volume.
    EXPECT_FLOAT_EQ(hub.gc->EffectSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(hub.gc->MusicSlider->value, 1.0f);
    // Two different values, so a slider wired to the wrong source or key would show.
    hub.gc->EffectSlider->SetValue(0.3f);
    hub.gc->MusicSlider->SetValue(0.6f);
    hub.Frames(3);
    EXPECT_FLOAT_EQ(horn->volume, 0.3f);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    // The fallback −1 would reveal a key that was never written.
    EXPECT_FLOAT_EQ(hub.rt.prefs().GetFloat("lastEffectValue", -1), 0.3f);
    stored = hub.rt.prefs().GetFloat("lastMusicValue", -1);
    // The next scene's sliders come back where they were left.
    Hub next("garage", false);
    next.rt.prefs().SetFloat("lastEffectValue", 0.3f);
    next.gc->EffectSlider =
        engine::Ref<engine::Slider>(next.scene->CreateObject("Effect")->AddComponent<engine::Slider>());
    // This controller gets neither Horn nor BGMusic here, so it must restore the slider without
    // them.
    next.scene->CreateObject("Sound")->AddComponent<game::SoundController>();
    next.Frames(1);
    EXPECT_FLOAT_EQ(next.gc->EffectSlider->value, 0.3f);
  }
  EXPECT_FLOAT_EQ(stored, 0.6f);
}

}  // namespace
