#pragma once
// Where traffic drives on a road network: closed loops over every road in both directions,
// routes from one point to another along the lanes, and the brake zones before junctions and
// corners. Pure geometry in the ground plane; the map builder turns it into objects.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "world/road_network.h"

namespace world {

// One direction of travel along an edge.
struct DirectedEdge {
  int edge = -1;
  bool forward = true;  // from -> to
  friend bool operator==(const DirectedEdge&, const DirectedEdge&) = default;
};

// Every directed edge exactly once, split into closed loops by a fixed choice at each junction
// (straight on at crossings, the next road to the right elsewhere), so no loop turns back on
// itself. Each loop lists its directed edges in driving order.
std::vector<std::vector<DirectedEdge>> TrafficLoops(const RoadNetwork& net);

// The points of a loop in the right lane: along each edge between its junctions, then a curve
// through the junction; the last point leads back to the first.
std::vector<glm::vec2> LoopPoints(const RoadNetwork& net, const std::vector<DirectedEdge>& loop, float spacing = 20.0f);

// The shortest way, without turning back, from `start` driving in `heading` to `goal`, as points
// along the right lane; the first point is `start` itself and the last is the right-lane point
// abreast of `goal`. A non-zero `arrival` asks for the goal to be reached driving that way.
// Empty when no way exists.
std::vector<glm::vec2> RoutePoints(const RoadNetwork& net, glm::vec2 start, glm::vec2 heading, glm::vec2 goal,
                                   float spacing = 20.0f, glm::vec2 arrival = glm::vec2(0.0f));

// A box across the lanes of one direction before a junction or a corner.
struct BrakeZonePlacement {
  glm::vec2 center{0.0f};
  glm::vec2 direction{0.0f, 1.0f};  // travel direction (the box's length)
  float width = 3.5f, length = 20.0f;
  float targetSpeed = 25.0f;
};
// Before every junction (three or more roads) traffic slows to junctionSpeed, before a corner
// (two roads meeting at more than 30 degrees) to cornerSpeed.
std::vector<BrakeZonePlacement> BrakeZones(const RoadNetwork& net, float junctionSpeed = 25.0f, float cornerSpeed = 40.0f);

}  // namespace world
