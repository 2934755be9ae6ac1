// The 10 t six-wheel truck on the test world: the behaviours the wheel collider's notes hold it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/rotation.h"
#include "physics/physics_test.h"
#include "physics/truck_rig.h"

namespace haulway_test {
namespace {

constexpr float kG = 9.81f;

class WheelBehaviourTest : public PhysicsTest {
 protected:
  void SetUp() override { world = BuildTestWorld(scene); }

  // A truck on the long flat lane (x = 0, heading +z), rolling at `speed` with its wheels spun up.
  Truck Rolling(float speed, const TruckSpec& spec = {}) {
    Truck t = BuildTruck(scene, {0, 0, -400}, {1, 0, 0, 0}, spec);
    Steps(1);
    t.body->SetVelocity({0, 0, speed});
    Seconds(1.0f);
    return t;
  }
  float WheelInertiaMass(const Truck& t) const {
    return 6.0f * 0.5f * t.spec.wheelMass;  // Σ I / r² of the six wheels
  }
  TestWorld world;
};

TEST_F(WheelBehaviourTest, RestsStillAtTheTargetOnFlatGround) {
  Truck t = BuildTruck(scene, {0, 0, 0});
  Steps(1);
  const glm::vec3 start = t.body->position();
  Seconds(2.0f);
  EXPECT_LT(glm::length(t.body->position() - start), 1e-4f);
  float sprung = 0.0f;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const engine::WheelCollider& w = t.wheel(i);
    engine::WheelHit hit;
    ASSERT_TRUE(w.GetGroundHit(hit));
    EXPECT_LT(std::abs(w.rpm()), 1e-3f);
    // Zero to float precision (about 5e-10 here; the margin is for other compilers' rounding).
    EXPECT_LT(std::abs(hit.forwardSlip), 1e-7f);
    EXPECT_LT(std::abs(hit.sidewaysSlip), 1e-7f);
    EXPECT_NEAR(hit.force, w.sprungMass() * kG, 1e-3f * w.sprungMass() * kG);
    EXPECT_NEAR(w.compression(), t.spec.travel * 0.5f, 1e-5f);  // within 0.01 mm of the target
    sprung += w.sprungMass();
  }
  EXPECT_NEAR(sprung, t.spec.mass, 0.5f);
}

// Full drive on the four rear wheels from rest, measured over 1..3 s.
TEST_F(WheelBehaviourTest, FullDriveAcceleratesAsTheTorqueAllows) {
  struct Case {
    float wheelMass, torque;
  };
  const Case cases[] = {{20.0f, 2500.0f}, {20.0f, 6000.0f}, {180.0f, 2500.0f}, {180.0f, 6000.0f}};
  float x = -200.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wheelMass << " kg wheels, " << c.torque << " N·m");
    TruckSpec spec;
    spec.wheelMass = c.wheelMass;
    Truck t = BuildTruck(scene, {x += 10.0f, 0, -400}, {1, 0, 0, 0}, spec);
    Steps(1);
    t.Drive(c.torque);
    Seconds(1.0f);
    const float v0 = t.forwardSpeed();
    std::array<float, 6> w0{};
    for (int i = 0; i < 6; ++i) w0[static_cast<std::size_t>(i)] = t.wheel(i).angularVelocity();
    // The wheels' damping torque over the window, for the momentum balance below.
    float dampingImpulse = 0.0f;
    const float h = rt.time().fixedDeltaTime();
    for (int s = 0; s < 100; ++s) {
      Steps(1);
      for (int i = 0; i < 6; ++i) dampingImpulse += t.wheel(i).wheelDampingRate * t.wheel(i).angularVelocity() * h;
      ASSERT_TRUE(std::isfinite(t.forwardSpeed()));
    }
    const float a = (t.forwardSpeed() - v0) / 2.0f;
    engine::WheelHit hit;
    ASSERT_TRUE(t.wheel(2).GetGroundHit(hit));
    EXPECT_LT(std::abs(hit.forwardSlip), t.wheel(2).forwardFriction.extremumSlip) << "below the grip limit";
    if (c.wheelMass <= 20.0f) {
      // Light wheels: the notes' figure, 4T/(rM) within 1 %.
      EXPECT_NEAR(a, 4.0f * c.torque / (t.spec.radius * t.spec.mass), 0.01f * 4.0f * c.torque / (t.spec.radius * t.spec.mass));
    }
    // Any wheels: the body gains exactly the momentum the tyres passed on, which is the drive
    // torque's less what spun the wheels up and what their damping took.
    float spinUp = 0.0f;
    for (int i = 0; i < 6; ++i) {
      const engine::WheelCollider& w = t.wheel(i);
      spinUp += 0.5f * w.mass * t.spec.radius * t.spec.radius * (w.angularVelocity() - w0[static_cast<std::size_t>(i)]);
    }
    const float tyreImpulse = (4.0f * c.torque * 2.0f - spinUp - dampingImpulse) / t.spec.radius;
    EXPECT_NEAR(t.spec.mass * a * 2.0f, tyreImpulse, 0.005f * tyreImpulse);
  }
}

