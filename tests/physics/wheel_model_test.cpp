// The wheel collider's pieces on their own: friction curve, suspension, slips, combined slip,
// the implicit spin solve, sprung masses and the tyre impulse solver.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/physics/wheel_model.h"

namespace {

using engine::WheelFrictionCurve;
namespace wheel = engine::wheel;

TEST(FrictionCurveTest, KeyPointsAndShape) {
  const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct Case {
    float slip, value;
  };
  const Case cases[] = {
      {0.0f, 0.0f}, {0.4f, 1.0f}, {-0.4f, 1.0f}, {0.8f, 0.5f}, {2.0f, 0.5f},
      {0.2f, 1.0f * (-0.125f + 0.25f + 0.5f)},     // a = 0.5 on the rising cubic
      {0.6f, 1.0f + (0.5f - 1.0f) * 0.5f},          // halfway down: 3a² − 2a³ = 0.5
  };
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-6f) << "slip " << k.slip;
  // Slope ye/xe at the origin, flat at the extremum and at the asymptote.
  EXPECT_NEAR(c.Evaluate(1e-4f) / 1e-4f, 2.5f, 1e-3f);
  EXPECT_NEAR(c.Evaluate(0.4f - 1e-3f), c.Evaluate(0.4f + 1e-3f), 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.8f - 1e-3f), 0.5f, 1e-5f);
  // Continuous and, piece by piece, monotone.
  float last = 0.0f;
  for (float s = 0.0f; s <= 1.0f; s += 0.001f) {
    const float v = c.Evaluate(s);
    if (s < 0.4f) EXPECT_GE(v, last - 1e-6f) << s;
    else EXPECT_LE(v, last + 1e-6f) << s;
    EXPECT_LT(std::abs(v - last), 0.01f) << s;
    last = v;
  }
  WheelFrictionCurve stiff = c;
  stiff.stiffness = 0.5f;
  EXPECT_FLOAT_EQ(stiff.Evaluate(0.3f), 0.5f * c.Evaluate(0.3f));
  EXPECT_FLOAT_EQ(stiff.Peak(), 0.5f);
}

TEST(SuspensionTest, PreloadSpringDamperNeverPulls) {
  const engine::JointSpring s{100000.0f, 20000.0f, 0.5f};
  struct Case {
    float compression, rate, upDotNormal, expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f, 1500.0f * 9.81f},                      // at rest: carries the sprung mass
      {0.01f, 0.0f, 1.0f, 1500.0f * 9.81f + 1000.0f},           // spring
      {0.0f, 0.1f, 1.0f, 1500.0f * 9.81f + 2000.0f},            // damper
      {0.0f, 0.0f, 0.995f, 1500.0f * 9.81f * 0.995f},           // slope: gravity's normal share
      {-0.3f, 0.0f, 1.0f, 0.0f},                                // far extended: no pull
  };
  for (const Case& c : cases)
    EXPECT_NEAR(wheel::SuspensionForce(1500.0f, 9.81f, c.upDotNormal, s, c.compression, c.rate), c.expected, 1e-2f);
}

