// What stands beside the roads: the median barrier on every highway, guard rails only on bends,
// embankments and the bridge, lamps at junctions and along city highways, all off the asphalt;
// and the built barriers are solid.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "tests/fixtures/vehicle/vehicle_world.h"
#include "world/road_furniture.h"
#include "world/road_network.h"
#include "world/terrain_data.h"

namespace {

using world::FurniturePlan;
using world::RailRun;
using world::RoadNetwork;

// A straight highway north from the origin (A-B, 800 m), then a 90° bend of radius 250 to the
// east (B-C); and apart, a T of streets at (2000, 0).
const RoadNetwork& Net() {
  static const RoadNetwork net = [] {
    nlohmann::json roads;
    roads["profiles"] = nlohmann::json::parse(R"({
      "highway": {"lanes": 2, "laneWidth": 3.5, "shoulder": 2.5, "median": 3.0, "minRadius": 150},
      "street": {"lanes": 1, "laneWidth": 3.5, "pavement": 2.0, "minRadius": 15}
    })");
    roads["nodes"] = {{"A", {0, 0}},       {"B", {0, 800}},     {"C", {600, 1200}},
                      {"W", {1900, 0}},    {"E", {2100, 0}},    {"S", {2000, -100}}, {"X", {2000, 0}}};
    roads["edges"] = nlohmann::json::array({
        {{"from", "A"}, {"to", "B"}, {"profile", "highway"}},
        {{"from", "B"}, {"to", "C"}, {"profile", "highway"}, {"via", {{0, 1200}}}, {"radius", 250}},
        {{"from", "W"}, {"to", "X"}}, {{"from", "X"}, {"to", "E"}}, {{"from", "S"}, {"to", "X"}},
    });
    return RoadNetwork::FromJson(roads);
  }();
  return net;
}

int Edge(const char* id) { return Net().FindEdge(id); }
float Flat(glm::vec2) { return 0.0f; }

std::vector<RailRun> Rails(const FurniturePlan& plan, const char* edge, int side) {
  std::vector<RailRun> out;
  for (const RailRun& r : plan.rails)
    if (r.edge == Edge(edge) && !r.median && (r.offset > 0 ? 1 : -1) == side) out.push_back(r);
  return out;
}
bool Covers(const std::vector<RailRun>& runs, float s) {
  return std::any_of(runs.begin(), runs.end(), [&](const RailRun& r) { return s >= r.s0 && s <= r.s1; });
}

TEST(RoadFurniture, EveryHighwayHasItsMedianBarrierAndRailsOnlyOnItsBend) {
  const FurniturePlan plan = world::PlanRoadFurniture(Net(), {}, {}, Flat);
  for (const char* id : {"A-B", "B-C"}) {
    SCOPED_TRACE(id);
    const world::RoadEdge& e = Net().edges()[static_cast<std::size_t>(Edge(id))];
    const auto median = std::count_if(plan.rails.begin(), plan.rails.end(), [&](const RailRun& r) {
      return r.edge == Edge(id) && r.median && r.offset == 0.0f && r.s1 - r.s0 > 0.95f * (e.trimEnd - e.trimStart);
    });
    EXPECT_EQ(median, 1);
  }
  for (const char* id : {"W-X", "X-E", "S-X"})
    EXPECT_TRUE(std::none_of(plan.rails.begin(), plan.rails.end(), [&](const RailRun& r) { return r.edge == Edge(id); }));
  // The straight has none; the bend (its middle about 1.0 × 250 · π/4 past its start) has both.
  EXPECT_TRUE(Rails(plan, "A-B", 1).empty() && Rails(plan, "A-B", -1).empty());
  const world::RoadEdge& bend = Net().edges()[static_cast<std::size_t>(Edge("B-C"))];
  const float middle = bend.length() - 600.0f + 250.0f - 250.0f * std::numbers::pi_v<float> / 4.0f;
  for (int side : {1, -1}) {
    EXPECT_TRUE(Covers(Rails(plan, "B-C", side), middle)) << side;
    EXPECT_FALSE(Covers(Rails(plan, "B-C", side), bend.trimEnd - 50.0f)) << side << ": the straight after the bend";
  }
  for (const RailRun& r : plan.rails)
    if (!r.median) {
      EXPECT_NEAR(std::abs(r.offset), Net().ProfileOf(bend).AsphaltOuter() + 0.6f, 1e-4f);
    }
}