TEST_F(WheelBehaviourTest, BrakingStopsInTheTorqueLimitedDistanceAndStays) {
  for (float wheelMass : {20.0f, 180.0f}) {
    SCOPED_TRACE(testing::Message() << wheelMass << " kg wheels");
    TruckSpec spec;
    spec.wheelMass = wheelMass;
    Truck t = Rolling(20.0f, spec);
    const float v0 = t.forwardSpeed();
    const glm::vec3 p0 = t.body->position();
    const float torque = 4000.0f;
    t.Brake(torque, kFrontAxle | kMiddleAxle);
    float worstSlip = 0.0f;
    for (int s = 0; s < 1500 && t.forwardSpeed() > 0.0f; ++s) {
      Steps(1);
      // Near walking pace the slip's scale shrinks with the speed, and a wheel whose brake beats
      // its locked-tyre torque (T/(N·r) = 0.53 > 0.5 on the middle axle) stops turning a few
      // steps before the brake hold takes over below 0.5 m/s; lock is judged above that.
      if (t.forwardSpeed() < 1.0f) continue;
      for (int i = 0; i < 6; ++i) {
        engine::WheelHit hit;
        if (t.wheel(i).GetGroundHit(hit)) worstSlip = std::max(worstSlip, std::abs(hit.forwardSlip));
      }
    }
    const float distance = glm::length(t.body->position() - p0);
    // v²·r·M / (2·4·T), M counting the wheels' spin as mass.
    const float expected = v0 * v0 * t.spec.radius * (t.spec.mass + WheelInertiaMass(t)) / (2.0f * 4.0f * torque);
    EXPECT_NEAR(distance, expected, 0.05f * expected);
    EXPECT_LT(worstSlip, t.wheel(0).forwardFriction.extremumSlip) << "a wheel locked";
    const glm::vec3 stopped = t.body->position();
    Seconds(2.0f);
    EXPECT_LT(glm::length(t.body->position() - stopped), 1e-3f) << "did not stay stopped";
    rt.DestroyImmediate(t.root);
  }
}

TEST_F(WheelBehaviourTest, BrakingFarAboveTheGripLocksTheWheels) {
  Truck t = Rolling(20.0f);
  const float v0 = t.forwardSpeed();
  const glm::vec3 p0 = t.body->position();
  t.Brake(30000.0f);
  int sliding = 0, locked = 0;
  while (t.forwardSpeed() > 0.0f && sliding < 1000) {
    Steps(1);
    if (t.forwardSpeed() < 2.0f) continue;
    ++sliding;
    engine::WheelHit hit;
    ASSERT_TRUE(t.wheel(0).GetGroundHit(hit));
    if (hit.forwardSlip > 0.95f) ++locked;
  }
  EXPECT_GT(locked, sliding * 9 / 10);
  const float mu = t.wheel(0).forwardFriction.asymptoteValue;
  const float expected = v0 * v0 / (2.0f * mu * kG);
  EXPECT_NEAR(glm::length(t.body->position() - p0), expected, 0.05f * expected);
}

