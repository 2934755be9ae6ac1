// The engine's timed start, stalling, the clutch and the gearbox: one full-throttle run of the
// 10 t truck from rest to its top speed, watched by several tests, and short cases around it.
#include <algorithm>
#include <map>

#include "engine/math/animation_curve.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;

struct ShiftSeen {
  double start = 0, end = -1;
  int from = 0, to = 0;
  float speedAtStart = 0;
};

// Full gas from a standstill for 110 s on the long straight (the truck starts at z = −1900).
struct ThrottleRun {
  double startAt = -1;  // the truck's first frame
  double engineOnAt = -1;
  double firstMoveAt = -1;  // forward displacement over 1 mm
  std::vector<ShiftSeen> shifts;
  std::vector<std::pair<float, float>> lockBySpeed;  // (speed, steerAngle) each step
  float topSpeed = 0;
  float speedTenSecondsBeforeEnd = 0, speedAtEnd = 0;
  int finalGear = 0;
  int shiftSoundsMade = 0, shiftSoundsLeft = 0;
  float maxClutchWhileNotShiftingAboveFirst = 0;
  game::VehicleParameters params;  // the truck's
};

ThrottleRun FullThrottle() {
  ThrottleRun r;
  VehicleWorld w;
  VehicleController* v = w.Truck({0, 0, -1900});
  v->gasInput = 1.0f;
  r.params = v->settings;
  const glm::vec3 start = v->transform().position();
  std::map<const engine::GameObject*, bool> shiftSounds;
  const double duration = 110.0;
  w.Run(duration, [&] {
    const double t = w.Now();
    if (r.startAt < 0) r.startAt = t;  // the truck's first frame: its Start begins the engine start
    if (v->engineRunning && r.engineOnAt < 0) r.engineOnAt = t;
    if (r.firstMoveAt < 0 && glm::dot(Body(*v).position() - start, v->transform().forward()) > 0.001f)
      r.firstMoveAt = t;
    if (v->changingGear && (r.shifts.empty() || r.shifts.back().end >= 0))
      r.shifts.push_back({t, -1, v->currentGear, 0, v->speed});
    if (!v->changingGear && !r.shifts.empty() && r.shifts.back().end < 0) {
      r.shifts.back().end = t;
      r.shifts.back().to = v->currentGear;
    }
    if (!v->changingGear && v->speed > v->settings.gearSpeed[0] + 5 && t - (r.shifts.empty() ? 0 : r.shifts.back().end) > 0.5)
      r.maxClutchWhileNotShiftingAboveFirst = std::max(r.maxClutchWhileNotShiftingAboveFirst, v->clutchInput);
    r.lockBySpeed.emplace_back(v->speed, v->steerAngle);
    r.topSpeed = std::max(r.topSpeed, v->speed);
    if (std::abs(t - r.startAt - (duration - 10.0)) < 0.5 * kStep) r.speedTenSecondsBeforeEnd = v->speed;
    for (const auto& c : v->gameObject().children())
      if (c->name() == "Gear Shifting AudioSource" && !c->destroyed()) shiftSounds[c.get()] = true;
  });
  r.speedAtEnd = v->speed;
  r.finalGear = v->currentGear;
  r.shiftSoundsMade = static_cast<int>(shiftSounds.size());
  r.shiftSoundsLeft = CountChildren(v->gameObject(), "Gear Shifting AudioSource");
  return r;
}

