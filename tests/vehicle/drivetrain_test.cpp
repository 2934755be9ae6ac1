// The drivetrain's formulas on their own, as tables of cases worked out by hand.
#include "vehicle/drivetrain.h"

#include <gtest/gtest.h>

namespace haulway_test {
namespace {

namespace dt = game::drivetrain;

TEST(Drivetrain, SpeedUnitIsThreeTimesMetresPerSecond) {
  EXPECT_FLOAT_EQ(dt::SpeedUnits(10.0f), 30.0f);
  EXPECT_FLOAT_EQ(dt::MetresPerSecond(30.0f), 10.0f);
  EXPECT_FLOAT_EQ(dt::SpeedUnits(dt::MetresPerSecond(47.0f)), 47.0f);
}

TEST(Drivetrain, SteerLockNarrowsWithSpeed) {
  // low 40, high 6 at 80, top speed 100.
  const struct {
    float speed, lock;
  } cases[] = {
      {0.0f, 40.0f},                  // at rest the low-speed lock (the ×1.1 clamps to 1)
      {10.0f, 40.0f - 34.0f / 8.0f},  // one eighth of the way, still under 90 % of top speed
      {80.0f, 6.0f * 0.3f},           // the high-speed lock, times 1 − 0.8 + 0.1
      {100.0f, 6.0f * 0.1f},
      {120.0f, 0.0f},  // past the top speed no lock at all
  };
  for (const auto& c : cases) EXPECT_NEAR(dt::SteerLock(40.0f, 6.0f, 80.0f, 100.0f, c.speed), c.lock, 1e-4f) << c.speed;
}

TEST(Drivetrain, WheelSpeedIsTheFrontPairsMeanRimSpeed) {
  EXPECT_FLOAT_EQ(dt::WheelSpeed(100.0f, 0.5f, 100.0f, 0.5f), 50.0f / 3.25f);
  EXPECT_FLOAT_EQ(dt::WheelSpeed(-100.0f, 0.5f, -100.0f, 0.5f), 50.0f / 3.25f);  // backwards too
  EXPECT_FLOAT_EQ(dt::WheelSpeed(100.0f, 0.5f, -100.0f, 0.5f), 0.0f);
}

TEST(Drivetrain, TargetRevolutionsFollowTheWheelsOrThePedal) {
  // idle 1000, top 8000; first gear full at 40.
  const struct {
    int gear;
    float wheel, clutch, pedal, rpm;
  } cases[] = {
      {0, 0.0f, 0.0f, 0.0f, 0.0f},      // engaged at rest: the wheels hold it down to 0
      {0, 50.0f, 0.0f, 0.0f, 8000.0f},  // at 1.25 × gear speed: held at the top
      {0, 25.0f, 0.0f, 0.0f, 4500.0f},  // halfway: lerp(−1000, 8000, 0.5) + 1000
      {1, 0.0f, 0.0f, 0.0f, 0.0f},      // a higher gear pulls lower still, clamped at 0
      {0, 0.0f, 1.0f, 0.5f, 4000.0f},   // disengaged: the pedal alone
      {0, 0.0f, 1.0f, 0.0f, 1000.0f},   // disengaged and idle
      {0, 25.0f, 0.5f, 1.0f, 6250.0f},  // half each way: 4500 / 2 + 8000 / 2
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(dt::TargetRPM(1000.0f, 8000.0f, c.gear, 40.0f, c.wheel, c.clutch, c.pedal), c.rpm)
        << "gear " << c.gear << " wheel " << c.wheel << " clutch " << c.clutch << " pedal " << c.pedal;
}

TEST(Drivetrain, ClutchClosesAboveFirstGearOpensForShiftsAndHandbrakeSlipsAtRest) {
  const struct {
    const char* what;
    float clutch, speed;
    bool changing, handbrake;
    float wheel, pedal, dt, expected;
  } cases[] = {
      {"driving: closes at rate 10", 1.0f, 50.0f, false, false, 0.0f, 1.0f, 0.05f, 0.5f},
      {"shifting: opens", 0.0f, 50.0f, true, false, 0.0f, 1.0f, 0.05f, 0.5f},
      {"handbrake below first gear: opens", 0.0f, 10.0f, false, true, 0.0f, 1.0f, 0.05f, 0.5f},
      {"at rest, full pedal: a quarter slip", 1.0f, 0.0f, false, false, 0.0f, 1.0f, 1.0f, 0.25f},
      {"at rest, no pedal: open", 0.0f, 0.0f, false, false, 0.0f, 0.0f, 1.0f, 1.0f},
      {"wheels at first gear's speed, full pedal: closed", 1.0f, 0.0f, false, false, 40.0f, 1.0f, 1.0f, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(dt::Clutch(c.clutch, c.speed, 40.0f, c.changing, c.handbrake, c.wheel, c.pedal, c.dt), c.expected)
        << c.what;
}

TEST(Drivetrain, DifferentialSharesFavourTheFasterWheel) {
  const struct {
    float left, right, shareLeft, shareRight, difference;
  } cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f, 0.0f},       // both still
      {100.0f, 100.0f, 1.0f, 1.0f, 0.0f},   // equal: (200 + 5) / 200 clamps to 1
      {-100.0f, 100.0f, 1.0f, 1.0f, 0.0f},  // only magnitudes count
      {100.0f, 140.0f, 205.0f / 240.0f, 1.0f, 40.0f},
      {200.0f, 100.0f, 1.0f, 255.0f / 300.0f, -50.0f},  // the difference is held within ±50
  };
  for (const auto& c : cases) {
    const dt::DifferentialShares s = dt::Differential(c.left, c.right);
    EXPECT_FLOAT_EQ(s.left, c.shareLeft) << c.left << " / " << c.right;
    EXPECT_FLOAT_EQ(s.right, c.shareRight) << c.left << " / " << c.right;
    EXPECT_FLOAT_EQ(s.difference, c.difference) << c.left << " / " << c.right;
  }
}

}  // namespace
}  // namespace haulway_test