TEST_F(WheelBehaviourTest, HoldsOnTheTenPercentSlope) {
  const float needed = 0.0995f * 10000.0f * kG * 0.52f;  // total brake torque that holds
  struct Case {
    const char* name;
    float yaw;          // 0 facing uphill, 180 downhill, 90 across
    float totalTorque;  // on the four rear wheels
    bool holds;
  };
  const Case cases[] = {
      {"uphill, just enough", 0.0f, 1.05f * needed, true},
      {"downhill, just enough", 180.0f, 1.05f * needed, true},
      {"across", 90.0f, 1.05f * needed, true},
      {"handbrake 4 × 4000 N·m", 0.0f, 16000.0f, true},
      {"uphill, half", 0.0f, 0.5f * needed, false},
      {"downhill, half", 180.0f, 0.5f * needed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Truck t = BuildTruck(scene, TestWorld::SlopePoint(40.0f),
                         TestWorld::SlopeRotation() * engine::AngleAxis(c.yaw, {0, 1, 0}));
    t.Brake(c.totalTorque / 4.0f, kRearWheels);
    Seconds(1.0f);
    const glm::vec3 start = t.body->position();
    if (c.holds) {
      Seconds(60.0f);
      EXPECT_LT(glm::length(t.body->position() - start), 0.01f);
    } else {
      Seconds(10.0f);
      EXPECT_LT(t.body->position().y, start.y - 0.5f) << "did not roll downhill";
    }
    rt.DestroyImmediate(t.root);
  }
}

TEST_F(WheelBehaviourTest, CoastingWheelsTurnWithTheGround) {
  struct Case {
    float damping, tolerance;
  };
  for (const Case& c : {Case{0.25f, 0.001f}, Case{5.0f, 0.01f}}) {
    SCOPED_TRACE(c.damping);
    Truck t = BuildTruck(scene, {0, 0, -400});
    for (int i = 0; i < 6; ++i) t.wheel(i).wheelDampingRate = c.damping;
    Steps(1);
    t.body->SetVelocity({0, 0, 20});
    Seconds(3.0f);
    const float rolling = 60.0f * t.forwardSpeed() / (2.0f * std::numbers::pi_v<float> * t.spec.radius);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.wheel(i).rpm(), rolling, c.tolerance * rolling) << "wheel " << i;
    rt.DestroyImmediate(t.root);
  }
}

TEST_F(WheelBehaviourTest, SteadyTurnAtSixMetresPerSecond) {
  Truck t = BuildTruck(scene, {0, 0, -400});
  t.Steer(20.0f);
  float sum = 0.0f, sumSq = 0.0f, worstRoll = 0.0f;
  int n = 0;
  for (int s = 0; s < 1500; ++s) {
    t.Drive(std::clamp((6.0f - t.forwardSpeed()) * 3000.0f, -2000.0f, 4000.0f));
    Steps(1);
    if (s < 1000) continue;
    const glm::vec3 w = t.body->angularVelocity();
    sum += w.y;
    sumSq += w.y * w.y;
    worstRoll = std::max(worstRoll, std::abs(glm::dot(w, t.forward())));
    ++n;
  }
  const float yaw = sum / static_cast<float>(n);
  const float radius = glm::length(t.body->velocity()) / yaw;
  // Wheelbase to the rear tandem's middle: 5 m.
  const float kinematic = 5.0f / std::tan(20.0f * engine::kDeg2Rad);
  EXPECT_GT(radius, kinematic);
  EXPECT_LT(radius, 1.15f * kinematic);
  EXPECT_LT(std::sqrt(std::max(sumSq / n - yaw * yaw, 0.0f)), 0.01f * yaw) << "yaw chatters";
  EXPECT_LT(worstRoll, 0.01f) << "roll chatters";
}

