// Braking, anti-lock, traction control, reverse and the handbrake: a full stop from 60 that runs
// on into reverse, watched by several tests; slip-limited cases; the handbrake on the 10 % slope.
#include <algorithm>

#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;

constexpr float kGravity = 9.81f;

// Full gas to 60 on the long straight, then the brake pedal held down for 25 s: the truck
// stops, reverse engages, and it backs up to the reverse limit.
struct BrakeRun {
  float v0 = 0;                                  // m/s when the brake went down
  float stopDistance = 0;                        // farthest point forward from there, m
  float torqueDistance = 0;                      // the stop its brake torque allows, m
  float gripDistance = 0;                        // the stop its tyres' grip allows, m
  int forwardSteps = 0, brakedForwardSteps = 0;  // braking at over 1 m/s, all four brakes on
  int reverseAboveOneMetrePerSecond = 0;
  int stepsReversing = 0;
  int brakedWhileReversing = 0;
  int drivenForwardWhileReversing = 0;
  int reverseTorqueAt35 = 0;
  int lightsWrong = 0;
  float fastestReverse = 0;  // speed units
  float finalForwardSpeed = 0;
};

BrakeRun MakeBrakeRun() {
  BrakeRun r;
  VehicleWorld w;
  VehicleController* v = w.Truck({0, 0, -1900});
  v->gasInput = 1.0f;
  for (int i = 0; i < 5000 && v->speed < 60.0f; ++i) w.Frames(1);
  EXPECT_GE(v->speed, 60.0f);
  v->gasInput = 0.0f;
  v->brakeInput = 1.0f;
  r.v0 = glm::length(Body(*v).velocity());
  const glm::vec3 p0 = Body(*v).position();
  const glm::vec3 forward = v->transform().forward();

  // The exact torque-limited stop: the brakes take the body's and the spinning wheels' energy.
  float wheelInertia = 0, brakedLoad = 0;
  for (const auto& wc : v->allWheelColliders) wheelInertia += 0.5f * wc->mass;  // I / r²
  for (engine::WheelCollider* wc : MainWheels(*v)) brakedLoad += wc->sprungMass();
  const float mass = Body(*v).mass;
  const float r0 = v->FrontLeftWheelCollider->radius;
  r.torqueDistance = (mass + wheelInertia) * r.v0 * r.v0 * r0 / (2.0f * 4.0f * v->settings.brake);
  const float mu = v->FrontLeftWheelCollider->forwardFriction.Peak();
  r.gripDistance = r.v0 * r.v0 / (2.0f * mu * kGravity * brakedLoad / mass);

  w.Run(25.0, [&] {
    r.stopDistance = std::max(r.stopDistance, glm::dot(Body(*v).position() - p0, forward));
    const std::vector<engine::WheelCollider*> main = MainWheels(*v);
    const bool brakeLightsOn = v->brakeLights[0]->activeSelf() && v->brakeLights[1]->activeSelf();
    r.lightsWrong += brakeLightsOn == v->reversing || v->reverseLights[0]->activeSelf() != v->reversing;
    if (!v->reversing) {
      if (v->lastVelocity >= 1.0f) {
        ++r.forwardSteps;
        bool all = true;
        for (engine::WheelCollider* wc : main) all = all && wc->brakeTorque == v->settings.brake;
        r.brakedForwardSteps += all;
      }
      return;
    }
    // lastVelocity is the forward speed the step decided reverse with.
    r.reverseAboveOneMetrePerSecond += v->lastVelocity >= 1.0f;
    ++r.stepsReversing;
    for (engine::WheelCollider* wc : main) r.brakedWhileReversing += wc->brakeTorque != 0.0f;
    for (engine::WheelCollider* wc : {v->RearLeftWheelCollider.get(), v->RearRightWheelCollider.get()}) {
      r.drivenForwardWhileReversing += wc->motorTorque > 0.0f;
      r.reverseTorqueAt35 += v->speed >= 35.0f && wc->motorTorque != 0.0f;
    }
    if (ForwardSpeed(*v) < 0) r.fastestReverse = std::max(r.fastestReverse, v->speed);
  });
  r.finalForwardSpeed = ForwardSpeed(*v);
  return r;
}

// One run, several checks: running it again for each would cost more than all of them.
TEST(BrakeFrom60, StopsWithinTheLimitsThenReverseEngagesOnlyUnderOneMetrePerSecond) {
  const BrakeRun r = MakeBrakeRun();
  {
    SCOPED_TRACE("the stop: within 10 % of the longer of the torque and grip limits");
    ASSERT_GE(r.v0, 20.0f);
    const float expected = std::max(r.torqueDistance, r.gripDistance);
    EXPECT_NEAR(r.stopDistance, expected, 0.1f * expected)
        << "torque limit " << r.torqueDistance << " m, grip limit " << r.gripDistance << " m";
    // Above 1 m/s forward the pedal brakes (anti-lock may release a wheel now and then).
    EXPECT_GT(r.forwardSteps, 100);
    EXPECT_GE(r.brakedForwardSteps, 0.9 * r.forwardSteps);
  }
  {
    SCOPED_TRACE("reverse: only under 1 m/s forward, then backwards with the brakes off");
    EXPECT_EQ(r.reverseAboveOneMetrePerSecond, 0);
    EXPECT_GT(r.stepsReversing, 100);
    EXPECT_LT(r.finalForwardSpeed, -5.0f);
    EXPECT_EQ(r.lightsWrong, 0);
    EXPECT_EQ(r.brakedWhileReversing, 0);
    EXPECT_EQ(r.drivenForwardWhileReversing, 0);
  }
  {
    SCOPED_TRACE("no reverse torque from 35 up");
    EXPECT_EQ(r.reverseTorqueAt35, 0);
    EXPECT_GT(r.fastestReverse, 33.0f);
    EXPECT_LT(r.fastestReverse, 37.0f);
  }
}

