#pragma once
// What stands beside the roads: guard rails where a highway bends, runs on an embankment or
// crosses the bridge, a concrete barrier along every highway median, and street lamps at the
// junctions and along the highways where they enter the cities. Planned as pure geometry (for
// the tests), then built as one merged model and one collision mesh per map chunk.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "world/road_network.h"

namespace engine {
class GameObject;
}

namespace world {

struct River;

struct FurnitureConfig {
  float bendRadius = 700.0f;    // m: highway bends tighter than this get rails outside and in
  float embankment = 1.0f;      // m of height difference beside the road that calls for a rail
  float bridgeApproach = 60.0f; // m of rail before and after the bridge
  float railMargin = 20.0f;     // m a rail runs on past where it is needed
  float minRail = 40.0f;        // m, the shortest rail worth building
  float lampSpacing = 40.0f;    // m between lamps along a city's highway stretch
  float sample = 4.0f;          // m between the points where the need is judged
};

// A rail or barrier along an edge between s0 and s1, `offset` metres right of the centreline
// (from -> to); the median barrier has offset 0.
struct RailRun {
  int edge = -1;
  float s0 = 0.0f, s1 = 0.0f;
  float offset = 0.0f;
  bool median = false;
};

struct LampPlacement {
  glm::vec2 position{0.0f};
  glm::vec2 facing{0.0f, 1.0f};  // the way the arm reaches, over the road
};

struct FurniturePlan {
  std::vector<RailRun> rails;
  std::vector<LampPlacement> lamps;
};

struct CityCircle {
  glm::vec2 center{0.0f};
  float radius = 0.0f;
};

// `groundAt` gives the terrain's height at a point (0 where the road is).
FurniturePlan PlanRoadFurniture(const RoadNetwork& net, const std::vector<CityCircle>& cities,
                                const std::vector<River>& rivers, const std::function<float(glm::vec2)>& groundAt,
                                const FurnitureConfig& config = {});

// One model and one solid mesh per chunk under `parent` ("Furniture"); returns the triangles drawn.
int BuildRoadFurniture(engine::GameObject& parent, const RoadNetwork& net, const FurniturePlan& plan,
                       float chunkSize = 250.0f);

}  // namespace world
