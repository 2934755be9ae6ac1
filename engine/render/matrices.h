#pragma once
// From the left-handed world (Y up, +Z forward, +X right) to GL clip space, and the planar
// mirror helpers. Camera space is GL's: +X right, +Y up, looking down -Z, so world-to-camera
// flips Z and projections are the usual GL ones (depth -1..1). Screen winding is unchanged by
// that flip: front faces are clockwise, as the left-handed data is authored.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/bounds.h"

namespace engine {

glm::mat4 PerspectiveProjection(float fieldOfViewDegrees, float aspect, float near, float far);
// `size` is half the view's height in world units.
glm::mat4 OrthographicProjection(float size, float aspect, float near, float far);
// Inverse of the camera's pose (scale ignored), then Z flipped into GL camera space.
glm::mat4 WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation);

// Reflection about the plane (a, b, c, d) with unit normal (a, b, c): points p with
// a·x + b·y + c·z + d = 0 stay where they are.
glm::mat4 ReflectionMatrix(const glm::vec4& plane);
// The plane through `pos` + normal·offset with normal `normal` (times sideSign), in the space of
// `worldToCamera`.
glm::vec4 CameraSpacePlane(const glm::mat4& worldToCamera, const glm::vec3& pos, const glm::vec3& normal,
                           float sideSign, float clipPlaneOffset);
// `projection` with its near plane replaced by `clipPlane` (camera space; points with
// plane·p >= 0 are kept), far plane adjusted to keep depth in range (Lengyel's oblique frustum).
glm::mat4 ObliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane);

// The six planes of a view-projection (left, right, bottom, top, near, far), normals inward.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  static Frustum FromMatrix(const glm::mat4& viewProjection);
  bool Intersects(const Bounds& box) const;
};

}  // namespace engine