// One run, several checks: running it again for each would cost more than all of them.
TEST(FullThrottle, FromRestTheTruckStartsShiftsUpOneGearAtATimeAndTopsOutBelowMaxspeed) {
  const ThrottleRun r = FullThrottle();
  const game::VehicleParameters& p = r.params;
  {
    SCOPED_TRACE("the engine starts in 1 s, and only then the truck moves");
    ASSERT_GE(r.engineOnAt, 0);
    EXPECT_NEAR(r.engineOnAt - r.startAt, 1.0, 1.5 * kStep);
    ASSERT_GE(r.firstMoveAt, 0);
    EXPECT_GT(r.firstMoveAt, r.engineOnAt);
    EXPECT_LT(r.firstMoveAt, r.engineOnAt + 1.0);
  }
  {
    SCOPED_TRACE("shifts: one gear up at a time, at gearSpeed × 1.1, taking 0.5 s");
    ASSERT_EQ(static_cast<int>(r.shifts.size()), p.totalGears - 1);
    for (std::size_t i = 0; i < r.shifts.size(); ++i) {
      const ShiftSeen& s = r.shifts[i];
      SCOPED_TRACE(testing::Message() << "shift " << i);
      EXPECT_EQ(s.from, static_cast<int>(i));
      EXPECT_EQ(s.to, s.from + 1);
      const float threshold = p.gearSpeed[static_cast<std::size_t>(s.from)] * 1.1f;
      EXPECT_GE(s.speedAtStart, threshold);
      EXPECT_LT(s.speedAtStart, threshold + 0.5f);  // less than a frame's gain late
      EXPECT_NEAR(s.end - s.start, 0.5, 1.5 * kStep);
      if (i > 0) {
        EXPECT_GT(s.start, r.shifts[i - 1].end - 0.5 * kStep);
      }
    }
    EXPECT_EQ(r.finalGear, p.totalGears - 1);
    // Between shifts, above first gear's speed, the clutch is closed again.
    EXPECT_LT(r.maxClutchWhileNotShiftingAboveFirst, 0.01f);
    // Each shift played one shift sound, which went when it ended.
    EXPECT_EQ(r.shiftSoundsMade, static_cast<int>(r.shifts.size()));
    EXPECT_EQ(r.shiftSoundsLeft, 0);
  }
  {
    SCOPED_TRACE("top speed");
    EXPECT_LT(r.topSpeed, p.maxspeed);
    EXPECT_GT(r.topSpeed, p.gearSpeed.back());
    EXPECT_LT(r.speedAtEnd - r.speedTenSecondsBeforeEnd, 1.0f);  // no longer gaining
  }
  {
    SCOPED_TRACE("the steering lock narrows with speed");
    std::vector<std::pair<float, float>> lock = r.lockBySpeed;
    std::sort(lock.begin(), lock.end());
    ASSERT_GT(lock.size(), 100u);
    EXPECT_FLOAT_EQ(lock.front().second, p.steerAngle);  // at rest: the low-speed lock
    int widening = 0, overHighSpeedLock = 0;
    for (std::size_t i = 1; i < lock.size(); ++i) widening += lock[i].second > lock[i - 1].second + 1e-4f;
    for (const auto& [speed, angle] : lock)
      overHighSpeedLock += speed >= p.highspeedsteerAngleAtspeed && angle > p.highspeedsteerAngle;
    EXPECT_EQ(widening, 0);
    EXPECT_EQ(overHighSpeedLock, 0);
  }
}

TEST(TopSpeed, AboveMaxspeedNoWheelIsDrivenSoTheTruckCoastsBackUnder) {
  VehicleWorld w;
  VehicleController* v = w.Truck({0, 0, -1900}, {}, [](VehicleController& t) {
    t.settings.maxspeed = 30.0f;
    // Torque at every speed, so that only the limit stops the truck.
    for (auto& curve : t.settings.engineTorqueCurve) curve = engine::AnimationCurve::Constant(0.0f, 2.0f, 0.6f);
  });
  w.Run(1.1);
  v->gasInput = 1.0f;
  int over = 0, drivenOver = 0;
  float fastest = 0;
  w.Run(40.0, [&] {
    fastest = std::max(fastest, v->speed);
    if (v->speed <= v->settings.maxspeed) return;
    ++over;
    for (const auto& wc : v->allWheelColliders) drivenOver += wc->motorTorque != 0.0f;
  });
  EXPECT_GT(over, 0);
  EXPECT_EQ(drivenOver, 0);
  EXPECT_LT(fastest, v->settings.maxspeed + 0.5f);
  EXPECT_GT(v->speed, v->settings.maxspeed - 2.0f);
}

