// The markers prefab agrees with the roads of map.json, and the traffic layout drives on them:
// spawn points in their lane facing along it, stations across a street, pick-up and drop spots
// on asphalt, closed traffic loops over every road in both directions, city routes between
// every pair of cities, brake zones before junctions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/math/rotation.h"
#include "map_test_support.h"
#include "world/map_builder.h"
#include "world/road_network.h"
#include "world/traffic_layout.h"

namespace {

using map_test::Ground;

// Built once from the real map's roads, so the edge and profile references the tests take from it
// outlive each test body.
const world::RoadNetwork& Net() {
  static const world::RoadNetwork net = world::RoadNetwork::FromJson(map_test::Map()["roads"]);
  return net;
}

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The local +z axis turned into the world and flattened to (x, z). The pose must not look
  // straight up or down, since that leaves a zero vector to normalize.
  glm::vec2 Forward() const {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    return glm::normalize(glm::vec2(f.x, f.z));
  }
};

// A missing path records a failure but does not stop the caller, which carries on with whatever
// the pose holds, by default the origin facing +z.
Pose MarkerPose(const std::string& path) {
  Pose p;
  EXPECT_TRUE(world::FindEntryPose(map_test::Markers(), path, &p.position, &p.rotation)) << path;
  return p;
}

std::vector<std::string> CityNames() {
  std::vector<std::string> names;
  for (const auto& c : map_test::Map()["cities"]) names.push_back(c["name"].get<std::string>());
  return names;
}

float AngleBetween(glm::vec2 a, glm::vec2 b) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp keeps it in range. The result is in degrees, from 0 to 180, with no sign for left or
  // right.
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

// Consecutive points no farther apart than a traffic car looks ahead, all on asphalt.
void ExpectDrivable(const std::vector<glm::vec2>& points, bool closed, const std::string& what) {
  // A failed ASSERT leaves this helper only, not the test that called it, so callers that index
  // the points must check the size themselves.
  ASSERT_GE(points.size(), 3u) << what;
  float longest = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Clearance is negative on the road, so each point has to lie more than 1 m inside the
    // asphalt's edge.
    EXPECT_LT(Net().Clearance(points[i]), -1.0f) << what << " point " << i << " at " << points[i].x << ", " << points[i].y;
    if (i > 0) longest = std::max(longest, glm::length(points[i] - points[i - 1]));
  }
  EXPECT_LE(longest, 30.0f) << what;
  if (closed) {
    // A loop's last point does not repeat the first, so the closing step is measured apart. It may
    // be as long as the longest step inside the loop; the 1e-3 takes up rounding.
    EXPECT_LE(glm::length(points.front() - points.back()), longest + 1e-3f) << what << ": the gap back to the start";
  }
}

TEST(Markers, SpawnPointsStandInTheirLaneFacingAlongIt) {
  for (int i = 0; i < 8; ++i) {
    const Pose p = MarkerPose("SpawnPoints/SpawnPoint" + std::to_string(i));
    const glm::vec2 g = Ground(p.position);
    EXPECT_LT(Net().Clearance(g), 0.0f) << i;
    const world::RoadProjection at = Net().Project(g);
    const world::RoadEdge& e = Net().edges()[static_cast<std::size_t>(at.edge)];
    const glm::vec2 along = e.DirectionAt(at.distance);
    // An edge has its own direction, and a truck may face either way along it. This sign turns
    // both the heading and the lateral offset to the truck's point of view in the checks below.
    const bool forward = glm::dot(along, p.Forward()) > 0.0f;
    EXPECT_LT(AngleBetween(forward ? along : -along, p.Forward()), 15.0f) << i;
    // Right-hand traffic: the lane on the right of the way it faces, away from junctions.
    EXPECT_NEAR(at.lateral * (forward ? 1.0f : -1.0f), Net().ProfileOf(e).LaneOffset(Net().ProfileOf(e).lanes - 1), 0.3f) << i;
    // Distances run along the edge from its start, and trimStart and trimEnd are where the
    // junctions cut it off. With trimStart at 20, a spawn point must lie beyond 30.
    EXPECT_GT(at.distance, e.trimStart + 10.0f) << i;
    EXPECT_LT(at.distance, e.trimEnd - 10.0f) << i;
  }
}

