#pragma once
// Road fixtures for the nav mesh: a square ring of road round a hole and, apart from it, an
// L-shaped road; all flat at y = 0, wound as the engine's meshes (clockwise seen from above).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

namespace haulway_test {

struct RoadRect {
  float x0, z0, x1, z1;
  bool Contains(const glm::vec3& p, float margin = 0.0f) const {
    return p.x >= x0 - margin && p.x <= x1 + margin && p.z >= z0 - margin && p.z <= z1 + margin;
  }
};

struct RoadSoup {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  std::vector<RoadRect> rects;

  void Add(const RoadRect& r, bool faceDown = false, float y = 0.0f) {
    rects.push_back(r);
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {{r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}});
    // bottom-left, top-left, top-right, bottom-right: clockwise from above.
    const uint32_t up[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t down[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t i : faceDown ? down : up) indices.push_back(base + i);
  }
  bool OnRoad(const glm::vec3& p, float margin = 0.05f) const {
    for (const RoadRect& r : rects)
      if (r.Contains(p, margin)) return true;
    return false;
  }
};

// Ring: a 10 m road round the square hole |x|, |z| < 40. L: 8 m wide, east from (200, 0) to the
// bend at (296, 0), then north to (296, 104).
inline constexpr float kHole = 40.0f;
inline RoadSoup RingAndL(bool faceDown = false) {
  RoadSoup s;
  s.Add({-50, -50, 50, -40}, faceDown);  // south
  s.Add({-50, 40, 50, 50}, faceDown);    // north
  s.Add({-50, -40, -40, 40}, faceDown);  // west
  s.Add({40, -40, 50, 40}, faceDown);    // east
  s.Add({200, -4, 300, 4}, faceDown);
  s.Add({292, 4, 300, 104}, faceDown);
  return s;
}

inline bool InHole(const glm::vec3& p) { return std::abs(p.x) < kHole && std::abs(p.z) < kHole; }

// Every point along the polyline, 0.25 m apart.
template <class Fn>
void AlongPath(const std::vector<glm::vec3>& corners, Fn fn) {
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 a = corners[i - 1], b = corners[i];
    const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.25f));
    for (int k = 0; k <= steps; ++k) fn(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
  }
}

inline float PathLength(const std::vector<glm::vec3>& corners) {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

}  // namespace haulway_test
