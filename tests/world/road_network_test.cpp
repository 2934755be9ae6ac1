// Road geometry: clearance on and off roads, rounded corners, junction patches, and the real
// map's network joining every city to every other.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "map_test_support.h"
#include "world/road_network.h"

namespace {

using world::RoadNetwork;

nlohmann::json Profiles() {
  return nlohmann::json::parse(R"({
    "highway": {"lanes": 2, "laneWidth": 3.5, "shoulder": 2.5, "median": 3.0, "minRadius": 150},
    "street": {"lanes": 1, "laneWidth": 3.5, "pavement": 2.0, "minRadius": 15}
  })");
}

// A crossing of two 200 m streets at the origin, a highway bending east from the north end,
// and a lay-by.
RoadNetwork Crossing() {
  nlohmann::json roads;
  roads["profiles"] = Profiles();
  roads["nodes"] = {{"W", {-100, 0}}, {"E", {100, 0}}, {"S", {0, -100}}, {"N", {0, 100}}, {"X", {0, 0}}, {"H", {700, 400}}};
  roads["edges"] = nlohmann::json::array({
      {{"from", "W"}, {"to", "X"}}, {{"from", "X"}, {"to", "E"}}, {{"from", "S"}, {"to", "X"}}, {{"from", "X"}, {"to", "N"}},
      {{"from", "N"}, {"to", "H"}, {"profile", "highway"}, {"via", {{0, 400}}}, {"radius", 200}},
  });
  roads["areas"] = nlohmann::json::array({{{"from", {20, -9.5}}, {"to", {60, -9.5}}, {"halfWidth", 2.0}}});
  return RoadNetwork::FromJson(roads);
}

TEST(RoadNetwork, ClearanceIsSignedDistanceToTheRoadEdge) {
  const RoadNetwork net = Crossing();
  struct Case {
    glm::vec2 p;
    float expected;
    const char* what;
  };
  const Case cases[] = {
      {{-50, 0}, -5.5f, "street centreline: half of 7 m lanes and 2 m pavements"},
      {{-50, 5.5f}, 0.0f, "street pavement's outer edge"},
      {{-50, 8.0f}, 2.5f, "beside the street"},
      {{0, 150}, -11.0f, "highway centreline: median, lanes and shoulders"},
      {{13, 150}, 2.0f, "beside the highway"},
      {{40, -9.5f}, -2.0f, "lay-by middle"},
      {{40, -13.0f}, 1.5f, "behind the lay-by"},
      {{-60, -60}, 60.0f - 5.5f, "inside a block, nearest to both streets"},
  };
  for (const Case& c : cases) EXPECT_NEAR(net.Clearance(c.p), c.expected, 0.05f) << c.what;
  // Far from everything the clearance grows; the capped query stops at its cap.
  EXPECT_GT(net.Clearance({2000, -2000}), 1500.0f);
  EXPECT_FLOAT_EQ(net.Clearance({2000, -2000}, 100.0f), 100.0f);
  EXPECT_NEAR(net.Clearance({-50, 8.0f}, 100.0f), 2.5f, 0.05f);
}

