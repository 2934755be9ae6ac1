/*
 * Turns a grid of normalized heights into a Bullet height field placed from the object's position.
 * Height edits bump a revision that goes into the shape key, and BuildShape scales the samples
 * into the output's own buffer and derives the offset, centroid and volume from their range.
 */
#include "engine/physics/terrain_collider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/physics_internal.h"

namespace engine {

void TerrainCollider::SetHeights(int samplesX, int samplesZ, std::vector<float> normalizedHeights) {
  resolutionX = samplesX;
  resolutionZ = samplesZ;
  heights = std::move(normalizedHeights);
  MarkHeightsChanged();
}

// Sample values are not in the key, only their count, so an edit that keeps the count shows up
// through the revision alone.
Collider::ShapeKey TerrainCollider::Key() const {
  return {{size.x, size.y, size.z, static_cast<float>(resolutionX), static_cast<float>(resolutionZ),
           static_cast<float>(heights.size())},
          revision_};
}

bool TerrainCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  // Spacing divides by resolution minus one, so each axis needs two samples.
  if (resolutionX < 2 || resolutionZ < 2) return false;
  if (heights.size() != static_cast<std::size_t>(resolutionX) * static_cast<std::size_t>(resolutionZ)) {
    Log::Warning("TerrainCollider on " + gameObject().Path() + ": heights must hold resolutionX × resolutionZ samples");
    return false;
  }
  // Bullet keeps a pointer to these samples rather than a copy, so this buffer must outlive the
  // shape.
  out.heights.resize(heights.size());
  float lo = 1e30f, hi = -1e30f;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    out.heights[i] = heights[i] * size.y;
    lo = std::min(lo, out.heights[i]);
    hi = std::max(hi, out.heights[i]);
  }
  if (hi - lo < 1e-4f) hi = lo + 1e-4f;
  auto field = std::make_unique<btHeightfieldTerrainShape>(resolutionX, resolutionZ, out.heights.data(), lo, hi, 1, false);
  // 101 samples over 100 units make 100 cells, a step of 1. Y omits size.y because the samples
  // already include it.
  const btVector3 step(size.x / static_cast<float>(resolutionX - 1) * scale.x, scale.y,
                       size.z / static_cast<float>(resolutionZ - 1) * scale.z);
  field->setLocalScaling(step);
  // Bullet centres the field on its bounds; ours starts at the object's position.
  const glm::vec3 middle(0.5f * size.x * scale.x, 0.5f * (lo + hi) * scale.y, 0.5f * size.z * scale.z);
  out.offset.setOrigin(detail::ToBt(middle));
  out.centroid = middle;
  // Volume of the bounding box, not of the ground under the surface.
  out.volume = size.x * scale.x * size.z * scale.z * std::max((hi - lo) * scale.y, 1e-3f);
  out.shape = std::move(field);
  out.concave = true;
  return true;
}

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
  t.Name("TerrainCollider");
  DescribeCollider(t);
  t.Field("heights", &TerrainCollider::heights, &TerrainCollider::MarkHeightsChanged);
  t.Field("resolutionX", &TerrainCollider::resolutionX, &Collider::ShapeChanged).Range(0, 8193);
  t.Field("resolutionZ", &TerrainCollider::resolutionZ, &Collider::ShapeChanged).Range(0, 8193);
  t.Field("size", &TerrainCollider::size, &Collider::ShapeChanged).Range(0, 1e5);
}

}  // namespace engine