TEST(RoadFurniture, AnEmbankmentGetsItsRailOnItsSideAndTheBridgeOnBoth) {
  // The ground falls away 3 m east of the straight (its right, driving north).
  const auto embankment = [](glm::vec2 p) { return p.x > 12.0f && p.y < 800.0f ? -3.0f : 0.0f; };
  FurniturePlan plan = world::PlanRoadFurniture(Net(), {}, {}, embankment);
  EXPECT_TRUE(Covers(Rails(plan, "A-B", 1), 100.0f));
  EXPECT_TRUE(Covers(Rails(plan, "A-B", 1), 700.0f));
  EXPECT_TRUE(Rails(plan, "A-B", -1).empty());

  world::River river;
  river.bridgeEdge = "A-B";
  river.bridgeCenter = {0, 400};
  river.bridgeLength = 100;
  plan = world::PlanRoadFurniture(Net(), {}, {river}, Flat);
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    for (float s : {400.0f - 105.0f, 400.0f, 400.0f + 105.0f}) EXPECT_TRUE(Covers(Rails(plan, "A-B", side), s)) << s;
    EXPECT_FALSE(Covers(Rails(plan, "A-B", side), 100.0f));
  }
}

TEST(RoadFurniture, LampsStandAtJunctionsAndAlongCityHighwaysNeverOnTheAsphalt) {
  const std::vector<world::CityCircle> city = {{{0, 400}, 150}};
  const FurniturePlan plan = world::PlanRoadFurniture(Net(), city, {}, Flat);
  int atJunction = 0, inCity = 0, sides = 0;
  for (std::size_t i = 0; i < plan.lamps.size(); ++i) {
    const world::LampPlacement& l = plan.lamps[i];
    // Streets put lamps on their pavements (2 m), highways beyond the shoulder.
    EXPECT_GT(Net().Clearance(l.position), -2.0f) << l.position.x << "," << l.position.y;
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(glm::distance(l.position, plan.lamps[j].position), 8.0f);
    // Each arm reaches over its road.
    EXPECT_LT(Net().Clearance(l.position + l.facing * 1.75f), Net().Clearance(l.position));
    if (glm::distance(l.position, glm::vec2(2000, 0)) < 40.0f) ++atJunction;
    if (std::abs(l.position.x) < 20.0f) {
      EXPECT_LT(glm::distance(l.position, city[0].center), city[0].radius);
      EXPECT_GT(Net().Clearance(l.position), 0.4f);
      ++inCity;
      sides += l.position.x > 0 ? 1 : -1;
    }
  }
  EXPECT_EQ(atJunction, 3);
  EXPECT_GE(inCity, 6);  // 300 m of city highway at 40 m
  EXPECT_LE(std::abs(sides), 1) << "alternate sides";
}

TEST(RoadFurniture, TheBuiltBarrierIsSolidAndLowEnoughToSeeOver) {
  haulway_fixture::VehicleWorld w;
  engine::GameObject* parent = w.Build({{"name", "Furniture"}});
  const int triangles = world::BuildRoadFurniture(*parent, Net(), world::PlanRoadFurniture(Net(), {}, {}, Flat));
  EXPECT_GT(triangles, 0);
  ASSERT_GT(parent->transform().childCount(), 0u);
  EXPECT_TRUE(parent->transform().GetChild(0).gameObject().GetComponent<engine::MeshRenderer>()->isStatic);
  w.Frames(1);
  engine::RaycastHit hit;
  // Across the straight at bumper height: the barrier in the median stops it.
  ASSERT_TRUE(engine::Physics::Raycast(w.rt, {-30, 0.5f, 200}, {1, 0, 0}, hit, 60.0f));
  EXPECT_NEAR(hit.point.x, -0.25f, 0.05f);
  // Over its top nothing stands on the straight.
  EXPECT_FALSE(engine::Physics::Raycast(w.rt, {-30, 1.2f, 200}, {1, 0, 0}, hit, 60.0f));
}

}  // namespace