TEST(RoadNetwork, JunctionPatchCoversTheCornersAndEdgesStopAtIt) {
  const RoadNetwork net = Crossing();
  const world::RoadNode& x = net.nodes()[static_cast<std::size_t>(net.FindNode("X"))];
  ASSERT_EQ(x.ends.size(), 4u);
  EXPECT_NEAR(x.junctionRadius, 5.5f + 15.0f, 1e-4f);
  // Where two streets' pavements meet, the patch fills the corner.
  EXPECT_LT(net.Clearance({8, 8}), 0.0f);
  EXPECT_LT(world::PolygonClearance(x.outline, {8, 8}), 0.0f);
  EXPECT_GT(world::PolygonClearance(x.outline, {0, 30}), 0.0f);
  for (const world::RoadNode::End& end : x.ends) {
    const world::RoadEdge& e = net.edges()[static_cast<std::size_t>(end.edge)];
    EXPECT_NEAR(end.atFrom ? e.trimStart : e.length() - e.trimEnd, x.junctionRadius, 1e-3f) << e.id;
  }
  // Ends are sorted counter-clockwise by the way they leave: each next one a quarter turn on.
  const auto leaving = [&](std::size_t i) {
    const world::RoadNode::End& end = x.ends[i % x.ends.size()];
    const world::RoadEdge& e = net.edges()[static_cast<std::size_t>(end.edge)];
    return glm::normalize(end.atFrom ? e.PointAt(50) : e.PointAt(e.length() - 50));
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec2 a = leaving(i), b = leaving(i + 1);
    EXPECT_NEAR(a.x * b.y - a.y * b.x, 1.0f, 1e-3f) << i;
  }
}

// The radius of the circle through three centreline points.
float Circumradius(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
  const float area2 = std::abs((b - a).x * (c - a).y - (b - a).y * (c - a).x);
  return area2 < 1e-6f ? 1e9f : ab * bc * ca / (2.0f * area2);
}

float TightestRadius(const world::RoadEdge& e) {
  float r = 1e9f;
  for (std::size_t i = 2; i < e.points.size(); ++i) r = std::min(r, Circumradius(e.points[i - 2], e.points[i - 1], e.points[i]));
  return r;
}

TEST(RoadNetwork, CornersAreRoundedToTheirRadius) {
  const RoadNetwork net = Crossing();
  const world::RoadEdge& h = net.edges()[static_cast<std::size_t>(net.FindEdge("N-H"))];
  EXPECT_NEAR(TightestRadius(h), 200.0f, 2.0f);
  // The rounded centreline stays close to the corner it replaces and keeps its ends.
  EXPECT_EQ(h.points.front(), glm::vec2(0, 100));
  EXPECT_EQ(h.points.back(), glm::vec2(700, 400));
  for (std::size_t i = 1; i < h.points.size(); ++i) EXPECT_LE(glm::length(h.points[i] - h.points[i - 1]), 20.0f + 1e-3f);

  nlohmann::json roads;
  roads["profiles"] = Profiles();
  roads["nodes"] = {{"A", {0, 0}}, {"B", {300, 300}}};
  roads["edges"] = nlohmann::json::array({{{"from", "A"}, {"to", "B"}, {"profile", "highway"}, {"via", {{0, 300}}}, {"radius", 100}}});
  EXPECT_THROW(RoadNetwork::FromJson(roads), std::runtime_error) << "a radius below the profile's least";
  roads["edges"][0]["radius"] = 1000;
  EXPECT_THROW(RoadNetwork::FromJson(roads), std::runtime_error) << "a corner whose legs are too short for its radius";
}

TEST(RoadNetwork, LanePointsRunOnTheRightOfTravel) {
  const RoadNetwork net = Crossing();
  const int we = net.FindEdge("W-X");
  const world::RoadEdge& e = net.edges()[static_cast<std::size_t>(we)];
  const auto east = net.LanePoints(we, true, 0, e.trimStart, e.trimEnd);
  const auto west = net.LanePoints(we, false, 0, e.trimEnd, e.trimStart);
  ASSERT_GE(east.size(), 2u);
  for (glm::vec2 p : east) EXPECT_NEAR(p.y, -1.75f, 1e-3f) << "eastbound keeps to the south side";
  for (glm::vec2 p : west) EXPECT_NEAR(p.y, 1.75f, 1e-3f);
  EXPECT_LT(east.front().x, east.back().x);
  EXPECT_GT(west.front().x, west.back().x);
  for (std::size_t i = 1; i < east.size(); ++i) EXPECT_LE(glm::length(east[i] - east[i - 1]), 20.0f + 1e-3f);
  // The highway's right lane is the outer one, and points crowd where it turns.
  const int h = net.FindEdge("N-H");
  const world::RoadEdge& he = net.edges()[static_cast<std::size_t>(h)];
  const auto lane = net.LanePoints(h, true, 1, he.trimStart, he.trimEnd);
  for (glm::vec2 p : lane) EXPECT_NEAR(net.Project(p).lateral, 6.75f, 0.05f);
}

