#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine {

// A height field over the object's local x/z from its position: `resolutionX` × `resolutionZ`
// samples (row-major, x fastest) of heights 0..1 scaled by size.y, spanning size.x by size.z.
class TerrainCollider : public Collider {
 public:
  std::vector<float> heights;
  int resolutionX = 0;
  int resolutionZ = 0;
  glm::vec3 size{100.0f, 10.0f, 100.0f};

  void SetHeights(int samplesX, int samplesZ, std::vector<float> normalizedHeights);
  void MarkHeightsChanged() {
    ++revision_;
    ShapeChanged();
  }

  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<TerrainCollider>& t);

 private:
  uint64_t revision_ = 1;
};

}  // namespace engine