// ---- slip: anti-lock and traction control ----

struct SlipCase {
  const char* name;
  bool braking;  // true: brake far above grip at 60; false: engine torque far above grip from rest
  bool guard;    // ABS (braking) or ASR (driving) on
};

TEST(SlipGuards, CutTheTorqueOfAWheelSlippingMoreThan035AndOnlyThen) {
  const SlipCase cases[] = {
      {"ABS on", true, true}, {"ABS off", true, false}, {"ASR on", false, true}, {"ASR off", false, false}};
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    VehicleController* v = w.Truck({0, 0, -1900}, {}, [&](VehicleController& t) {
      if (c.braking) {
        t.settings.brake = 60000.0f;
        t.settings.ABS = c.guard;
      } else {
        t.settings.engineTorque = 60000.0f;
        t.settings.ASR = c.guard;
      }
    });
    if (c.braking) {
      v->gasInput = 1.0f;
      for (int i = 0; i < 5000 && v->speed < 60.0f; ++i) w.Frames(1);
      v->gasInput = 0.0f;
      v->brakeInput = 1.0f;
    } else {
      w.Run(1.2);  // the engine starts
      v->gasInput = 1.0f;
    }
    // What each step decided follows from the slip the step before left behind.
    std::vector<engine::WheelCollider*> wheels =
        c.braking
            ? MainWheels(*v)
            : std::vector<engine::WheelCollider*>{v->RearLeftWheelCollider.get(), v->RearRightWheelCollider.get()};
    std::vector<float> before(wheels.size(), 0.0f);
    int slipping = 0, wrong = 0, drivenWhileSlipping = 0;
    float worstSlip = 0;
    w.Run(2.0, [&] {
      if (v->reversing || ForwardSpeed(*v) < 1.0f) return;
      for (std::size_t i = 0; i < wheels.size(); ++i) {
        const bool slipped = before[i] > 0.35f;
        slipping += slipped;
        if (c.braking) {
          wrong += wheels[i]->brakeTorque != (c.guard && slipped ? 0.0f : v->settings.brake);
        } else if (slipped) {
          if (c.guard)
            wrong += wheels[i]->motorTorque != 0.0f;
          else
            drivenWhileSlipping += wheels[i]->motorTorque > 0.0f;
        }
        worstSlip = std::max(worstSlip, ForwardSlip(*wheels[i]));
      }
      for (std::size_t i = 0; i < wheels.size(); ++i) before[i] = ForwardSlip(*wheels[i]);
    });
    EXPECT_GT(slipping, 0);
    EXPECT_EQ(wrong, 0);
    if (!c.guard) {
      EXPECT_GT(worstSlip, 0.8f);  // locked or spinning
      if (!c.braking) {
        EXPECT_GT(drivenWhileSlipping, 0);
      }
    }
  }
}

// ---- the handbrake on the slope ----

struct HoldCase {
  const char* name;
  bool facingUphill;
  float brakeShare;  // of the torque that holds 10 t on 10 % through four braked wheels; 0: the data's
  bool holds;
  double seconds;  // watched for
};

TEST(Handbrake, HoldsTheTruckOnTheTenPercentSlopeForAMinuteWhenStrongEnough) {
  const HoldCase cases[] = {
      {"uphill, the truck's own brake", true, 0.0f, true, 60.0},
      {"downhill, the truck's own brake", false, 0.0f, true, 60.0},
      {"uphill, half the needed torque", true, 0.5f, false, 10.0},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    const auto pose = OnSlope(-15.0f, c.facingUphill);
    VehicleController* v = w.Truck(pose.position, pose.rotation, [&](VehicleController& t) {
      // Total torque that balances the slope: 0.0995 · M · g · r.
      const float needed = 0.0995f * 10000.0f * kGravity * 0.52f;
      if (c.brakeShare > 0) t.settings.brake = c.brakeShare * needed / 4.0f;
    });
    v->handbrakeInput = 1.0f;
    w.Run(3.0);  // settles on its springs; the engine starts and idles
    const glm::vec3 settled = Body(*v).position();
    w.Run(c.seconds);
    const float crept = glm::length(Body(*v).position() - settled);
    if (c.holds) {
      EXPECT_LT(crept, 0.01f);
      EXPECT_TRUE(v->engineRunning);
    } else {
      EXPECT_GT(crept, 1.0f);
    }
  }
}

}  // namespace
}  // namespace haulway_test