// ---- the clutch at rest ----

TEST(Clutch, AtRestTheGasPedalClosesItOnlyToAQuarter) {
  for (float gas : {0.0f, 0.4f, 1.0f}) {
    VehicleWorld w;
    // The engine stays off, so the truck stays where it is.
    VehicleController* v = w.Truck({}, {}, [](VehicleController& c) { c.settings.runEngineAtAwake = false; });
    v->gasInput = gas;
    w.Frames(10);
    EXPECT_NEAR(v->clutchInput, 1.0f - 0.75f * gas, 1e-4f) << "gas " << gas;
    EXPECT_LT(v->speed, 0.01f);
  }
}

// ---- starting and stalling ----

TEST(EngineStart, KillAndStartRequestsDuringTheStartAreIgnored) {
  VehicleWorld w;
  VehicleController* v = w.Truck();
  w.Frames(1);  // Start ran: the start routine is on
  EXPECT_TRUE(v->engineStarting);
  EXPECT_FALSE(v->engineRunning);
  EXPECT_EQ(CountChildren(v->gameObject(), "Engine Start AudioSource"), 1);
  w.Run(0.5);
  v->KillOrStartEngine();
  v->KillOrStartEngine();
  EXPECT_TRUE(v->engineStarting);
  EXPECT_EQ(CountChildren(v->gameObject(), "Engine Start AudioSource"), 1);
  w.Run(0.52);
  EXPECT_TRUE(v->engineRunning);
  EXPECT_TRUE(v->engineStarting);  // the stall check is still held off
  w.Run(1.0);
  EXPECT_FALSE(v->engineStarting);
  EXPECT_TRUE(v->engineRunning);  // idling above half idle: no stall
  EXPECT_GT(v->engineRPM, v->settings.minEngineRPM * 0.5f);
  v->KillOrStartEngine();
  EXPECT_FALSE(v->engineRunning);
}

TEST(EngineStart, AnEngineSwitchedOnDirectlyAtZeroRevolutionsStallsUnlessStallingIsOff) {
  for (bool canStall : {true, false}) {
    VehicleWorld w;
    VehicleController* v = w.Truck({}, {}, [&](VehicleController& c) {
      c.settings.runEngineAtAwake = false;
      c.settings.canEngineStall = canStall;
    });
    w.Frames(5);
    ASSERT_FALSE(v->engineRunning);
    v->engineRunning = true;  // as the job launcher does
    w.Frames(1);
    EXPECT_EQ(v->engineRunning, !canStall) << "canEngineStall " << canStall;
    w.Run(3.0);
    EXPECT_EQ(v->engineRunning, !canStall) << "canEngineStall " << canStall;
    if (!canStall) {
      EXPECT_GT(v->engineRPM, v->settings.minEngineRPM * 0.9f);
    }
  }
}

// ---- manual gearbox ----

TEST(ManualGearbox, TheShiftButtonsShiftOneGearAndNotDuringAShift) {
  VehicleWorld w;
  VehicleController* v = w.Truck({}, {}, [](VehicleController& c) { c.settings.automaticGear = false; });
  const auto press = [&](const char* key) {
    w.input->InjectKey(key, true);
    w.Frames(1);
    w.input->InjectKey(key, false);
    w.Frames(1);
  };
  w.Frames(2);
  press("Left Shift");  // KDRShiftUp
  EXPECT_TRUE(v->changingGear);
  press("Left Ctrl");  // KDRShiftDown, while the up-shift runs: ignored
  w.Run(0.5);
  EXPECT_FALSE(v->changingGear);
  EXPECT_EQ(v->currentGear, 1);
  w.Run(0.5);
  EXPECT_EQ(v->currentGear, 1);
  press("Left Ctrl");
  w.Run(0.6);
  EXPECT_EQ(v->currentGear, 0);
  press("Left Ctrl");  // already in first gear
  EXPECT_FALSE(v->changingGear);
  EXPECT_EQ(v->currentGear, 0);
}

}  // namespace
}  // namespace haulway_test