TEST(Markers, CitySpotsLieOnTheRoads) {
  for (const std::string& city : CityNames()) {
    const std::string base = "Cities/" + city + "/";
    for (const char* spot : {"Station", "PlayerTrailer/PickUp", "PlayerTrailer", "BusStop", "DropPoints/Drop0",
                                    "DropPoints/Drop1", "DropPoints/Drop2"})
      EXPECT_LT(Net().Clearance(Ground(MarkerPose(base + spot).position)), 0.0f) << base << spot;
    // The station spans the whole street it stands on, lengthwise along it, clear of junctions.
    const Pose station = MarkerPose(base + "Station");
    const world::RoadProjection at = Net().Project(Ground(station.position));
    const world::RoadEdge& e = Net().edges()[static_cast<std::size_t>(at.edge)];
    EXPECT_LT(std::abs(at.lateral), 0.5f) << city;
    // The edge direction is not flipped here as it is for spawn points, so a station facing
    // against its edge would measure about 180 degrees and fail.
    EXPECT_LT(AngleBetween(e.DirectionAt(at.distance), station.Forward()), 1.0f) << city;
    // 10 m is half the length of the station's trigger box, so the whole box stays between the
    // junctions and not just its middle.
    EXPECT_GT(at.distance - 10.0f, e.trimStart) << city;
    EXPECT_LT(at.distance + 10.0f, e.trimEnd) << city;
    // The parked trailer (13.6 m) fits on asphalt in front of the pick-up spot.
    const Pose trailer = MarkerPose(base + "PlayerTrailer");
    // Half of 13.6 m to either side of the trailer's middle, which tests its rear and front ends.
    for (float along : {-6.8f, 6.8f})
      EXPECT_LT(Net().Clearance(Ground(trailer.position) + trailer.Forward() * along), 0.0f) << city;
    // Preview cameras stand 30-120 m up or out and look at the town.
    for (int k = 0; k < 3; ++k) {
      const Pose cam = MarkerPose(base + "Preview/P" + std::to_string(k));
      const glm::vec3 look = cam.rotation * glm::vec3(0, 0, 1);
      EXPECT_LT(look.y, 0.0f) << city << " P" << k << " looks down";
      EXPECT_GE(cam.position.y, 30.0f);
      EXPECT_LE(cam.position.y, 120.0f);
    }
  }
}

// The entry at `path` inside the prefab, or null.
const nlohmann::json* Entry(const std::string& path) {
  // Goes down one path part at a time, matching names among the children of the entry reached so
  // far. The result points into the shared markers document, so it must not be freed.
  const nlohmann::json* at = &map_test::Markers();
  std::size_t start = 0;
  while (start <= path.size()) {
    // With no slash left, find gives npos and min turns it into the path's length. For "A/BC" the
    // parts are [0,1) and [2,4); start then becomes 5, past the size of 4, and the loop ends.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    // The scan does not stop at a match, so among children of the same name the last one is taken.
    const nlohmann::json* found = nullptr;
    if (at->contains("children"))
      for (const auto& c : (*at)["children"])
        if (c.value("name", std::string()) == part) found = &c;
    if (!found) return nullptr;
    at = found;
    start = end + 1;
  }
  return at;
}

// Gives the first component of that type, or null when the entry has none or lacks a component
// list.
const nlohmann::json* Component(const nlohmann::json& entry, const std::string& type) {
  if (entry.contains("components"))
    for (const auto& c : entry["components"])
      if (c.value("type", std::string()) == type) return &c;
  return nullptr;
}

TEST(Markers, TriggersAreBoxesOnTheTriggerLayer) {
  for (const std::string& city : CityNames()) {
    const nlohmann::json* station = Entry("Cities/" + city + "/Station");
    ASSERT_NE(station, nullptr) << city;
    EXPECT_EQ(station->value("layer", std::string()), "Trigger");
    const nlohmann::json* box = Component(*station, "BoxCollider");
    ASSERT_NE(box, nullptr) << city;
    EXPECT_TRUE(box->value("isTrigger", false));
    // Across the whole street (lanes and pavements), about 20 m long.
    EXPECT_GE((*box)["size"][0].get<float>(), 11.0f);
    // Size index 0 is the width across the street and index 2 the length along it.
    EXPECT_NEAR((*box)["size"][2].get<float>(), 20.0f, 2.0f);
    EXPECT_NE(Entry("Cities/" + city + "/Preview/P2"), nullptr);
    EXPECT_NE(Entry("Cities/" + city + "/DropPoints/Drop2"), nullptr);
  }
  const nlohmann::json* zone = Entry("DeliveryZoneTemplate");
  ASSERT_NE(zone, nullptr);
  // A missing flag reads as active, so the template has to say outright that it is inactive.
  EXPECT_FALSE(zone->value("active", true));
  ASSERT_NE(Component(*zone, "BoxCollider"), nullptr);
  EXPECT_TRUE((*Component(*zone, "BoxCollider")).value("isTrigger", false));
  ASSERT_NE(Entry("DeliveryZoneTemplate/Marker"), nullptr);
  EXPECT_NE(Component(*Entry("DeliveryZoneTemplate/Marker"), "MeshRenderer"), nullptr);
}

