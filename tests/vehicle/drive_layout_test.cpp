// Where the torque goes (front, rear, all four, extra rear wheels), the differential, steering
// and the anti-roll bars.
#include <cmath>

#include "engine/math/rotation.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;
using game::WheelType;

// Drives a simulated truck to check how torque is shared between the wheels, how the differential
// and anti-roll bars act in a turn, how the centre of mass and body model move, and which wheels
// steer. The torque table reads the wheel colliders of a truck at rest, one fresh world per row.
// The turn tests compare whole runs of SteadyTurn that differ in one setting, with the ordinary
// run shared between them through OrdinaryTurn.
struct LayoutCase {
  WheelType drive;
  bool extraDriven;
  bool useDifferential;
  // Shares of engineTorque: front-left, front-right, rear-left, rear-right, each extra wheel.
  float fl, fr, rl, rr, extra;
};

// Shares are per wheel and need not add up to 1: with two driven wheels each gets the full torque,
// with four each gets half. Extra wheels follow their own switch, whichever axle is driven.
TEST(DriveLayout, EachDrivenWheelGetsItsShareOfTheEngineTorque) {
  const LayoutCase cases[] = {
      {WheelType::FWD, true, true, 1, 1, 0, 0, 1},
      {WheelType::RWD, true, true, 0, 0, 1, 1, 1},
      {WheelType::AWD, true, true, 0.5f, 0.5f, 0.5f, 0.5f, 1},
      {WheelType::RWD, false, true, 0, 0, 1, 1, 0},
      {WheelType::AWD, false, false, 0.5f, 0.5f, 0.5f, 0.5f, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "drive " << static_cast<int>(c.drive) << " extra " << c.extraDriven
                                    << " differential " << c.useDifferential);
    VehicleWorld w;
    VehicleController* v = w.Truck({}, {}, [&](VehicleController& t) {
      t.settings._wheelTypeChoise = c.drive;
      t.settings.applyEngineTorqueToExtraRearWheelColliders = c.extraDriven;
      t.settings.useDifferential = c.useDifferential;
      // The engine is switched on by hand below, and one switched on at zero revolutions would
      // stall at once if stalling were allowed.
      t.settings.runEngineAtAwake = false;
      t.settings.canEngineStall = false;
    });
    w.Frames(2);
    v->engineRunning = true;
    v->gasInput = 1.0f;
    w.Frames(2);  // the first step with gas sets the differential's ratios (1 at rest)
    // Read before the last frame because that frame's torque is computed with the clutch as it
    // stood beforehand; reading it afterwards could give a newer value. With a clutch of 0.25, a
    // rear-driven wheel gets 0.75 of engineTorque and an AWD wheel 0.375.
    const float clutch = v->clutchInput;
    w.Frames(1);
    EXPECT_EQ(v->differentialRatioLeft, 1.0f);
    EXPECT_EQ(v->differentialRatioRight, 1.0f);
    // At rest: full throttle, first gear's curve at 0 (1), the clutch slipping.
    const float full = v->settings.engineTorque * (1.0f - clutch);
    EXPECT_NEAR(v->FrontLeftWheelCollider->motorTorque, c.fl * full, 1e-2f);
    EXPECT_NEAR(v->FrontRightWheelCollider->motorTorque, c.fr * full, 1e-2f);
    EXPECT_NEAR(v->RearLeftWheelCollider->motorTorque, c.rl * full, 1e-2f);
    EXPECT_NEAR(v->RearRightWheelCollider->motorTorque, c.rr * full, 1e-2f);
    for (const auto& e : v->ExtraRearWheelsCollider) EXPECT_NEAR(e->motorTorque, c.extra * full, 1e-2f);
  }
}

// A steady right turn at about 25 on full throttle in second gear's range.
struct Turn {
  float roll = 0;  // degrees, body lean at the end
  float ratioInner = 0, ratioOuter = 0;
  float innerRpm = 0, outerRpm = 0;
};

Turn SteadyTurn(float antiRoll, bool useDifferential) {
  VehicleWorld w;
  VehicleController* v = w.Truck({0, 0, -1000}, {}, [&](VehicleController& t) {
    t.settings.antiRoll = antiRoll;
    t.settings.useDifferential = useDifferential;
  });
  // The engine takes 1 s to start, so gas given earlier would shorten the time spent accelerating.
  w.Run(1.1);
  v->gasInput = 1.0f;
  w.Run(8.0);
  v->gasInput = 0.5f;
  v->steerInput = 0.5f;
  w.Run(8.0);
  Turn t;
  // The height of the body's right-hand axis is the sine of its lean: 0.0175 is about 1 degree.
  // The clamp keeps rounding just past 1 from making asin return NaN.
  const glm::vec3 right = Body(*v).rotation() * engine::kRight;
  t.roll = std::asin(glm::clamp(right.y, -1.0f, 1.0f)) * engine::kRad2Deg;  // > 0: leaning out of the turn
  // Positive steering turns right, which makes the right wheels the inner ones.
  t.ratioInner = v->differentialRatioRight;
  t.ratioOuter = v->differentialRatioLeft;
  t.innerRpm = v->RearRightWheelCollider->rpm();
  t.outerRpm = v->RearLeftWheelCollider->rpm();
  return t;
}

