/*
 * Checks the vector helpers: angles between directions, interpolation, stepping, projection and
 * damped motion. Tables hold cases worked out by hand, including the zero vectors for which a
 * direction is undefined. AngleAxis serves as the counterpart of SignedAngle, which must recover
 * the turn it applied. The damping test follows a point step by step and checks its path and speed
 * as well as where it ends.
 */
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtx/string_cast.hpp>
#include <limits>
#include <string>

#include "engine/math/rotation.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_LE(glm::length(actual - expected), tolerance)
      << "got " << glm::to_string(actual) << ", want " << glm::to_string(expected);
}

// `angle` ignores `axis`; `signedAngle` has the same size, and its sign tells the sense of the
// turn about `axis`.
struct AngleCase {
  glm::vec3 from, to, axis;
  float angle, signedAngle;
};

// From {0, 0, 1} to {-1, 0, -1} is 135 degrees towards the left, so about up it is -135. Exactly
// opposite vectors have no side to turn to and count as positive. In the small case 1e-4 radians
// are 0.0057295779 degrees.
const AngleCase kAngleCases[] = {
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},  // forward to right is a positive yaw
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90, -90},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 90, -90},
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}, 90, 90},  // forward to down is a positive pitch
    {{0, 0, 2}, {3, 0, 3}, {0, 1, 0}, 45, 45},
    {{0, 0, 1}, {-1, 0, -1}, {0, 1, 0}, 135, -135},
    {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, 0, 0},
    {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 180, 180},
    {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 90, 90},  // axis along from: no turn sense, positive
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},
    {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 0},
    // acos of the normalised dot would round to 0 here.
    {{1, 0, 0}, {1, 1e-4f, 0}, {0, 0, 1}, 0.0057295779f, 0.0057295779f},
    {{1, 0, 0}, {-1, 1e-4f, 0}, {0, 0, 1}, 179.99427f, 179.99427f},
};

TEST(VectorAngle, UnsignedAndSignedTable) {
  for (const AngleCase& c : kAngleCases) {
    SCOPED_TRACE(glm::to_string(c.from) + " -> " + glm::to_string(c.to));
    // The fixed 1e-5 covers wanted angles of 0, yet is small enough that 0 in place of 0.0057
    // still fails.
    EXPECT_NEAR(Angle(c.from, c.to), c.angle, c.angle * 1e-5f + 1e-5f);
    EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.signedAngle, c.angle * 1e-5f + 1e-5f);
  }
  EXPECT_FLOAT_EQ(Angle(glm::vec2(1, 0), glm::vec2(0, 3)), 90.0f);
  EXPECT_FLOAT_EQ(Angle(glm::vec2(2, 0), glm::vec2(-1, 0)), 180.0f);
}

TEST(VectorAngle, SignedAngleUndoesAngleAxis) {
  const glm::vec3 axes[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, -3}};
  for (const glm::vec3& axis : axes) {
    // The start must be perpendicular to the axis. A vector leaning along it would sweep a cone,
    // and the angle between start and end would be smaller than the turn.
    const glm::vec3 from = Normalized(ProjectOnPlane({0.3f, 0.4f, 1.0f}, axis));
    for (float degrees : {-170.0f, -90.0f, -5.0f, 5.0f, 45.0f, 120.0f, 179.0f}) {
      SCOPED_TRACE(glm::to_string(axis) + " " + std::to_string(degrees));
      const glm::vec3 to = AngleAxis(degrees, axis) * from;
      EXPECT_NEAR(SignedAngle(from, to, axis), degrees, 1e-3f);
    }
  }
}

struct VecLerpCase {
  float t;
  glm::vec3 lerp, unclamped;
};

TEST(VectorLerp, ClampsItsFactorUnlessUnclamped) {
  const glm::vec3 a(0, 10, -2);
  const glm::vec3 b(4, 0, 2);
  // For t = -1 the unclamped result is a - (b - a): (0 - 4, 10 + 10, -2 - 4) = (-4, 20, -6).
  const VecLerpCase cases[] = {
      {0.5f, {2, 5, 0}, {2, 5, 0}}, {0, a, a}, {1, b, b}, {-1, a, {-4, 20, -6}},
      {3, b, {12, -20, 10}},
  };
  for (const VecLerpCase& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(Lerp(a, b, c.t), c.lerp);
    EXPECT_EQ(LerpUnclamped(a, b, c.t), c.unclamped);
  }
  EXPECT_EQ(Lerp(glm::vec2(0, 0), glm::vec2(2, 4), 7.0f), glm::vec2(2, 4));
}

