#include "engine/math/rotation.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

#include "engine/math/math.h"
#include "engine/math/vector.h"

namespace engine {
namespace {

constexpr double kDeg2RadD = std::numbers::pi / 180.0;
constexpr double kRad2DegD = 180.0 / std::numbers::pi;

// Below this horizontal length of the forward axis the pitch is taken as +/-90: float input
// carries about 1e-7 of noise, which would otherwise spin y and z at random.
constexpr double kGimbalHorizontal = 1e-5;

// A quaternion in double, so composing and decomposing angles loses nothing to float rounding.
struct QuatD {
  double w, x, y, z;
};

QuatD Multiply(const QuatD& a, const QuatD& b) {
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

QuatD AxisTurn(double degrees, double ax, double ay, double az) {
  const double half = 0.5 * degrees * kDeg2RadD;
  const double s = std::sin(half);
  return {std::cos(half), ax * s, ay * s, az * s};
}

glm::quat ToFloat(const QuatD& q) {
  return glm::quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                   static_cast<float>(q.z));
}

// [0, 360), with no -0 and no 360 from rounding.
float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

}  // namespace

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const glm::vec3 n = Normalized(axis);
  if (n == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return ToFloat(AxisTurn(degrees, n.x, n.y, n.z));
}

glm::quat Euler(float x, float y, float z) {
  const QuatD yaw = AxisTurn(y, 0.0, 1.0, 0.0);
  const QuatD pitch = AxisTurn(x, 1.0, 0.0, 0.0);
  const QuatD roll = AxisTurn(z, 0.0, 0.0, 1.0);
  return ToFloat(Multiply(Multiply(yaw, pitch), roll));
}

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::vec3 EulerAngles(const glm::quat& q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double norm = std::sqrt(w * w + x * x + y * y + z * z);
  if (!(norm > 0.0)) return glm::vec3(0.0f);
  w /= norm;
  x /= norm;
  y /= norm;
  z /= norm;

  // Columns of the rotation matrix: where q takes forward, up and right. For
  // R = Ry(b) Rx(a) Rz(c): forward = (cos a sin b, -sin a, cos a cos b),
  // right.y = cos a sin c, up.y = cos a cos c.
  const double fx = 2.0 * (x * z + w * y);
  const double fy = 2.0 * (y * z - w * x);
  const double fz = 1.0 - 2.0 * (x * x + y * y);
  const double ry = 2.0 * (x * y + w * z);
  const double uy = 1.0 - 2.0 * (x * x + z * z);

  const double horizontal = std::sqrt(fx * fx + fz * fz);
  const double pitch = std::atan2(-fy, horizontal);
  double yaw;
  double roll;
  if (horizontal > kGimbalHorizontal) {
    yaw = std::atan2(fx, fz);
    roll = std::atan2(ry, uy);
  } else {
    // cos a = 0: right = (cos b', 0, -sin b') with b' = b - c (a = 90) or b + c (a = -90); put
    // the whole turn into yaw.
    const double rx = 1.0 - 2.0 * (y * y + z * z);
    const double rz = 2.0 * (x * z - w * y);
    yaw = std::atan2(-rz, rx);
    roll = 0.0;
  }
  return glm::vec3(WrapDegrees(pitch * kRad2DegD), WrapDegrees(yaw * kRad2DegD),
                   WrapDegrees(roll * kRad2DegD));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 a = Normalized(from);
  const glm::vec3 b = Normalized(to);
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return identity;

  const float d = glm::dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Any axis perpendicular to a works; the one closest to up keeps the turn a yaw when it can.
    glm::vec3 axis = Normalized(ProjectOnPlane(kUp, a));
    if (axis == glm::vec3(0.0f)) axis = Normalized(ProjectOnPlane(kRight, a));
    return glm::quat(0.0f, axis.x, axis.y, axis.z);
  }
  // Half-way quaternion: (1 + cos, sin * axis) normalised is the turn by the full angle.
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const glm::vec3 f = Normalized(forward);
  if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 r = Normalized(glm::cross(Normalized(up), f));
  if (r == glm::vec3(0.0f)) return FromToRotation(kForward, f);
  const glm::vec3 u = glm::cross(f, r);
  // Columns are the images of right, up and forward.
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  const glm::quat rel = glm::inverse(a) * b;
  const float vectorLen = glm::length(glm::vec3(rel.x, rel.y, rel.z));
  // atan2 of the half-angle parts stays accurate for tiny angles, unlike acos of w.
  return 2.0f * std::atan2(vectorLen, std::fabs(rel.w)) * kRad2Deg;
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat end = b;
  float cosine = glm::dot(a, b);
  // q and -q are the same rotation; flip to take the shorter arc.
  if (cosine < 0.0f) {
    end = -b;
    cosine = -cosine;
  }
  if (cosine > 0.9995f) {
    // Nearly equal: sin(theta) is too small to divide by, and a normalised lerp is as good.
    return glm::normalize(a * (1.0f - t) + end * t);
  }
  const float theta = std::acos(cosine);
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return glm::normalize(a * wa + end * wb);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= maxDegrees || angle == 0.0f) return to;
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

glm::quat Inverse(const glm::quat& q) { return glm::inverse(q); }

glm::vec3 Forward(const glm::quat& q) { return q * kForward; }
glm::vec3 Right(const glm::quat& q) { return q * kRight; }
glm::vec3 Up(const glm::quat& q) { return q * kUp; }

}  // namespace engine
