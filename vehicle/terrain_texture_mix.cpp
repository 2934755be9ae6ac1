/*
 * Both lookups go through the scene's active terrain on each call, keeping no state here; without
 * one they answer with an empty list and -1 instead of failing.
 */
#include "vehicle/terrain_texture_mix.h"

#include "engine/terrain/terrain.h"

namespace game {

std::vector<float> TerrainTextureMix::GetTextureMix(engine::Scene& scene, const glm::vec3& position) {
  const engine::Terrain* terrain = engine::Terrain::Active(scene);
  return terrain ? terrain->GetLayerWeights(position) : std::vector<float>{};
}

int TerrainTextureMix::GetMainTexture(engine::Scene& scene, const glm::vec3& position) {
  const engine::Terrain* terrain = engine::Terrain::Active(scene);
  return terrain ? terrain->GetMainLayer(position) : -1;
}

}  // namespace game
