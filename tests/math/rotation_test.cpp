/*
 * Checks the quaternion helpers in degrees, with +Z as forward, +Y as up and +X as right. Euler is
 * first pinned to axes worked out by hand; later tests then use it to build their inputs and
 * expected rotations. Results are mostly compared by where they take an axis or by the angle
 * between two rotations, because q and -q are the same rotation and their components cannot be
 * compared directly. Exact equality is kept for results that must be the target itself.
 */
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <vector>

#include "engine/math/math.h"

namespace engine {
namespace {

constexpr float kH = 0.70710678f;  // sqrt(1/2)

// The tolerance bounds the length of the difference, not each component. A NaN in actual fails as
// well, because no comparison with NaN holds.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const char* what) {
  EXPECT_LE(glm::length(actual - expected), tolerance)
      << what << ": got " << glm::to_string(actual) << ", want " << glm::to_string(expected);
}

// Same rotation, allowing q and -q.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, float degrees) {
  EXPECT_LE(Angle(actual, expected), degrees)
      << "got " << glm::to_string(actual) << ", want " << glm::to_string(expected);
}

// Where Euler(x, y, z) takes the three axes, worked by hand from
// Ry(y) * Rx(x) * Rz(z) with Rx(90): up -> forward, forward -> down; Ry(90): forward -> right,
// right -> back; Rz(90): right -> up, up -> left.
struct EulerCase {
  glm::vec3 angles;
  glm::vec3 forward, up, right;
};

