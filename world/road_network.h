#pragma once
// The road map as geometry: cross-section profiles, junction nodes, edges with rounded
// centrelines, lay-bys, and the queries the builder, the scenery and the tests share. All in the
// ground plane: a glm::vec2 is (world x, world z); roads lie at y = 0. In map.json:
//   "roads": { "profiles": { "street": { "lanes": 1, "laneWidth": 3.5, "pavement": 2, "shoulder": 0,
//                                        "median": 0, "dash": [3, 3], "minRadius": 15, "speed": 50 } },
//              "nodes": { "F00": [x, z], ... },
//              "edges": [ { "id": "F00-F10", "from": "F00", "to": "F10", "profile": "street",
//                           "via": [[x, z], ...], "radius": 400 } ],
//              "areas": [ { "name": "lay-by", "from": [x, z], "to": [x, z], "halfWidth": 2 } ] }
// ("id" defaults to from-to, "profile" to street, "radius" to the profile's minRadius.)
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/data/schema.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace world {

// One road kind's cross-section, from the centreline out: half the median, the lanes of one
// direction, then the shoulder and the pavement.
struct RoadProfile {
  std::string name;
  int lanes = 1;  // per direction
  float laneWidth = 3.5f;
  float shoulder = 0.0f;
  float median = 0.0f;
  float pavement = 0.0f;
  float dashOn = 3.0f, dashOff = 3.0f;
  float minRadius = 15.0f;  // centreline corners are rounded at least this much
  float speed = 50.0f;      // km/h, what traffic may drive

  float CarriagewayInner() const { return median * 0.5f; }
  float CarriagewayOuter() const { return median * 0.5f + static_cast<float>(lanes) * laneWidth; }
  float AsphaltOuter() const { return CarriagewayOuter() + shoulder; }
  float HalfWidth() const { return AsphaltOuter() + pavement; }
  // Lane 0 runs next to the centre line or median, lanes - 1 on the outside (the right lane).
  float LaneOffset(int lane) const { return CarriagewayInner() + (static_cast<float>(lane) + 0.5f) * laneWidth; }
  // "dash": [on, off] in data.
  glm::vec2 dash() const { return {dashOn, dashOff}; }
  void SetDash(glm::vec2 d) { dashOn = d.x, dashOff = d.y; }
  static void Describe(engine::TypeBuilder<RoadProfile>& t);  // the name is the map's key
};

struct RoadNode {
  std::string id;
  glm::vec2 position{0.0f};
  // Incident edges sorted counter-clockwise (seen on the x/z map) by the direction they leave in.
  struct End {
    int edge = -1;
    bool atFrom = true;  // the edge starts here (else it ends here)
  };
  std::vector<End> ends;
  float junctionRadius = 0.0f;   // the edges stop this far out; the junction patch covers the rest
  std::vector<glm::vec2> outline;  // the patch, counter-clockwise; empty for dead ends
};

struct RoadEdge {
  std::string id;
  int from = -1, to = -1;
  int profile = 0;
  std::vector<glm::vec2> points;    // centreline from `from` to `to`, corners rounded, pieces <= 20 m
  std::vector<float> distance;      // along the centreline at each point
  float trimStart = 0.0f, trimEnd = 0.0f;  // the edge's own surface runs between these distances
  float length() const { return distance.empty() ? 0.0f : distance.back(); }

  glm::vec2 PointAt(float s) const;
  glm::vec2 DirectionAt(float s) const;  // unit, from `from` towards `to`
  // Unit, to the right of travel from `from` towards `to`.
  glm::vec2 RightAt(float s) const {
    const glm::vec2 d = DirectionAt(s);
    return {d.y, -d.x};
  }
};

// Extra asphalt beside a road (a lay-by): the rectangle of half-width `halfWidth` around the
// segment from `from` to `to`.
struct RoadArea {
  std::string name;
  glm::vec2 from{0.0f}, to{0.0f};
  float halfWidth = 2.0f;
  static void Describe(engine::TypeBuilder<RoadArea>& t);
};

struct RoadProjection {
  int edge = -1;
  float distance = 0.0f;  // along the edge
  float lateral = 0.0f;   // right of the centreline (from -> to), metres
  float gap = 0.0f;       // distance to the centreline
};

struct MapRoads;

class RoadNetwork {
 public:
  // The network of a map's roads (read by world/map_data.h). Throws engine::DataError naming
  // the edge that is wrong, its field under ctx.field ("roads").
  static RoadNetwork Build(const MapRoads& roads, engine::LoadContext& ctx);
  // The "roads" part of a map file read through the same strict path, for tests and tools.
  static RoadNetwork FromJson(const nlohmann::json& roads);

  // Signed distance in the ground plane from p (x, z) to the nearest road surface edge,
  // pavements included: negative on a road, positive off it.
  float Clearance(glm::vec2 p) const;
  // The same, but any value past maxDistance comes back as maxDistance (faster far from roads).
  float Clearance(glm::vec2 p, float maxDistance) const;

  // Clearance sampled on a grid (nx × nz points from `origin`, `step` apart, x fastest): exact
  // up to `exactDistance`, beyond that an upper bound grown outwards from the exact band (a
  // distance transform), capped at `cap`. Far cheaper than a query per point.
  std::vector<float> ClearanceField(glm::vec2 origin, float step, int nx, int nz, float exactDistance, float cap) const;

  const std::vector<RoadProfile>& profiles() const { return profiles_; }
  const std::vector<RoadNode>& nodes() const { return nodes_; }
  const std::vector<RoadEdge>& edges() const { return edges_; }
  const std::vector<RoadArea>& areas() const { return areas_; }
  const RoadProfile& ProfileOf(const RoadEdge& e) const { return profiles_[static_cast<std::size_t>(e.profile)]; }
  int FindNode(std::string_view id) const;  // -1 when unknown
  int FindEdge(std::string_view id) const;  // -1 when unknown

  // The nearest point of any edge's centreline.
  RoadProjection Project(glm::vec2 p) const;
  // Nodes reachable from `node` along edges.
  std::vector<bool> Reachable(int node) const;
  // The corners of the box around every road surface.
  glm::vec2 boundsMin() const { return boundsMin_; }
  glm::vec2 boundsMax() const { return boundsMax_; }

  // The centre line of lane `lane` for travel along `edge` (forward: from -> to), between the
  // distances s0 and s1 along the edge (s0 before s1 in travel order), spaced at most `spacing`
  // metres, closer where the road turns (every 10 degrees of heading).
  std::vector<glm::vec2> LanePoints(int edge, bool forward, int lane, float s0, float s1, float spacing = 20.0f) const;

 private:
  void Finish(engine::LoadContext& ctx);
  struct Piece {  // a capsule (a == b for a disc), a junction patch or a lay-by
    glm::vec2 a{0.0f}, b{0.0f};
    float halfWidth = 0.0f;
    int polygon = -1;  // node index whose outline this is
    int area = -1;
  };
  float PieceClearance(const Piece& piece, glm::vec2 p) const;

  std::vector<RoadProfile> profiles_;
  std::vector<RoadNode> nodes_;
  std::vector<RoadEdge> edges_;
  std::vector<RoadArea> areas_;
  std::vector<Piece> pieces_;
  // A grid of piece indices over the bounds.
  float cell_ = 50.0f;
  int gridX_ = 0, gridZ_ = 0;
  glm::vec2 gridOrigin_{0.0f};
  std::vector<std::vector<int>> grid_;
  float maxHalfWidth_ = 0.0f;
  glm::vec2 boundsMin_{0.0f}, boundsMax_{0.0f};
};

// The signed distance from p to a closed polygon (negative inside).
float PolygonClearance(const std::vector<glm::vec2>& polygon, glm::vec2 p);

}  // namespace world