TEST(VectorMoveTowards, StepsInAStraightLineAndLandsExactly) {
  const glm::vec3 target(3, 4, 0);
  ExpectNear(MoveTowards(glm::vec3(0), target, 1.0f), {0.6f, 0.8f, 0}, 1e-6f);
  // The step equals the distance, since 3, 4, 5 is a right triangle; this must already count as
  // arrived.
  EXPECT_EQ(MoveTowards(glm::vec3(0), target, 5.0f), target);
  EXPECT_EQ(MoveTowards(glm::vec3(0), target, 50.0f), target);
  // No distance is left here, so dividing by it to get a direction would give NaN.
  EXPECT_EQ(MoveTowards(target, target, 0.0f), target);
  EXPECT_FLOAT_EQ(Distance(glm::vec3(1, 1, 1), glm::vec3(4, 5, 1)), 5.0f);
  EXPECT_FLOAT_EQ(Distance(glm::vec2(1, 1), glm::vec2(-2, -3)), 5.0f);
}

TEST(VectorHelpers, ClampNormaliseProject) {
  ExpectNear(ClampMagnitude(glm::vec3(3, 4, 0), 2.5f), {1.5f, 2, 0}, 1e-6f);
  EXPECT_EQ(ClampMagnitude(glm::vec3(3, 4, 0), 10.0f), glm::vec3(3, 4, 0));
  EXPECT_EQ(ClampMagnitude(glm::vec3(0), 1.0f), glm::vec3(0));

  ExpectNear(Normalized(glm::vec3(0, 3, 4)), {0, 0.6f, 0.8f}, 1e-6f);
  EXPECT_EQ(Normalized(glm::vec3(0)), glm::vec3(0));
  EXPECT_EQ(Normalized(glm::vec3(0, 0, 1e-7f)), glm::vec3(0));  // below kMinNormalizeLength
  EXPECT_EQ(Normalized(glm::vec2(0)), glm::vec2(0));

  ExpectNear(Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}, 1e-6f);
  // The dot product 3 over the squared length 2 gives 1.5 times {1, 1, 0}; the length of the
  // second vector drops out.
  ExpectNear(Project({1, 2, 3}, {1, 1, 0}), {1.5f, 1.5f, 0}, 1e-6f);
  EXPECT_EQ(Project(glm::vec3(1, 2, 3), glm::vec3(0)), glm::vec3(0));
  ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}, 1e-6f);
  // With a zero normal the projection onto it is zero, so nothing is taken away.
  ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3}, 0.0f);
}

TEST(VectorSmoothDamp, CapsSpeedByLengthAndStopsAtTarget) {
  // The cap applies to the length of the velocity, not to each component: at 10 along this line it
  // is (6, 8, 0). The 50 units then take a little over 5 s of the 20 s simulated.
  const glm::vec3 target(30, 40, 0);  // 50 away
  const float maxSpeed = 10.0f;
  const float dt = 0.02f;
  glm::vec3 x(0);
  glm::vec3 v(0);
  float fastest = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    const glm::vec3 next = SmoothDamp(x, target, v, 0.5f, maxSpeed, dt);
    fastest = std::max(fastest, glm::length(next - x) / dt);
    // Stays on the straight line and on the near side of target.
    ASSERT_LE(glm::length(glm::cross(next, target)), 1e-2f) << i;
    // Not positive means that next has not crossed the plane through target at right angles to the
    // path.
    ASSERT_LE(glm::dot(target, next - target), 0.0f) << i;
    x = next;
  }
  ExpectNear(x, target, 1e-3f);
  EXPECT_LE(fastest, maxSpeed * 1.001f);
  EXPECT_GE(fastest, maxSpeed * 0.95f);

  // Arriving too fast: snapped onto target rather than carried past it.
  x = glm::vec3(0);
  // At 200 a second one step of 0.02 s could cover 4 of the 10 units, so without the stop the
  // point would overshoot.
  v = glm::vec3(0, 0, 200);
  for (int i = 0; i < 500; ++i) {
    x = SmoothDamp(x, glm::vec3(0, 0, 10), v, 0.3f, std::numeric_limits<float>::infinity(), dt);
    ASSERT_LE(x.z, 10.0f) << i;
  }
  // Exact equality: the point must rest on the target itself, not merely close to it.
  EXPECT_EQ(x, glm::vec3(0, 0, 10));
}

}  // namespace
}  // namespace engine
