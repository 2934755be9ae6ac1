// The drive monitoring's rules: fines by speed over an episode, the distance text, the damage
// charge, gold changed against the stored value, fuel burn and the empty tank, the indicators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/hub_fixture.h"
#include "vehicle/indicator_lamps.h"

namespace {

using haulway_test::Hub;

// ---- speeding: a run of speeds, one per frame, and the fines taken ----

struct FineRun {
  const char* label;
  std::vector<float> speeds;
  std::vector<int> fines;  // per frame
};

class SpeedFineTest : public ::testing::TestWithParam<FineRun> {};

TEST_P(SpeedFineTest, FinesOncePerEpisodeAndTier) {
  const FineRun& run = GetParam();
  bool fifty = false, eighty = false, panel = false;
  std::vector<int> fines;
  for (float v : run.speeds) {
    const game::SpeedFineStep s = game::SpeedFineFor(v, fifty, eighty, panel);
    fines.push_back(s.fine);
    fifty = s.fifty;
    eighty = s.eighty;
    panel = s.showPanel;
  }
  EXPECT_EQ(fines, run.fines);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedFineTest,
    ::testing::Values(FineRun{"AtTheLimit", {100.0f, 100.0f}, {0, 0}},
                      FineRun{"JustOver", {100.1f, 105.0f, 108.0f}, {100, 0, 0}},
                      FineRun{"AgainAfterSlowingDown", {101.0f, 99.0f, 101.0f}, {100, 0, 100}},
                      FineRun{"HighTierFirst", {111.0f, 115.0f, 105.0f}, {500, 0, 0}},
                      FineRun{"HighTierOnTopOfLow", {105.0f, 111.0f, 120.0f, 105.0f}, {100, 500, 0, 0}},
                      FineRun{"NewEpisodeAfterHighTier", {120.0f, 100.0f, 104.0f}, {500, 0, 100}},
                      FineRun{"AtTheHighLimit", {110.0f, 110.0f}, {100, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the distance text ----

struct DistanceCase {
  float units;
  float figure;
  const char* unit;
};

class DistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceTest, FourMetresAUnitBelow250AndAKmPer250Above) {
  const DistanceCase& c = GetParam();
  const game::DistanceFigure d = game::DistanceFor(c.units);
  EXPECT_FLOAT_EQ(d.figure, c.figure) << c.units;
  EXPECT_STREQ(d.unit, c.unit) << c.units;
}

INSTANTIATE_TEST_SUITE_P(Across250, DistanceTest,
                         ::testing::Values(DistanceCase{0.9f, 0.0f, " m"}, DistanceCase{10.5f, 40.0f, " m"},
                                           DistanceCase{249.0f, 996.0f, " m"}, DistanceCase{249.9f, 996.0f, " m"},
                                           DistanceCase{250.0f, 1.0f, " km"}, DistanceCase{1000.0f, 4.0f, " km"},
                                           DistanceCase{1999.0f, 7.996f, " km"}));

// ---- the damage charge, by truck (bar maximum 100 + 20 × truck) and bar value ----

struct DamageCase {
  float pay;
  int truck;
  float bar;  // < 0: the truck's full bar
  float charge;
};

class DamageFineTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageFineTest, ChargesTheLostQualityAndNeverPaysOut) {
  const DamageCase& c = GetParam();
  const float bar = c.bar < 0.0f ? 100.0f + 20.0f * static_cast<float>(c.truck) : c.bar;
  EXPECT_FLOAT_EQ(game::DamageFineFor(c.pay, bar), c.charge);
}

INSTANTIATE_TEST_SUITE_P(ByTruckAndBar, DamageFineTest,
                         ::testing::Values(DamageCase{1000, 0, 75, 250}, DamageCase{1000, 0, -1, 0},
                                           DamageCase{1000, 0, 0, 1000}, DamageCase{1000, 2, -1, 0},
                                           DamageCase{1000, 4, -1, 0}, DamageCase{1000, 4, 110, 0},
                                           DamageCase{800, 3, 60, 320}));

// ---- fines in the scene: the gold is read fresh and never goes below 0 ----

struct GoldCase {
  const char* label;
  int storedAtStart;
  int storedBeforeFine;  // changed behind the controller's back
  int afterFine;
};

class FineGoldTest : public ::testing::TestWithParam<GoldCase> {};

TEST_P(FineGoldTest, TakesTheFineFromTheStoredGold) {
  const GoldCase& c = GetParam();
  Hub hub;
  hub.rt.prefs().SetInt("MyMoney", c.storedAtStart);
  hub.Frames(1);
  hub.gc->GetGold();
  hub.rt.prefs().SetInt("MyMoney", c.storedBeforeFine);
  hub.gc->MissionActive = true;
  hub.gc->FuelSlider->maxValue = 1000.0f;
  // The controller copies the vehicle's speed; without a vehicle controller it keeps this one.
  hub.gc->speed = 130.0f;
  hub.Frames(3);
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney", -1), c.afterFine);
  EXPECT_EQ(hub.gc->Gold, c.afterFine);
  EXPECT_EQ(hub.gc->GoldText->text, std::to_string(c.afterFine));
  EXPECT_TRUE(hub.Shown(hub.gc->FinePanel));
  EXPECT_EQ(hub.gc->SpeedFineText->text, "常规限速 = 110 KMPH\n总罚款 = 500");
}

INSTANTIATE_TEST_SUITE_P(Stores, FineGoldTest,
                         ::testing::Values(GoldCase{"Unchanged", 1000, 1000, 500},
                                           GoldCase{"PaidMeanwhile", 1000, 3000, 2500},
                                           GoldCase{"SpentMeanwhile", 1000, 600, 100},
                                           GoldCase{"NotEnough", 200, 60, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DriveMonitoring, NoFineWithoutAJobAndTheSpeedTextRoundsHalfToEven) {
  Hub hub;
  hub.Frames(1);
  const struct {
    float speed;
    const char* text;
  } cases[] = {{42.5f, "42 Km/h"}, {43.5f, "44 Km/h"}, {150.0f, "150 Km/h"}};
  for (const auto& c : cases) {
    hub.gc->speed = c.speed;
    hub.Frames(1);
    EXPECT_EQ(hub.gc->SpeedText->text, c.text);
  }
  EXPECT_FALSE(hub.rt.prefs().HasKey("MyMoney") && hub.rt.prefs().GetInt("MyMoney", 0) != 200);
  EXPECT_FALSE(hub.gc->SpeedLimitFifty || hub.gc->SpeedLimitEighty);
}

TEST(DriveMonitoring, AnEmptyTankStopsTheGameAndHalfATankResumesIt) {
  Hub hub;
  hub.Frames(1);
  hub.gc->MissionActive = true;
  hub.gc->FuelSlider->maxValue = 2.0f;
  hub.gc->FullFuel();
  hub.Seconds(1.5);
  EXPECT_FALSE(hub.Shown(hub.gc->FuelPanel));
  EXPECT_FLOAT_EQ(hub.TimeScale(), 1.0f);
  hub.Seconds(1.0);
  EXPECT_TRUE(hub.Shown(hub.gc->FuelPanel));
  EXPECT_FLOAT_EQ(hub.TimeScale(), 0.0f);
  EXPECT_FLOAT_EQ(hub.gc->FuelSlider->value, 2.0f);
  hub.gc->PanelSettings(22);
  EXPECT_FLOAT_EQ(hub.TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(hub.gc->FuelSlider->value, 1.0f);  // half the tank back, as fuel used
  EXPECT_TRUE(hub.Shown(hub.gc->PlayPanel));
  hub.Frames(1);
  EXPECT_FALSE(hub.Shown(hub.gc->FuelPanel));
  // Half a tank on a nearly full one gives a full tank, not a negative fuel use.
  hub.gc->FuelSlider->SetValue(0.3f);
  hub.gc->PanelSettings(22);
  EXPECT_FLOAT_EQ(hub.gc->FuelSlider->value, 0.0f);
}

TEST(DriveMonitoring, CargoBarAtZeroStopsTheGame) {
  Hub hub;
  hub.Frames(1);
  hub.gc->MissionActive = true;
  hub.gc->FuelSlider->maxValue = 100.0f;
  hub.Frames(1);
  EXPECT_FALSE(hub.Shown(hub.gc->GoodsPanel));
  hub.gc->GoodsDamageSlider->SetValue(0.0f);
  hub.Frames(1);
  EXPECT_TRUE(hub.Shown(hub.gc->GoodsPanel));
  EXPECT_FLOAT_EQ(hub.TimeScale(), 0.0f);
}

// ---- indicators: lamps blink in 0.5 s phases and stop at the next off-phase ----

struct Blink {
  Hub hub;
  game::IndicatorLamps* lamps = nullptr;
  engine::GameObject *left = nullptr, *right = nullptr;
  Blink() {
    left = hub.scene->CreateObject("LampL");
    right = hub.scene->CreateObject("LampR");
    lamps = hub.player->AddComponent<game::IndicatorLamps>();
    lamps->LightLeft.emplace_back(left);
    lamps->LightRight.emplace_back(right);
    left->SetActive(false);
    right->SetActive(false);
    hub.Frames(1);
  }
  static constexpr double kDt = 1.0 / 80.0;  // quarter seconds in whole frames
  // Presses a button, then moves an eighth of a second on, so that no sample below falls on
  // a phase change.
  template <class Fn>
  void Press(Fn fn) {
    fn();
    hub.Seconds(0.125, kDt);
  }
  // Which lamps are lit at each quarter second from now: L, R, B(oth) or '.'.
  std::string Trace(int quarters) {
    std::string out;
    for (int i = 0; i < quarters; ++i) {
      hub.Seconds(0.25, kDt);
      out += left->activeSelf() ? (right->activeSelf() ? 'B' : 'L') : (right->activeSelf() ? 'R' : '.');
    }
    return out;
  }
};

TEST(Indicators, LeftBlinksInHalfSecondPhasesAndStopsWhenSwitchedOff) {
  Blink b;
  b.Press([&] { b.hub.gc->TurnLeft(); });
  EXPECT_EQ(b.Trace(7), ".LL..LL");
  EXPECT_TRUE(b.hub.gc->LeftIn->activeSelf());
  b.Press([&] { b.hub.gc->TurnLeft(); });  // off while lit: the phase ends, no more
  EXPECT_EQ(b.Trace(6), "......");
  EXPECT_FALSE(b.hub.gc->LeftIn->activeSelf());
}

TEST(Indicators, LeftDuringHazardSwitchesAllOffAfterOneMoreBlink) {
  Blink b;
  b.Press([&] { b.hub.gc->TurnBothOn(); });
  EXPECT_TRUE(b.hub.gc->turnLeftOn && b.hub.gc->turnRightOn);
  EXPECT_TRUE(b.hub.Shown(b.hub.gc->turnBothLightOn));
  EXPECT_EQ(b.Trace(3), ".BB");
  b.hub.Seconds(0.25, Blink::kDt);  // into the off-phase: the running cycle has checked its flag
  b.hub.gc->TurnLeft();
  EXPECT_FALSE(b.hub.gc->turnLeftOn || b.hub.gc->turnRightOn || b.hub.gc->turnBothOn);
  EXPECT_FALSE(b.hub.Shown(b.hub.gc->turnBothLightOn));
  EXPECT_EQ(b.Trace(8), ".BB.....");
}

TEST(Indicators, LeftWhileRightBlinksHandsOverAtTheRightsOffPhase) {
  Blink b;
  b.Press([&] { b.hub.gc->TurnRight(); });
  EXPECT_EQ(b.Trace(2), ".R");
  b.hub.Seconds(0.125, Blink::kDt);  // the left cycle's phases fall between the samples too
  b.Press([&] { b.hub.gc->TurnLeft(); });
  EXPECT_TRUE(b.right->activeSelf());
  EXPECT_EQ(b.Trace(8), ".LL..LL.");
}

// ---- buttons that mirror the vehicle ----

TEST(DrivingAids, GearSignAndHandbrakeToggle) {
  Hub hub;
  hub.Frames(1);
  hub.gc->GoOn();
  hub.gc->GearChange();
  EXPECT_TRUE(hub.Shown(hub.gc->GBI));
  EXPECT_FALSE(hub.Shown(hub.gc->GFI));
  EXPECT_FALSE(hub.gc->GearUp);
  hub.gc->GearChange();
  EXPECT_TRUE(hub.Shown(hub.gc->GFI));
  EXPECT_TRUE(hub.gc->GearUp);
  // The handbrake starts released: its button shown, its "on" image hidden.
  EXPECT_FALSE(hub.Shown(hub.gc->HandBrake_UI));
  hub.gc->HandBreackButton();
  EXPECT_TRUE(hub.Shown(hub.gc->HandBrake_UI));
  hub.gc->HandBreackButton();
  EXPECT_FALSE(hub.Shown(hub.gc->HandBrake_UI));
}

}  // namespace