TEST(TrafficLayout, LoopsCoverEveryRoadOnceEachWayAndStayOnIt) {
  const auto loops = world::TrafficLoops(Net());
  // Keyed by edge and direction, so the two ways along one road count as separate entries.
  std::set<std::pair<int, bool>> seen;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    for (std::size_t k = 0; k < loops[i].size(); ++k) {
      const world::DirectedEdge d = loops[i][k];
      EXPECT_TRUE(seen.insert({d.edge, d.forward}).second) << "a directed edge in two loops";
      // Consecutive edges meet at a junction, and no loop turns back.
      const world::DirectedEdge next = loops[i][(k + 1) % loops[i].size()];
      const world::RoadEdge& a = Net().edges()[static_cast<std::size_t>(d.edge)];
      const world::RoadEdge& b = Net().edges()[static_cast<std::size_t>(next.edge)];
      // The node where this edge is left must be the node where the next is entered: driven
      // backwards, an edge ends at its from node. The next index wraps, so the last edge is also
      // checked against the first.
      EXPECT_EQ(d.forward ? a.to : a.from, next.forward ? b.from : b.to);
      EXPECT_NE(d.edge, next.edge);
    }
    ExpectDrivable(world::LoopPoints(Net(), loops[i]), true, "loop " + std::to_string(i));
  }
  // No entry was inserted twice, so reaching two per edge means that no direction of any road is
  // left out.
  EXPECT_EQ(seen.size(), Net().edges().size() * 2);
}

TEST(TrafficLayout, CityRoutesJoinEverySpawnPointToEveryOtherStation) {
  const std::vector<std::string> names = CityNames();
  for (std::size_t from = 0; from < names.size(); ++from)
    for (std::size_t to = 0; to < names.size(); ++to) {
      if (from == to) continue;
      const std::string what = names[from] + "-" + names[to];
      // Spawn points are matched by the city's number field, not by its place in the list.
      const int number = map_test::Map()["cities"][from]["number"].get<int>();
      const Pose spawn = MarkerPose("SpawnPoints/SpawnPoint" + std::to_string(number));
      const Pose station = MarkerPose("Cities/" + names[to] + "/Station");
      const auto points = world::RoutePoints(Net(), Ground(spawn.position), spawn.Forward(), Ground(station.position));
      ExpectDrivable(points, false, what);
      // The size assertion in ExpectDrivable does not end this test, and points[1] below needs two
      // points.
      if (points.size() < 2) continue;
      EXPECT_EQ(points.front(), Ground(spawn.position)) << what;
      EXPECT_LT(glm::length(points.back() - Ground(station.position)), 4.0f) << what << ": ends in the station";
      // A positive dot product means the first step lies within 90 degrees of the truck's heading,
      // so no route begins by turning back.
      EXPECT_GT(glm::dot(points[1] - points[0], spawn.Forward()), 0.0f) << what << ": sets off the way the truck faces";
      float length = 0.0f;
      for (std::size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
      EXPECT_GT(length, 1500.0f) << what;
      EXPECT_LT(length, 9000.0f) << what;
    }
}

TEST(TrafficLayout, BrakeZonesStandBeforeEveryJunctionInTheirLanes) {
  const auto zones = world::BrakeZones(Net());
  // Every road end at a node with three or more ends is one approach: a T adds 3, a crossing 4.
  // Nodes joining just two roads add none.
  std::size_t approaches = 0;
  for (const world::RoadNode& n : Net().nodes())
    if (n.ends.size() >= 3) approaches += n.ends.size();
  std::size_t junctionZones = 0;
  for (const world::BrakeZonePlacement& z : zones) {
    EXPECT_LT(Net().Clearance(z.center), -2.0f);
    // The target speed tells the two sorts of zone apart: 25 is counted against the junction
    // approaches, and anything else has to be exactly 40.
    if (z.targetSpeed == 25.0f) {
      ++junctionZones;
    } else {
      EXPECT_EQ(z.targetSpeed, 40.0f);
    }
    // The box's near end lies on the road too, and it covers the lanes of one direction only.
    EXPECT_LT(Net().Clearance(z.center - z.direction * (z.length * 0.5f)), 0.0f);
    const world::RoadProjection at = Net().Project(z.center);
    const world::RoadEdge& e = Net().edges()[static_cast<std::size_t>(at.edge)];
    // The middle of one carriageway, halfway between its inner and outer offsets. The absolute
    // value lets one check serve both directions of travel.
    EXPECT_NEAR(std::abs(at.lateral), 0.5f * (Net().ProfileOf(e).CarriagewayInner() + Net().ProfileOf(e).CarriagewayOuter()), 0.2f);
  }
  EXPECT_EQ(junctionZones, approaches);
  EXPECT_GT(zones.size(), approaches) << "the grid's corners get corner zones";
}

}  // namespace
