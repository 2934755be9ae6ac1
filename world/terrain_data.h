#pragma once
// The ground of the map from the map file's "terrain" and "rivers" parts: flat at height 0 near
// roads, gentle hills far from them, raised rims at the map's edges, river beds carved in; and
// the texture-layer weights (asphalt under roads, sand patches and banks, grass elsewhere).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include "world/map_data.h"
#include "world/road_network.h"

namespace world {

struct River {
  std::string name;
  std::vector<glm::vec2> points;  // centreline
  float bedHalfWidth = 12.0f;     // flat bottom either side of the centreline
  float bankWidth = 23.0f;        // the slope from the bottom up to the ground
  float depth = 2.5f;             // of the bottom below the ground
  float waterLevel = -0.9f;       // world y of the water surface
  glm::vec2 lakeCenter{0.0f};     // a lake at the river's end (radius 0: none)
  float lakeRadius = 0.0f;
  // The bridge where the river meets a road: deck centre, along the road, deck size.
  std::string bridgeEdge;
  glm::vec2 bridgeCenter{0.0f};
  float bridgeLength = 110.0f, bridgeWidth = 23.0f;

  float HalfWidth() const { return bedHalfWidth + bankWidth; }
  // Distance in the ground plane to the centreline or the lake's rim, whichever is nearer
  // (inside the lake counts as on the centreline).
  float Distance(glm::vec2 p) const;
  // Ground height the river carves at p (0 beyond its banks).
  float Carve(glm::vec2 p) const;
  // Call after changing the points or the lake.
  void UpdateBounds();

 private:
  // Points outside this box are at least the box's distance away plus reachMargin_.
  glm::vec2 boundsMin_{-1e9f}, boundsMax_{1e9f};
  float reachMargin_ = 0.0f;
};

std::vector<River> RiversOf(const MapData& map);

struct TerrainData {
  glm::vec3 origin{0.0f};  // the min corner (x, y, z)
  glm::vec3 size{0.0f};
  int heightResolution = 0;
  std::vector<float> heights01;  // res², x fastest
  int alphaResolution = 0;
  int layerCount = 3;
  std::vector<float> weights;    // res² × layers, layer fastest
  struct Layer {
    std::string texture;
    float tileSize = 10.0f;
  };
  std::vector<Layer> layers;
};

// Layer indices of this game's terrain.
inline constexpr int kAsphaltLayer = 0, kSandLayer = 1, kGrassLayer = 2;

TerrainData BuildTerrainData(const MapData& map, const RoadNetwork& roads, const std::vector<River>& rivers);

}  // namespace world