TEST(SlipTest, LongitudinalAndLateral) {
  struct Case {
    float rim, ground;
    bool torque;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, true, 0.0f},          // standing: exactly zero
      {0.0f, 0.0f, false, 0.0f},
      {11.0f, 10.0f, true, 1.0f / 11.1f},  // driving: positive
      {9.0f, 10.0f, true, -1.0f / 10.1f},  // braking: negative
      {0.0f, 10.0f, true, -10.0f / 10.1f},  // locked: about -1
      {1.0f, 0.0f, false, 0.25f},        // no torque: soft below 4 m/s
      {21.0f, 20.0f, false, 1.0f / 21.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(wheel::LongitudinalSlip(c.rim, c.ground, c.torque), c.expected, 1e-6f) << c.rim << " " << c.ground;
  EXPECT_NEAR(wheel::LateralSlip(1.0f, 9.0f), std::atan(0.1f), 1e-6f);
  EXPECT_NEAR(wheel::LateralSlip(-1.0f, -9.0f), -std::atan(0.1f), 1e-6f);
  EXPECT_NEAR(wheel::LateralSlip(0.5f, 0.0f), std::atan(0.5f), 1e-6f);
}

TEST(CombinedSlipTest, EllipseSharesTheGrip) {
  const auto fwd = WheelFrictionCurve::Forward();
  const auto side = WheelFrictionCurve::Sideways();
  const float load = 10000.0f;
  // Pure slips follow their own curves; the lateral force opposes the slip.
  EXPECT_NEAR(wheel::CombinedForce(0.2f, 0.0f, fwd, side, load).longitudinal, fwd.Evaluate(0.2f) * load, 1e-2f);
  EXPECT_NEAR(wheel::CombinedForce(0.0f, 0.1f, fwd, side, load).lateral, -side.Evaluate(0.1f) * load, 1e-2f);
  EXPECT_EQ(wheel::CombinedForce(0.0f, 0.0f, fwd, side, load).longitudinal, 0.0f);
  // Both at once: each is less than alone, and the pair stays within the peak.
  const wheel::TyreForce both = wheel::CombinedForce(0.2f, 0.1f, fwd, side, load);
  EXPECT_LT(both.longitudinal, fwd.Evaluate(0.2f) * load);
  EXPECT_LT(-both.lateral, side.Evaluate(0.1f) * load);
  EXPECT_LE(std::hypot(both.longitudinal, both.lateral), load * 1.0001f);
  // A locked wheel keeps almost no cornering grip.
  const wheel::TyreForce locked = wheel::CombinedForce(-1.0f, 0.05f, fwd, side, load);
  EXPECT_LT(std::abs(locked.lateral), side.Evaluate(0.05f) * load / 3.0f);
  EXPECT_LT(locked.longitudinal, 0.0f);
}

// The implicit spin: checked against the equation it solves, I(ω' − ω)/h = T − cω' − F(ω')r − Tb·sign(ω').
TEST(SpinSolveTest, SatisfiesTheImplicitBalance) {
  const auto fwd = WheelFrictionCurve::Forward();
  struct Case {
    const char* name;
    float omega, motor, brake, groundSpeed;
  };
  const Case cases[] = {
      {"launch", 0.0f, 6000.0f, 0.0f, 0.0f},        {"cruise", 38.0f, 2500.0f, 0.0f, 20.0f},
      {"coast", 38.0f, 0.0f, 0.0f, 20.0f},          {"brake", 38.0f, 0.0f, 4000.0f, 20.0f},
      {"reverse", -5.0f, -3000.0f, 0.0f, -2.0f},    {"spin-up on ice", 0.0f, 20000.0f, 0.0f, 0.0f},
  };
  const float r = 0.52f, load = 15000.0f, h = 0.02f, inertia = 0.5f * 180.0f * r * r, damping = 0.25f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool torque = c.motor != 0.0f || c.brake > 0.0f;
    const auto force = [&](float w) {
      return wheel::CombinedForce(wheel::LongitudinalSlip(w * r, c.groundSpeed, torque), 0.0f, fwd, fwd, load).longitudinal;
    };
    const wheel::SpinResult res = wheel::SolveSpin({inertia, c.omega, h, c.motor, c.brake, damping, r}, force, load);
    ASSERT_FALSE(res.held);
    ASSERT_TRUE(std::isfinite(res.omega));
    const float w = res.omega;
    const float balance = inertia * (w - c.omega) / h - c.motor + damping * w + force(w) * r + c.brake * (w > 0 ? 1.0f : -1.0f);
    EXPECT_NEAR(balance, 0.0f, 1e-3f * (std::abs(c.motor) + c.brake + load * r));
  }
}

TEST(SpinSolveTest, TakesTheFirstRootNotTheWheelspinOne) {
  // From rest, 6000 N·m on a tyre that can give 15 kN·0.52 m: the balance also holds past the
  // friction peak (a spinning wheel), but the wheel must stop at the first, gripping root.
  const auto fwd = WheelFrictionCurve::Forward();
  const float r = 0.52f, load = 15000.0f, inertia = 0.5f * 180.0f * r * r;
  const auto force = [&](float w) {
    return wheel::CombinedForce(wheel::LongitudinalSlip(w * r, 0.0f, true), 0.0f, fwd, fwd, load).longitudinal;
  };
  const wheel::SpinResult res = wheel::SolveSpin({inertia, 0.0f, 0.02f, 6000.0f, 0.0f, 0.25f, r}, force, load);
  EXPECT_LT(wheel::LongitudinalSlip(res.omega * r, 0.0f, true), fwd.extremumSlip);
  EXPECT_GT(res.omega, 0.0f);
}

