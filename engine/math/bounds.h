#pragma once
// Axis-aligned boxes, as centre and half-size: mesh and collider bounds, culling.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  bool Contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

// The box around `b` after the affine transform `m` (exact for the box's corners).
inline Bounds TransformBounds(const glm::mat4& m, const Bounds& b) {
  const glm::vec3 c = glm::vec3(m * glm::vec4(b.center, 1.0f));
  glm::vec3 e{0.0f};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * b.extents[col];
  return {c, e};
}

}  // namespace engine
