/*
 * Checks the scalar helpers: interpolation, clamping, wrapping, angles across 0/360, float
 * comparison and damped motion. Most tests run a table of inputs against values worked out by
 * hand, many of them compared exactly because the helpers must land on their end values. The
 * damping tests instead simulate many steps, feeding each position and velocity into the next
 * call, and check rules that must hold all along the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/math.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct LerpCase {
  float a, b, t;
  float lerp, unclamped, inverse;  // inverse: InverseLerp(a, b, LerpUnclamped(a, b, t))
};

TEST(Lerp, ClampsItsFactorUnlessUnclamped) {
  // The row from 1e8 to 1 needs care at t = 1: in float, 1 - 1e8 rounds to -1e8, so a + (b - a) *
  // t would give 0 and not the end value 1.
  const LerpCase cases[] = {
      {0, 10, 0.5f, 5, 5, 0.5f}, {0, 10, 0, 0, 0, 0},         {0, 10, 1, 10, 10, 1},
      {0, 10, -1, 0, -10, 0},    {0, 10, 2, 10, 20, 1},       {10, 0, 0.25f, 7.5f, 7.5f, 0.25f},
      {10, 0, 1.5f, 0, -5, 1},   {-4, 4, 0.75f, 2, 2, 0.75f}, {1e8f, 1, 1, 1, 1, 1},
  };
  for (const LerpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.t);
    EXPECT_EQ(Lerp(c.a, c.b, c.t), c.lerp);
    EXPECT_EQ(LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    // The unclamped value goes in, so the inverse has to clamp by itself: for t = 2 it receives 20
    // on the range 0 to 10 and must return 1.
    EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.unclamped), c.inverse);
  }
  // Equal ends leave a span of zero to divide by; the answer is 0 whatever the value.
  EXPECT_EQ(InverseLerp(3, 3, 3), 0.0f);
  EXPECT_EQ(InverseLerp(3, 3, 100), 0.0f);
  EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Clamp(2.5f, 0, 1), 1.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
}

TEST(MoveTowards, StepsByMaxDeltaAndLandsExactly) {
  struct Case {
    float current, target, maxDelta, want;
  } const cases[] = {
      {0, 10, 3, 3},   {0, 10, 20, 10}, {10, 0, 3, 7},
      {0, 10, -3, -3}, {5, 5, 1, 5},    {0.1f, 0.3f, 0.2f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.want);
  }
}

TEST(Repeat, WrapsIntoHalfOpenRange) {
  struct Case {
    // Repeat stays below length, while PingPong can reach it: at 360 over 360 Repeat is back at 0
    // and PingPong is at its peak. At 370 PingPong is already 10 past the peak, which gives 350.
    // Negative input wraps upwards, so Repeat(-10, 360) is 350, where fmod would give -10.
    float t, length, repeat, pingPong;
  } const cases[] = {
      {370, 360, 10, 350},
      {-10, 360, 350, 10},
      {720, 360, 0, 0},
      {360, 360, 0, 360},
      {5.5f, 2, 1.5f, 1.5f},
      {3, 2, 1, 1},
      {4, 2, 0, 0},
      {-1, 2, 1, 1},
      {2, 2, 0, 2},
      {0, 2, 0, 0},
      // Exactly 360 after rounding, which is the same place as 0.
      {-1e-6f, 360, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " mod " << c.length);
    EXPECT_EQ(Repeat(c.t, c.length), c.repeat);
    EXPECT_EQ(PingPong(c.t, c.length), c.pingPong);
  }
  // A length of zero would otherwise mean a division by zero.
  EXPECT_EQ(Repeat(5, 0), 0.0f);
}

// Angle helpers across the 0/360 wrap. LerpAngle and MoveTowardsAngle stay continuous with
// current (no wrapping), except that MoveTowardsAngle returns target itself once within reach.
struct AngleCase {
  float current, target;
  float delta;     // DeltaAngle
  float lerpHalf;  // LerpAngle(t = 0.5)
  float lerpOver;  // LerpAngle(t = 1.5): clamped to t = 1
  float move5;     // MoveTowardsAngle(maxDelta = 5)
  float move30;    // MoveTowardsAngle(maxDelta = 30)
};

// In the first row, 350 to 10 is +20, so halfway is 360 and not 0, and the clamped end is 370. A
// step of 5 gives 355; a step of 30 covers the whole distance and returns the target as given, 10.
const AngleCase kAngleCases[] = {
    {350, 10, 20, 360, 370, 355, 10},
    {10, 350, -20, 0, -10, 5, 350},
    {0, 180, 180, 90, 180, 5, 30},
    {180, 0, 180, 270, 360, 185, 210},  // a half turn counts as +180
    {720, 10, 10, 725, 730, 725, 10},
    {-170, 170, -20, -180, -190, -175, 170},
    {0, 359, -1, -0.5f, -1, 359, 359},
    {90, 90, 0, 90, 90, 90, 90},
    {0, -540, 180, 90, 180, 5, 30},
    {45, 44, -1, 44.5f, 44, 44, 44},
};

TEST(AngleHelpers, TakeTheShortestArcAcrossTheWrap) {
  for (const AngleCase& c : kAngleCases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.delta);
    EXPECT_FLOAT_EQ(LerpAngle(c.current, c.target, 0.5f), c.lerpHalf);
    EXPECT_FLOAT_EQ(LerpAngle(c.current, c.target, 1.5f), c.lerpOver);
    // A factor below 0 is clamped to 0, which gives back current unwrapped.
    EXPECT_FLOAT_EQ(LerpAngle(c.current, c.target, -1.0f), c.current);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(c.current, c.target, 5), c.move5);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(c.current, c.target, 30), c.move30);
  }
}

TEST(Sign, IsOneForZero) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(2.5f), 1.0f);
  EXPECT_EQ(Sign(-1e-30f), -1.0f);
}

TEST(Approximately, IsAbsoluteNearZeroAndRelativeForLargeValues) {
  // The rows at 1e6 bracket the relative limit: a difference of 0.5 passes and 2 does not.
  struct Case {
    float a, b;
    bool want;
  } const cases[] = {
      {1, 1 + 1e-7f, true},      {1, 1.00001f, false},    {0, 1e-7f, true}, {0, -1e-5f, false},
      {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false}, {-3, -3, true},   {0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " ~ " << c.b);
    EXPECT_EQ(Approximately(c.a, c.b), c.want);
    EXPECT_EQ(Approximately(c.b, c.a), c.want);
  }
}

struct DampCase {
  float start, target, initialVelocity, smoothTime, maxSpeed, dt;
  float seconds;  // simulated time, long enough to settle
};

const DampCase kDampCases[] = {
    {0, 10, 0, 0.3f, kInf, 0.02f, 5},   {10, -5, 0, 1, kInf, 0.1f, 20},
    {0, 100, 0, 0.5f, 20, 0.02f, 15},    // speed cap binds for most of the way
    {0, 1, 0, 0.1f, kInf, 0.5f, 5},      // steps far longer than smoothTime
    {0, 10, -50, 0.3f, kInf, 0.02f, 5},  // starts moving away
    {0, 10, 80, 0.3f, kInf, 0.02f, 5},   // starts too fast towards target
    {3, 3, 0, 0.3f, kInf, 0.02f, 1},
};

TEST(SmoothDamp, ConvergesWithoutPassingTargetAndRespectsMaxSpeed) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " v0 " << c.initialVelocity
                                    << " maxSpeed " << c.maxSpeed << " dt " << c.dt);
    // Its sign turns the check in the loop into one test for both directions: the product is
    // positive only once x lies beyond the target. Where start equals target it is 0, and only the
    // final checks can fail.
    const float side = c.target - c.start;  // which side of target we start on
    float x = c.start;
    float v = c.initialVelocity;
    float fastest = 0.0f;
    const int steps = static_cast<int>(c.seconds / c.dt);
    for (int i = 0; i < steps; ++i) {
      // v is both input and output. It has to be carried from step to step, or each call would
      // start again from the initial velocity.
      const float next = SmoothDamp(x, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
      // Speed is taken from the distance really moved, not from v, so the cap is tested on the
      // motion itself.
      fastest = std::max(fastest, std::fabs(next - x) / c.dt);
      x = next;
      ASSERT_LE(side * (x - c.target), 0.0f) << "passed target at step " << i << ": " << x;
    }
    EXPECT_NEAR(x, c.target, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
    if (c.maxSpeed < kInf) {
      EXPECT_LE(fastest, c.maxSpeed * 1.001f);
      EXPECT_GE(fastest, c.maxSpeed * 0.95f);  // the cap was what limited the speed
    }
  }
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
  float v = 4.0f;
  // Working out the velocity as distance over time would divide by zero here; position and
  // velocity must both come back unchanged.
  EXPECT_EQ(SmoothDamp(1, 10, v, 0.3f, kInf, 0), 1.0f);
  EXPECT_EQ(v, 4.0f);
}

TEST(SmoothDampAngle, GoesTheShortWayAcrossTheWrap) {
  float angle = 350.0f;
  float v = 0.0f;
  for (int i = 0; i < 250; ++i) {
    angle = SmoothDampAngle(angle, 10, v, 0.3f, kInf, 0.02f);
    // The angle climbs from 350 through 360 towards 370 without wrapping. Going the long way down
    // to 10 would fail at once.
    ASSERT_GE(angle, 350.0f);
    ASSERT_LE(angle, 370.0f);
  }
  EXPECT_NEAR(DeltaAngle(angle, 10), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