TEST(SpinSolveTest, BrakeHoldsOrGivesWay) {
  const auto none = [](float) { return 0.0f; };
  // Holding: the brake can take the wheel's momentum and the motor.
  EXPECT_TRUE(wheel::SolveSpin({1.0f, 0.5f, 0.02f, 10.0f, 100.0f, 0.0f, 0.5f}, none, 0.0f).held);
  const wheel::SpinResult gives = wheel::SolveSpin({1.0f, 10.0f, 0.02f, 0.0f, 100.0f, 0.0f, 0.5f}, none, 0.0f);
  EXPECT_FALSE(gives.held);
  EXPECT_NEAR(gives.omega, 10.0f - 100.0f * 0.02f, 1e-4f);  // decelerates by Tb·h/I
  // Airborne, closed form.
  EXPECT_NEAR(wheel::SolveFreeSpin({2.0f, 10.0f, 0.02f, 50.0f, 0.0f, 1.0f, 0.5f}).omega, (100.0f * 10.0f + 50.0f) / (100.0f + 1.0f),
              1e-4f);
  EXPECT_TRUE(wheel::SolveFreeSpin({2.0f, 0.1f, 0.02f, 0.0f, 50.0f, 1.0f, 0.5f}).held);
}

TEST(SprungMassTest, SumToTheBodyAndBalanceItsMoments) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> wheels;
    std::vector<float> expected;  // empty: only the sums are checked
  };
  const Case cases[] = {
      {"four symmetric", {{-1, 1.5f}, {1, 1.5f}, {-1, -1.5f}, {1, -1.5f}}, {2500, 2500, 2500, 2500}},
      {"the six-wheel truck",
       {{-1, 3}, {1, 3}, {-1, -1.3f}, {1, -1.3f}, {-1, -2.7f}, {1, -2.7f}},
       {1981.5f, 1981.5f, 1575.4f, 1575.4f, 1443.1f, 1443.1f}},
      {"four, centre of mass forward", {{-1, 1}, {1, 1}, {-1, -3}, {1, -3}}, {3750, 3750, 1250, 1250}},
      {"eight", {{-1, 4}, {1, 4}, {-1, 2}, {1, 2}, {-1, -2}, {1, -2}, {-1, -3}, {1, -3}}, {}},
      {"three (trike)", {{0, 2}, {-1, -1}, {1, -1}}, {3333.3f, 3333.3f, 3333.3f}},
      {"one", {{0.3f, 0.5f}}, {10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> m = wheel::SprungMasses(10000.0f, c.wheels);
    ASSERT_EQ(m.size(), c.wheels.size());
    EXPECT_NEAR(std::accumulate(m.begin(), m.end(), 0.0f), 10000.0f, 0.05f);
    if (c.wheels.size() >= 3) {
      glm::vec2 moment(0.0f);
      for (std::size_t i = 0; i < m.size(); ++i) moment += m[i] * c.wheels[i];
      EXPECT_NEAR(moment.x, 0.0f, 0.5f);
      EXPECT_NEAR(moment.y, 0.0f, 0.5f);
    }
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(m[i], c.expected[i], 0.2f) << i;
  }
  // A layout that cannot balance the body keeps the sum and gives no wheel a negative share.
  const std::vector<glm::vec2> ahead = {{-1, 2}, {1, 2}, {-1, 3}, {1, 3}};
  const std::vector<float> m = wheel::SprungMasses(10000.0f, ahead);
  EXPECT_NEAR(std::accumulate(m.begin(), m.end(), 0.0f), 10000.0f, 0.05f);
  for (float v : m) EXPECT_GE(v, 0.0f);
}

// ---- the impulse solver ---------------------------------------------------------------------------

wheel::SolverBody Body(const glm::vec3& v, float mass = 1000.0f, float inertia = 1000.0f) {
  wheel::SolverBody b;
  b.linear = v;
  b.inverseMass = glm::vec3(1.0f / mass);
  b.inverseInertia = glm::mat3(1.0f / inertia);
  return b;
}

wheel::TyreRows Rows(const glm::vec3& arm, float latBound, float ellipse = 1e9f) {
  wheel::TyreRows r;
  r.longDir = {0, 0, 1};
  r.latDir = {1, 0, 0};
  r.appArm = r.contactArm = arm;
  r.latBound = latBound;
  r.ellipseLong = r.ellipseLat = ellipse;
  return r;
}

TEST(TyreSolverTest, LateralRowsStopTheSlideWithoutReversingIt) {
  struct Case {
    const char* name;
    float bound;      // per wheel, N·s
    float expectedVx;
  };
  // 1000 kg sliding sideways at 1 m/s on four wheels level with its centre of mass (so that the
  // rows do not roll the body).
  const Case cases[] = {
      {"enough grip: stops", 1e6f, 0.0f},
      {"little grip: slows by 4·bound/m", 50.0f, 1.0f - 4.0f * 50.0f / 1000.0f},
      {"no grip", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wheel::SolverBody b = Body({1, 0, 0});
    std::vector<wheel::TyreRows> rows = {Rows({-1, 0, 1}, c.bound), Rows({1, 0, 1}, c.bound),
                                         Rows({-1, 0, -1}, c.bound), Rows({1, 0, -1}, c.bound)};
    wheel::SolveTyreRows(b, rows, 30);
    EXPECT_NEAR(b.linear.x, c.expectedVx, 2e-3f);
    EXPECT_GE(b.linear.x, -1e-4f) << "reversed";
    for (const auto& r : rows) EXPECT_LE(std::abs(r.latImpulse), c.bound + 1e-3f);
  }
}

TEST(TyreSolverTest, FixedLongitudinalImpulseAndEllipse) {
  // A driving wheel's fixed impulse goes in whole; the lateral row gets what the ellipse leaves.
  wheel::SolverBody b = Body({1, 0, 0});
  std::vector<wheel::TyreRows> rows = {Rows({0, -1, 0}, 1e6f, 100.0f)};
  rows[0].longImpulse = 80.0f;
  wheel::SolveTyreRows(b, rows);
  EXPECT_NEAR(b.linear.z, 0.08f, 1e-5f);
  EXPECT_NEAR(std::abs(rows[0].latImpulse), 60.0f, 1e-2f);  // √(100² − 80²)
}

TEST(TyreSolverTest, BrakeHoldRowRespectsItsBounds) {
  struct Case {
    const char* name;
    float low, high, expectedVz;
  };
  // 1000 kg rolling at 0.3 m/s, held by one wheel at its centre of mass.
  const Case cases[] = {
      {"brake holds", -1000.0f, 1000.0f, 0.0f},
      {"brake gives way", -100.0f, 100.0f, 0.3f - 100.0f / 1000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wheel::SolverBody b = Body({0, 0, 0.3f});
    std::vector<wheel::TyreRows> rows = {Rows({0, 0, 0}, 1e6f)};
    rows[0].holdLong = true;
    rows[0].longLow = c.low;
    rows[0].longHigh = c.high;
    wheel::SolveTyreRows(b, rows, 30);
    EXPECT_NEAR(b.linear.z, c.expectedVz, 1e-4f);
    EXPECT_GE(rows[0].longImpulse, c.low - 1e-3f);
    EXPECT_LE(rows[0].longImpulse, c.high + 1e-3f);
  }
}

TEST(TyreSolverTest, TargetsAnticipateWhatFollows) {
  // A row aiming at −0.05 m/s ends there, so that a later push of +0.05 m/s leaves the body still.
  wheel::SolverBody b = Body({0, 0, 0});
  std::vector<wheel::TyreRows> rows = {Rows({0, 0, 0}, 1e6f)};
  rows[0].latTarget = -0.05f;
  wheel::SolveTyreRows(b, rows, 30);
  EXPECT_NEAR(b.linear.x, -0.05f, 1e-5f);
}

}  // namespace