// The same drive and stop at the game's step and at 1/150 s.
TEST_F(WheelBehaviourTest, TrajectoriesDoNotDependOnTheStep) {
  struct Run {
    float speedAt3s, stopDistance;
  };
  const auto run = [](float h) {
    engine::Runtime r;
    engine::Scene& s = r.scenes().CreateScene("step");
    engine::AddPhysics(r);
    r.time().SetFixedDeltaTime(h);
    BuildTestWorld(s);
    Truck t = BuildTruck(s, {0, 0, -400});
    const auto seconds = [&](float secs) {
      for (long i = std::lround(secs / h); i > 0; --i) r.Step(r.time().fixedDeltaTime());
    };
    seconds(0.2f);
    t.Drive(2500.0f);
    seconds(3.0f);
    Run out{t.forwardSpeed(), 0.0f};
    t.Drive(0.0f);
    t.Brake(4000.0f, kFrontAxle | kMiddleAxle);
    const glm::vec3 p0 = t.body->position();
    seconds(6.0f);
    out.stopDistance = glm::length(t.body->position() - p0);
    return out;
  };
  const Run coarse = run(0.02f), fine = run(1.0f / 150.0f);
  EXPECT_NEAR(coarse.speedAt3s, fine.speedAt3s, 0.001f);
  EXPECT_NEAR(coarse.stopDistance, fine.stopDistance, 0.05f);
}

// Throttle, brake, steering, reverse, the ramp, a jump to the slope and back down it: nothing
// turns NaN and nothing sinks into the ground.
TEST_F(WheelBehaviourTest, LongMixedDriveStaysFiniteAndAboveGround) {
  Truck t = BuildTruck(scene, {30, 0, 0});
  const float h = rt.time().fixedDeltaTime();
  int steps = 0;
  float highest = 0.0f;  // of the truck's base, to see that the drive took the ramp and the slope
  const auto drive = [&](float seconds, float torque, float brake, float steer, bool wobble = false) {
    for (long i = std::lround(seconds / h); i > 0; --i, ++steps) {
      t.Drive(torque);
      t.Brake(brake);
      t.Steer(wobble ? steer * std::sin(static_cast<float>(steps) * h * 1.3f) : steer);
      Steps(1);
      const glm::vec3 p = t.body->position();
      highest = std::max(highest, p.y);
      const glm::vec3 v = t.body->velocity();
      const glm::vec3 w = t.body->angularVelocity();
      ASSERT_TRUE(std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z + w.x + w.y + w.z)) << "step " << steps;
      const engine::Bounds b = t.root->GetComponent<engine::BoxCollider>()->bounds();
      ASSERT_GT(b.min().y, -0.01f) << "body below the ground at step " << steps;
      for (int k = 0; k < 6; ++k) {
        glm::vec3 pos;
        glm::quat rot;
        t.wheel(k).GetWorldPose(pos, rot);
        ASSERT_TRUE(std::isfinite(pos.y + t.wheel(k).rpm())) << "wheel " << k;
        ASSERT_GT(pos.y, t.spec.radius - 0.1f) << "wheel " << k << " below the ground at step " << steps;
      }
    }
  };
  drive(8.0f, 4000.0f, 0.0f, 0.0f);           // over the ramp
  EXPECT_GT(highest, 0.4f) << "missed the ramp";
  drive(4.0f, 3000.0f, 0.0f, -25.0f);         // turn left
  drive(3.0f, 0.0f, 8000.0f, 0.0f);           // hard brake
  drive(5.0f, -3000.0f, 0.0f, 15.0f);         // reverse, steering
  drive(15.0f, 2500.0f, 0.0f, 30.0f, true);   // weave
  drive(2.0f, 0.0f, 30000.0f, 10.0f);         // locked wheels
  t.root->transform().SetPositionAndRotation(TestWorld::SlopePoint(5.0f), TestWorld::SlopeRotation());
  t.body->SetVelocity({0, 0, 0});
  highest = 0.0f;
  drive(6.0f, 3000.0f, 0.0f, 0.0f);           // up the slope (its top edge is 60 m on)
  drive(10.0f, 0.0f, 0.0f, 0.0f);             // coast, then roll back down
  EXPECT_GT(highest, 3.0f) << "did not climb the slope";
  drive(5.0f, 0.0f, 6000.0f, 0.0f);
}

}  // namespace
}  // namespace haulway_test