TEST(RoadNetwork, RealMapJoinsEveryCityAndKeepsItsProfilesRadii) {
  const RoadNetwork net = RoadNetwork::FromJson(map_test::Map()["roads"]);
  const nlohmann::json& cities = map_test::Map()["cities"];
  ASSERT_EQ(cities.size(), 4u);
  // A node of each city: the one nearest its centre.
  std::vector<int> cityNodes;
  for (const auto& c : cities) {
    const glm::vec2 centre{c["center"][0].get<float>(), c["center"][1].get<float>()};
    int best = -1;
    for (std::size_t i = 0; i < net.nodes().size(); ++i)
      if (best < 0 || glm::length(net.nodes()[i].position - centre) < glm::length(net.nodes()[static_cast<std::size_t>(best)].position - centre))
        best = static_cast<int>(i);
    ASSERT_LT(glm::length(net.nodes()[static_cast<std::size_t>(best)].position - centre), 60.0f) << c["name"];
    cityNodes.push_back(best);
    // The centre is a block, not a road: towns have streets around their middle.
    EXPECT_GT(net.Clearance(centre), 10.0f) << c["name"];
  }
  for (int from : cityNodes) {
    const std::vector<bool> reach = net.Reachable(from);
    for (int to : cityNodes) EXPECT_TRUE(reach[static_cast<std::size_t>(to)]) << net.nodes()[static_cast<std::size_t>(from)].id << " to " << net.nodes()[static_cast<std::size_t>(to)].id;
  }
  for (const world::RoadEdge& e : net.edges()) {
    EXPECT_GE(TightestRadius(e), net.ProfileOf(e).minRadius * 0.98f) << e.id;
    EXPECT_GT(e.trimEnd - e.trimStart, 20.0f) << e.id;
  }
  // No dead ends: traffic never has to turn back.
  for (const world::RoadNode& n : net.nodes()) EXPECT_GE(n.ends.size(), 2u) << n.id;
  // Neighbours on the ring 1.5 to 3 km apart, the map inside 6 x 6 km.
  const auto centre = [&](const std::string& name) {
    for (const auto& c : cities)
      if (c["name"] == name) return glm::vec2(c["center"][0].get<float>(), c["center"][1].get<float>());
    ADD_FAILURE() << "no city " << name;
    return glm::vec2(0.0f);
  };
  const char* ring[] = {"Frankfurt", "Warsaw", "Budapest", "Vienna"};
  for (std::size_t i = 0; i < 4; ++i) {
    const float d = glm::length(centre(ring[i]) - centre(ring[(i + 1) % 4]));
    EXPECT_GT(d, 1500.0f) << ring[i];
    EXPECT_LT(d, 3000.0f) << ring[i];
  }
  EXPECT_GT(net.boundsMin().x, -3000.0f);
  EXPECT_LT(net.boundsMax().y, 3000.0f);
}

TEST(RoadNetwork, MalformedRoadsAreRejectedWithTheirName) {
  nlohmann::json roads;
  roads["profiles"] = Profiles();
  roads["nodes"] = {{"A", {0, 0}}, {"B", {100, 0}}};
  roads["edges"] = nlohmann::json::array({{{"from", "A"}, {"to", "Q"}}});
  try {
    RoadNetwork::FromJson(roads);
    FAIL() << "an unknown node was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("A-Q"), std::string::npos) << e.what();
  }
  roads["edges"] = nlohmann::json::array({{{"from", "A"}, {"to", "B"}, {"profile", "lane"}}});
  EXPECT_THROW(RoadNetwork::FromJson(roads), std::runtime_error);
}

}  // namespace
