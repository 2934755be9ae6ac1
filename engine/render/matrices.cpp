/*
 * Builds camera, projection and mirror matrices and tests boxes against a view frustum. For a
 * planar mirror, CameraSpacePlane turns the mirror's world plane into the camera-space plane that
 * ObliqueProjection takes as its near plane. Frustum reads its planes straight out of a combined
 * view-projection matrix.
 */
#include "engine/render/matrices.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float near, float far) {
  return glm::perspectiveRH_NO(glm::radians(fieldOfViewDegrees), aspect, near, far);
}

glm::mat4 OrthographicProjection(float size, float aspect, float near, float far) {
  // Size 5 with aspect 2 shows 20 units across and 10 up.
  return glm::orthoRH_NO(-size * aspect, size * aspect, -size, size, near, far);
}

glm::mat4 WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation) {
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  // The flip is applied after the inverse: for an unrotated camera at the origin, a point at z = 5
  // lands at z = -5, in front of a GL camera.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 ReflectionMatrix(const glm::vec4& p) {
  // glm is column-major: m[col][row].
  glm::mat4 m(1.0f);
  // This is I - 2nnᵀ with translation -2dn. For the plane y = 2, (0, 1, 0, -2), it gives y' = 4 -
  // y, so 5 goes to -1. A reflection reverses triangle winding.
  m[0][0] = 1 - 2 * p.x * p.x;
  m[1][0] = -2 * p.x * p.y;
  m[2][0] = -2 * p.x * p.z;
  m[3][0] = -2 * p.x * p.w;
  m[0][1] = -2 * p.y * p.x;
  m[1][1] = 1 - 2 * p.y * p.y;
  m[2][1] = -2 * p.y * p.z;
  m[3][1] = -2 * p.y * p.w;
  m[0][2] = -2 * p.z * p.x;
  m[1][2] = -2 * p.z * p.y;
  m[2][2] = 1 - 2 * p.z * p.z;
  m[3][2] = -2 * p.z * p.w;
  return m;
}

glm::vec4 CameraSpacePlane(const glm::mat4& worldToCamera, const glm::vec3& pos, const glm::vec3& normal,
                           float sideSign, float clipPlaneOffset) {
  const glm::vec3 offsetPos = pos + normal * clipPlaneOffset;
  const glm::vec3 p = glm::vec3(worldToCamera * glm::vec4(offsetPos, 1.0f));
  // w = 0 keeps the camera's translation out of the normal. sideSign = -1 swaps which side of the
  // plane counts as positive.
  const glm::vec3 n = glm::normalize(glm::vec3(worldToCamera * glm::vec4(normal, 0.0f))) * sideSign;
  return {n, -glm::dot(p, n)};
}

namespace {
float SignOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
}  // namespace

glm::mat4 ObliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane) {
  // The far corner of the view volume opposite the plane, in camera space.
  const glm::vec4 q = glm::inverse(projection) * glm::vec4(SignOf(clipPlane.x), SignOf(clipPlane.y), 1.0f, 1.0f);
  // With this scale c·q is 2. The fourth row times q is 1, so the new far plane, twice the fourth
  // row minus c, gives 0 at q and passes through that corner.
  const glm::vec4 c = clipPlane * (2.0f / glm::dot(clipPlane, q));
  glm::mat4 m = projection;
  // Third row := c - fourth row.
  for (int col = 0; col < 4; ++col) m[col][2] = c[col] - m[col][3];
  return m;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // Clipping keeps -w <= x <= w, and likewise y and z, so each plane is the w row plus or minus
  // another row.
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    // Unit normals make plane·p a distance in the matrix's input space.
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    // Half the box's size along the normal. With extents 1 and the plane x >= 0, r is 1: a centre
    // at x = -1.5 is outside, one at -0.5 still crosses. A box outside near a frustum corner can
    // pass, since the planes are tested one by one.
    const float r = glm::dot(box.extents, glm::abs(n));
    if (glm::dot(n, box.center) + p.w < -r) return false;
  }
  return true;
}

}  // namespace engine
