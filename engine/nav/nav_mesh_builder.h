#pragma once
// Turns world-space triangles into a tiled Detour mesh with Recast. Tiles that no triangle
// touches are never built; the others are built on worker threads and added in tile order, so
// the result does not depend on the thread count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;

namespace engine {

struct NavMeshBuildSettings;

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

struct NavMeshBuildOutput {
  DetourMeshPtr mesh;   // null when the build failed
  std::string error;    // why, when it failed
  int tiles = 0;        // tiles holding polygons
  int polygons = 0;
  int threads = 0;      // workers used
};

// Poly flag set on every walkable polygon (the query filters include it).
inline constexpr unsigned short kNavWalkFlag = 1;

NavMeshBuildOutput BuildNavMeshTiles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices,
                                     const NavMeshBuildSettings& settings);

}  // namespace engine
