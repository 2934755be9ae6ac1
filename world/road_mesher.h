#pragma once
// Triangles of the road surfaces, markings, pavements and medians of a road network, gathered
// per square chunk of the map so that each chunk can be culled on its own. Flat, facing up,
// wound clockwise seen from above like the engine's meshes.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "world/road_network.h"

namespace world {

enum class RoadPart { Asphalt, Markings, Pavement, Median };
inline constexpr int kRoadPartCount = 4;

// Drawn heights above the ground (physically the ground itself is the road).
inline constexpr float kAsphaltY = 0.03f;
inline constexpr float kMarkingY = 0.045f;

struct RoadTriangles {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
};

class RoadMesher {
 public:
  explicit RoadMesher(const RoadNetwork& net, float chunkSize = 250.0f);

  using ChunkKey = std::pair<int, int>;  // floor(x / chunkSize), floor(z / chunkSize)
  const std::map<ChunkKey, std::array<RoadTriangles, kRoadPartCount>>& chunks() const { return chunks_; }
  float chunkSize() const { return chunkSize_; }
  // Every asphalt triangle of the map in one list (what vehicles may drive on).
  RoadTriangles AllAsphalt() const;

 private:
  void AddQuad(RoadPart part, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float y);
  void AddTriangle(RoadPart part, glm::vec2 a, glm::vec2 b, glm::vec2 c, float y);
  // The band between lateral offsets o0 < o1 (right of from -> to) from s0 to s1 along an edge.
  void Band(const RoadEdge& e, float o0, float o1, float s0, float s1, RoadPart part, float y);
  void Dashes(const RoadEdge& e, float offset, float width, float on, float off);
  void Edge(const RoadEdge& e);
  void Junction(const RoadNode& n);
  void StopLines(const RoadNode& n);

  const RoadNetwork& net_;
  float chunkSize_;
  std::map<ChunkKey, std::array<RoadTriangles, kRoadPartCount>> chunks_;
};

}  // namespace world
