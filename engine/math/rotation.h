#pragma once
// Rotations as glm::quat (identity glm::quat(1, 0, 0, 0)), angles in degrees.
// World axes: +X right, +Y up, +Z forward (left-handed). A positive AngleAxis turn about up takes
// forward to right; a positive turn about right takes forward down.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// glm::quat converts implicitly from a vec3 of Euler radians; with only the quaternion Angle in
// sight, Angle(vec3, vec3) would silently pick it.
#include "engine/math/vector.h"

namespace engine {

inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Turn of `degrees` about axis (need not be unit length); identity for a zero axis.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

// Applied z (roll about forward) first, then x (pitch about right), then y (yaw about up):
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);

// Angles (x, y, z) with Euler(result) == q, each in [0, 360), x in [0, 90] or [270, 360); q need
// not be unit length.
// At gimbal lock (x = 90 or 270) only y and z together are fixed; z is then 0 and y takes the
// whole turn about up.
glm::vec3 EulerAngles(const glm::quat& q);

// Rotation whose +Z points along forward and whose +Y is as close to up as possible.
// Zero forward gives identity. When forward is parallel to up (or up is zero) the result is
// FromToRotation(+Z, forward), the pitch-only turn for a forward straight up or down.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// Smallest rotation taking the direction of from to that of to; identity if either is zero.
// Opposite directions turn 180 degrees about the perpendicular axis closest to up (closest to
// right when they lie along up), so a reversed horizontal direction is a pure yaw.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Angle of the turn from a to b, in [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);

// Constant-speed interpolation along the shorter arc; t clamped to 0..1 in Slerp.
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// Turns from towards to by at most maxDegrees and lands exactly on to. A negative maxDegrees
// turns away from to.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

glm::quat Inverse(const glm::quat& q);

// Where q takes the world axes.
glm::vec3 Forward(const glm::quat& q);
glm::vec3 Right(const glm::quat& q);
glm::vec3 Up(const glm::quat& q);

}  // namespace engine