// The truck as its data has it.
const Turn& OrdinaryTurn() {
  // A function-local static, so the long simulation runs once however many tests ask for it.
  static const Turn turn = SteadyTurn(30000.0f, true);
  return turn;
}

TEST(DriveLayout, InATurnTheDifferentialFavoursTheFasterWheelUnlessItIsOff) {
  const Turn& on = OrdinaryTurn();
  // The slower wheel's share is (sum + 5 - difference) / sum, held to at most 1, so a gap of 5 rpm
  // or less would leave both shares at 1. With 100 and 140 rpm the slower wheel gets 205 / 240 ≈
  // 0.85.
  EXPECT_GT(on.outerRpm, on.innerRpm + 5.0f);
  EXPECT_EQ(on.ratioOuter, 1.0f);
  EXPECT_LT(on.ratioInner, 1.0f);
  EXPECT_GT(on.ratioInner, 0.8f);
  const Turn off = SteadyTurn(30000.0f, false);
  EXPECT_EQ(off.ratioOuter, 1.0f);
  EXPECT_EQ(off.ratioInner, 1.0f);
}

TEST(DriveLayout, TheAntiRollBarsLessenTheLeanInATurn) {
  const Turn without = SteadyTurn(0.0f, true);
  const Turn& with = OrdinaryTurn();
  EXPECT_GT(without.roll, 0.3f);  // the body leans out of the turn
  EXPECT_LT(with.roll, 0.8f * without.roll);
  EXPECT_GT(with.roll, 0.0f);
}

TEST(Chassis, TheCentreOfMassSinksWithSpeedAndTheBodyModelLeansAtMostThreeDegrees) {
  VehicleWorld w;
  VehicleController* v = w.Truck({0, 0, -1000}, {}, [](VehicleController& t) {
    t.chassis = t.gameObject().scene().CreateObject("Cab model", &t.gameObject());
  });
  w.Run(1.1);
  const float marker = v->COM->transform().localPosition().y;
  const float wheelPlane = v->FrontLeftWheelCollider->transform().localPosition().y;
  EXPECT_NEAR(Body(*v).centerOfMass().y, marker, 1e-3f);  // at rest: the marker
  v->gasInput = 1.0f;
  v->steerInput = 0.4f;
  float maxLean = 0;
  w.Run(15.0, [&] {
    maxLean = std::max({maxLean, std::abs(v->verticalLean), std::abs(v->horizontalLean)});
    // Set in the frame pass from the step's speed.
    const float expected = engine::Lerp(marker, wheelPlane, v->speed / 120.0f);
    EXPECT_NEAR(Body(*v).centerOfMass().y, expected, 1e-3f);
  });
  EXPECT_GT(v->speed, 20.0f);
  EXPECT_LT(Body(*v).centerOfMass().y, marker - 0.05f);
  EXPECT_GT(maxLean, 0.1f);
  EXPECT_LE(maxLean, 3.0f);
  // The lean values alone would not show that the model moved, so its rotation must also differ
  // from the identity.
  EXPECT_GT(engine::Angle(v->chassis->transform().localRotation(), glm::quat(1, 0, 0, 0)), 0.05f);
}

TEST(Steering, TurnsOnlyTheFrontWheelsWithinTheLock) {
  VehicleWorld w;
  VehicleController* v = w.Truck();
  w.Frames(2);
  for (float input : {0.5f, -1.0f, 2.0f, -3.0f}) {
    v->steerInput = input;
    w.Frames(1);
    // The lock is read back from the vehicle because it narrows with speed. With a lock of 40, an
    // input of 0.5 gives 20, and 2 would give 80 but is held at 40.
    const float lock = v->steerAngle;
    EXPECT_GT(lock, 0.0f);
    const float expected = std::clamp(lock * input, -lock, lock);
    EXPECT_FLOAT_EQ(v->FrontLeftWheelCollider->steerAngle, expected) << input;
    EXPECT_FLOAT_EQ(v->FrontRightWheelCollider->steerAngle, expected) << input;
    EXPECT_EQ(v->RearLeftWheelCollider->steerAngle, 0.0f);
    EXPECT_EQ(v->ExtraRearWheelsCollider[0]->steerAngle, 0.0f);
  }
}

}  // namespace
}  // namespace haulway_test