// Worked for {90, 90, 0}: the pitch comes first and takes forward to down, which the yaw leaves
// alone, giving (0, -1, 0). Up goes to forward by the pitch and on to right by the yaw, giving (1,
// 0, 0).
const EulerCase kEulerCases[] = {
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
    {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
    {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{0, 45, 0}, {kH, 0, kH}, {0, 1, 0}, {kH, 0, -kH}},
    {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {0, 0.8660254f, 0.5f}, {1, 0, 0}},
    // Order matters from here on: each would differ under another order.
    {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{90, 90, 90}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
};

TEST(Euler, MapsAxesAsWorkedByHand) {
  for (const EulerCase& c : kEulerCases) {
    SCOPED_TRACE(glm::to_string(c.angles));
    const glm::quat q = Euler(c.angles.x, c.angles.y, c.angles.z);
    ExpectNear(Forward(q), c.forward, 1e-6f, "forward");
    ExpectNear(Up(q), c.up, 1e-6f, "up");
    ExpectNear(Right(q), c.right, 1e-6f, "right");
    ExpectNear(q * glm::vec3(0, 0, 1), c.forward, 1e-6f, "q * forward");
    ExpectSameRotation(Euler(c.angles), q, 1e-4f);
    // A quaternion product applies its rightmost factor first, so this fixes the order as roll,
    // then pitch, then yaw.
    ExpectSameRotation(AngleAxis(c.angles.y, {0, 1, 0}) * AngleAxis(c.angles.x, {1, 0, 0}) *
                           AngleAxis(c.angles.z, {0, 0, 1}),
                       q, 1e-4f);
  }
}

TEST(AngleAxis, NormalisesTheAxisAndIgnoresAZeroAxis) {
  ExpectNear(AngleAxis(90, {0, 5, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-6f, "long axis");
  ExpectNear(AngleAxis(90, {0, -1, 0}) * glm::vec3(0, 0, 1), {-1, 0, 0}, 1e-6f, "down axis");
  // A zero axis gives no direction to turn about; the result must be the identity, with no
  // tolerance at all.
  ExpectSameRotation(AngleAxis(90, {0, 0, 0}), glm::quat(1, 0, 0, 0), 0.0f);
  ExpectNear(Inverse(AngleAxis(90, {0, 1, 0})) * glm::vec3(1, 0, 0), {0, 0, 1}, 1e-6f, "inverse");
}

// True when each angle is in [0, 360). The range test is negated so that NaN is refused, and the
// sign bits are checked separately because -0.0f >= 0.0f is true.
bool InRange(const glm::vec3& e) {
  for (int i = 0; i < 3; ++i) {
    if (!(e[i] >= 0.0f && e[i] < 360.0f)) return false;
  }
  return !std::signbit(e.x) && !std::signbit(e.y) && !std::signbit(e.z);
}

TEST(EulerAngles, RoundTripsAGridOfAngles) {
  // Pitch stays short of +/-90, where one rotation has one set of angles. That is what lets the
  // test compare x, y and z one by one.
  const float xs[] = {-85, -60, -30, -1, 0, 1, 30, 60, 85};
  // The values next to 0 and 360 probe the wrap: an angle a hair below 0 must still be reported
  // inside [0, 360).
  const float yzs[] = {-0.0001f, 0, 0.0001f, 30, 90, 135, 180, 225, 270, 300, 359.999f};
  for (float x : xs) {
    for (float y : yzs) {
      for (float z : yzs) {
        SCOPED_TRACE(glm::to_string(glm::vec3(x, y, z)));
        const glm::vec3 e = EulerAngles(Euler(x, y, z));
        EXPECT_TRUE(InRange(e)) << glm::to_string(e);
        // DeltaAngle measures across the wrap, so 359.9999 against 0 counts as a tiny error and
        // not as nearly 360.
        EXPECT_NEAR(DeltaAngle(e.x, x), 0.0f, 1e-3f);
        EXPECT_NEAR(DeltaAngle(e.y, y), 0.0f, 1e-3f);
        EXPECT_NEAR(DeltaAngle(e.z, z), 0.0f, 1e-3f);
      }
    }
  }
}

TEST(EulerAngles, FoldsPitchBeyondVerticalIntoTheSameRotation) {
  // Euler(x, y, z) for x in (90, 270) equals Euler(180 - x, y + 180, z + 180).
  const float xs[] = {95, 120, 180, 240, 265, -95, -180};
  const float yzs[] = {0, 45, 200, 330};
  for (float x : xs) {
    for (float y : yzs) {
      for (float z : yzs) {
        SCOPED_TRACE(glm::to_string(glm::vec3(x, y, z)));
        const glm::quat q = Euler(x, y, z);
        const glm::vec3 e = EulerAngles(q);
        EXPECT_TRUE(InRange(e)) << glm::to_string(e);
        // The reported pitch is never past vertical: it is 0 to 90 looking down, or 270 to 360
        // looking up.
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
        ExpectSameRotation(Euler(e), q, 1e-3f);
        // For x = 240 the pitch becomes 180 - 240 = -60, reported as 300, and yaw and roll each
        // gain a half turn. Euler(95, 0, 0) likewise comes back as (85, 180, 180).
        EXPECT_NEAR(DeltaAngle(e.x, 180.0f - x), 0.0f, 1e-3f);
        EXPECT_NEAR(DeltaAngle(e.y, y + 180.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(DeltaAngle(e.z, z + 180.0f), 0.0f, 1e-3f);
      }
    }
  }
}

// At x = +/-90 only y - z (pitch down) or y + z (pitch up) is fixed; z is reported as 0.
struct GimbalCase {
  glm::vec3 angles;
  glm::vec3 expected;
};

// {90, 10, 30} gives a yaw of 10 - 30 = -20, reported as 340. {-90, 350, 20} gives 350 + 20 = 370,
// reported as 10, with the pitch of -90 reported as 270.
const GimbalCase kGimbalCases[] = {
    {{90, 0, 0}, {90, 0, 0}},     {{90, 30, 10}, {90, 20, 0}},    {{90, 10, 30}, {90, 340, 0}},
    {{90, 200, 0}, {90, 200, 0}}, {{-90, 30, 10}, {270, 40, 0}},  {{270, 30, 10}, {270, 40, 0}},
    {{-90, 0, 0}, {270, 0, 0}},   {{-90, 350, 20}, {270, 10, 0}},
};

TEST(EulerAngles, PutsTheWholeTurnIntoYawAtGimbalLock) {
  for (const GimbalCase& c : kGimbalCases) {
    SCOPED_TRACE(glm::to_string(c.angles));
    const glm::quat q = Euler(c.angles);
    const glm::vec3 e = EulerAngles(q);
    EXPECT_TRUE(InRange(e)) << glm::to_string(e);
    EXPECT_NEAR(DeltaAngle(e.x, c.expected.x), 0.0f, 1e-3f);
    EXPECT_NEAR(DeltaAngle(e.y, c.expected.y), 0.0f, 1e-3f);
    // Exact, unlike the two above: at the lock the roll is fixed at 0, not merely close to it.
    EXPECT_EQ(e.z, 0.0f);
    ExpectSameRotation(Euler(e), q, 1e-3f);
  }
}

// This close to vertical, tiny errors in the quaternion shift large amounts between yaw and roll.
// The single angles are therefore not compared, only the rotation they build together, and with a
// wider tolerance.
TEST(EulerAngles, StaysTheSameRotationNearGimbalLock) {
  const float xs[] = {89.9f, 89.999f, 90.0001f, -89.99f, 269.999f};
  for (float x : xs) {
    for (float y : {0.0f, 77.0f, 300.0f}) {
      for (float z : {0.0f, 33.0f, 190.0f}) {
        SCOPED_TRACE(glm::to_string(glm::vec3(x, y, z)));
        const glm::quat q = Euler(x, y, z);
        const glm::vec3 e = EulerAngles(q);
        EXPECT_TRUE(InRange(e)) << glm::to_string(e);
        ExpectSameRotation(Euler(e), q, 2e-3f);
      }
    }
  }
}

TEST(EulerAngles, IgnoresTheScaleOfTheQuaternion) {
  const glm::quat q = Euler(20, 110, 250);
  // A quaternion three times unit length must give the same angles as the unit one. The pitch of
  // 20 is short of vertical, so the input angles come back unfolded.
  const glm::vec3 e = EulerAngles(q * 3.0f);
  ExpectNear(e, {20, 110, 250}, 1e-3f, "scaled");
}

// One call and the axes it must produce. The forward direction is followed exactly; up only
// settles the roll around it.
struct LookCase {
  glm::vec3 forward, up;
  glm::vec3 wantForward, wantUp;
};

// Worked for {0, -1, 1} with up {0, 1, 0}: forward normalises to (0, -kH, kH). Taking up's part
// along it away leaves (0, 0.5, 0.5), which normalises to (0, kH, kH).
const LookCase kLookCases[] = {
    {{0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
    {{3, 0, 0}, {0, 7, 0}, {1, 0, 0}, {0, 1, 0}},        // lengths do not matter
    {{0, -1, 1}, {0, 1, 0}, {0, -kH, kH}, {0, kH, kH}},  // pitched 45 down
    {{1, 1, 0}, {0, 1, 0}, {kH, kH, 0}, {-kH, kH, 0}},   // yawed right, pitched 45 up
    {{0, 0, 1}, {1, 1, 0}, {0, 0, 1}, {kH, kH, 0}},      // up rolled towards right
    {{0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},        // only up's part across forward counts
    {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},        // an up that is not world up
    // forward along up: the pitch-only turn from +Z
    {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},
    {{0, -2, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
    {{1, 1, 0}, {2, 2, 0}, {kH, kH, 0}, {-0.5f, 0.5f, -kH}},
    {{0, 0, 1}, {0, 0, -3}, {0, 0, 1}, {0, 1, 0}},
    {{0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}},  // reversed: a yaw, up stays up
    {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // zero up
    {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},    // zero forward: identity
};

TEST(LookRotation, MatchesHandCases) {
  for (const LookCase& c : kLookCases) {
    SCOPED_TRACE(glm::to_string(c.forward) + " up " + glm::to_string(c.up));
    const glm::quat q = LookRotation(c.forward, c.up);
    // Holds for the zero and parallel inputs too: they must fall back to a proper unit rotation,
    // not to zeros or NaN.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    ExpectNear(Forward(q), c.wantForward, 1e-6f, "forward");
    ExpectNear(Up(q), c.wantUp, 1e-6f, "up");
    // A proper rotation: right is up x forward in the same cross-product formula.
    ExpectNear(Right(q), glm::cross(c.wantUp, c.wantForward), 1e-6f, "right");
  }
}

// With no roll, up lies in the vertical plane through forward, so forward and the default up are
// enough to rebuild the whole rotation. The pitches avoid +/-90, where forward and up would be
// parallel.
TEST(LookRotation, AgreesWithEulerForYawAndPitch) {
  for (float x : {-60.0f, -10.0f, 0.0f, 25.0f, 80.0f}) {
    for (float y : {0.0f, 45.0f, 170.0f, 250.0f}) {
      const glm::quat q = Euler(x, y, 0);
      ExpectSameRotation(LookRotation(Forward(q)), q, 1e-3f);
    }
  }
}

struct FromToCase {
  glm::vec3 from, to;
};

// The last three pairs point in opposite directions. Their cross product is zero and gives no
// axis, so one has to be chosen.
const FromToCase kFromToCases[] = {
    {{0, 0, 1}, {1, 0, 0}},
    {{0, 0, 1}, {0, 0, 1}},
    {{1, 2, 3}, {-3, 0.5f, 2}},
    {{0, 0, 5}, {0, -2, 0}},
    {{1, 0, 0}, {-1, 0, 0}},
    {{0, 1, 0}, {0, -1, 0}},
    {{0, 0.6f, 0.8f}, {0, -0.6f, -0.8f}},
};

TEST(FromToRotation, TakesFromOntoToByTheSmallestTurn) {
  for (const FromToCase& c : kFromToCases) {
    SCOPED_TRACE(glm::to_string(c.from) + " -> " + glm::to_string(c.to));
    const glm::quat q = FromToRotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    ExpectNear(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f, "image");
    // The image check alone would accept an extra twist about `to`. Asking that the turn be no
    // larger than the angle between the vectors rules that out: {0, 0, 1} to {1, 0, 0} must be a
    // turn of 90.
    EXPECT_NEAR(Angle(glm::quat(1, 0, 0, 0), q), Angle(c.from, c.to), 1e-3f);
  }
}

TEST(FromToRotation, TurnsOppositeDirectionsAboutTheAxisNearestUp) {
  // Reversing a horizontal direction is a yaw: up stays up.
  ExpectNear(Up(FromToRotation({0, 0, 1}, {0, 0, -1})), {0, 1, 0}, 1e-6f, "forward reversed");
  ExpectNear(Up(FromToRotation({1, 0, 0}, {-1, 0, 0})), {0, 1, 0}, 1e-6f, "right reversed");
  // Along up there is no such axis; the turn is about right, so right stays right.
  ExpectNear(Right(FromToRotation({0, 1, 0}, {0, -1, 0})), {1, 0, 0}, 1e-6f, "up reversed");
  // A zero vector has no direction to turn from, so the identity is expected exactly.
  ExpectSameRotation(FromToRotation({0, 0, 0}, {1, 0, 0}), glm::quat(1, 0, 0, 0), 0.0f);
}

struct QuatAngleCase {
  glm::quat a, b;
  float degrees;
};

TEST(QuatAngle, MeasuresTheTurnBetweenRotations) {
  // Angles take the short way round: roll 100 and roll -100 are 200 apart one way and 160 the
  // other, so 160 is wanted.
  const QuatAngleCase cases[] = {
      {glm::quat(1, 0, 0, 0), Euler(0, 90, 0), 90},
      {Euler(0, 10, 0), Euler(0, 350, 0), 20},
      {Euler(30, 40, 50), -Euler(30, 40, 50), 0},  // q and -q are one rotation
      {glm::quat(1, 0, 0, 0), Euler(0, 180, 0), 180},
      {Euler(0, 0, 100), Euler(0, 0, -100), 160},
      {glm::quat(1, 0, 0, 0), Euler(0, 0.01f, 0), 0.01f},  // acos(w) would round to 0
  };
  for (const QuatAngleCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The tolerance has a relative and a fixed part. For 0.01 degrees it is about 0.0001, so a
    // result rounded to 0 would fail.
    EXPECT_NEAR(Angle(c.a, c.b), c.degrees, c.degrees * 1e-4f + 1e-4f);
    EXPECT_NEAR(Angle(c.b, c.a), c.degrees, c.degrees * 1e-4f + 1e-4f);
  }
}

// One pair of ends and a factor, with the result for Slerp, which limits t to 0..1, and for
// SlerpUnclamped, which runs on past the ends.
struct SlerpCase {
  glm::quat a, b;
  float t;
  glm::quat clamped, unclamped;
};

TEST(Slerp, ClampsAndTakesTheShorterArc) {
  const glm::quat id(1, 0, 0, 0);
  const glm::quat yaw90 = Euler(0, 90, 0);
  // With t = 2 the unclamped result doubles the 90 degree turn to 180, while the clamped one stops
  // at the end. The last two rows have equal or nearly equal ends, where the usual formula would
  // divide by a sine at or near zero.
  const SlerpCase cases[] = {
      {id, yaw90, 0.5f, Euler(0, 45, 0), Euler(0, 45, 0)},
      {id, yaw90, 0.25f, Euler(0, 22.5f, 0), Euler(0, 22.5f, 0)},
      {id, yaw90, 2.0f, yaw90, Euler(0, 180, 0)},
      {id, yaw90, -1.0f, id, Euler(0, -90, 0)},
      {id, -yaw90, 0.5f, Euler(0, 45, 0), Euler(0, 45, 0)},  // same end, other sign
      {Euler(0, 350, 0), Euler(0, 10, 0), 0.5f, id, id},     // across the wrap
      {yaw90, yaw90, 0.5f, yaw90, yaw90},
      {id, Euler(0, 0.002f, 0), 0.5f, Euler(0, 0.001f, 0), Euler(0, 0.001f, 0)},
  };
  for (const SlerpCase& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectSameRotation(Slerp(c.a, c.b, c.t), c.clamped, 1e-3f);
    ExpectSameRotation(SlerpUnclamped(c.a, c.b, c.t), c.unclamped, 1e-3f);
    EXPECT_NEAR(glm::length(Slerp(c.a, c.b, c.t)), 1.0f, 1e-6f);
  }
}

TEST(RotateTowards, StepsByAtMostMaxDegreesAndLandsExactly) {
  const glm::quat id(1, 0, 0, 0);
  const glm::quat yaw90 = Euler(0, 90, 0);
  ExpectSameRotation(RotateTowards(id, yaw90, 30), Euler(0, 30, 0), 1e-3f);
  // The negated target is the same rotation, so the step must still go the short way.
  ExpectSameRotation(RotateTowards(id, -yaw90, 30), Euler(0, 30, 0), 1e-3f);
  // A negative step turns away from the target, by 30 degrees the other way.
  ExpectSameRotation(RotateTowards(id, yaw90, -30), Euler(0, -30, 0), 1e-3f);
  // The step exceeds the 90 degrees left, so the target itself must come back, component for
  // component.
  EXPECT_EQ(RotateTowards(id, yaw90, 90.5f), yaw90);
  EXPECT_EQ(RotateTowards(yaw90, yaw90, 0), yaw90);

  // Repeated small steps arrive and stay.
  glm::quat q = Euler(10, 200, 30);
  const glm::quat target = Euler(-40, 20, 0);
  // No two rotations are more than 180 degrees apart, so 36 steps of 5 are enough. The remaining
  // steps check that a rotation already on target stays there.
  for (int i = 0; i < 100; ++i) q = RotateTowards(q, target, 5);
  EXPECT_EQ(q, target);
}

}  // namespace
}  // namespace engine
