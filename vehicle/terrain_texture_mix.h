#pragma once
// The texture layers of a scene's active terrain at a world position, as the vehicles read the
// ground (layer 0 asphalt, 1 sand, 2 grass in this game).
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace game {

class TerrainTextureMix {
 public:
  // One weight per layer of the cell under `position`; empty when the scene has no active terrain.
  static std::vector<float> GetTextureMix(engine::Scene& scene, const glm::vec3& position);
  // The layer of the largest weight, the first one on ties; -1 without a terrain or layers.
  static int GetMainTexture(engine::Scene& scene, const glm::vec3& position);
};

}  // namespace game
