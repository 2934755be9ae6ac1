// Scenery on a small synthetic map: four towns, each on a cross junction of streets, joined by
// highways. Buildings and trees keep off the roads and each other, colliders cover what is
// drawn, the layout repeats for the same map, and every town gets its landmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "world/map_data.h"
#include "world/road_network.h"
#include "world/scenery.h"

namespace world {
namespace {

// Towns sit on the corners of a 900 m square. Each has two street arms of 260 m, a highway to the
// next town and one from the previous, which makes every town node a four-way crossing: 12 nodes
// and 12 edges in all.
nlohmann::json TestMap() {
  nlohmann::json nodes = nlohmann::json::object();
  nlohmann::json edges = nlohmann::json::array();
  const char* names[] = {"A", "B", "C", "D"};
  // Listed in order round the square, so that the town at (i + 1) % 4 is always a neighbour and
  // the highways form a ring without diagonals.
  const glm::vec2 centres[] = {{0, 0}, {900, 0}, {900, 900}, {0, 900}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 c = centres[i];
    nodes[names[i]] = {c.x, c.y};
    // Two street arms pointing away from the square, the other two arms are highways.
    const glm::vec2 out{c.x == 0 ? -260.0f : 260.0f, c.y == 0 ? -260.0f : 260.0f};
    // For B at (900, 0) the offset is (260, -260), which puts Bx at (1160, 0) and Bz at (900,
    // -260), both outside the square.
    nodes[std::string(names[i]) + "x"] = {c.x + out.x, c.y};
    nodes[std::string(names[i]) + "z"] = {c.x, c.y + out.y};
    edges.push_back({{"from", names[i]}, {"to", std::string(names[i]) + "x"}, {"profile", "street"}});
    edges.push_back({{"from", names[i]}, {"to", std::string(names[i]) + "z"}, {"profile", "street"}});
    edges.push_back({{"from", names[i]}, {"to", names[(i + 1) % 4]}, {"profile", "highway"}});
  }
  nlohmann::json map;
  map["roads"] = {
      {"profiles",
       {{"street", {{"lanes", 1}, {"laneWidth", 3.5}, {"pavement", 2.0}}},
        {"highway", {{"lanes", 2}, {"laneWidth", 3.5}, {"shoulder", 2.5}, {"median", 3.0}, {"minRadius", 150}}}}},
      {"nodes", nodes},
      {"edges", edges}};
  // The order matters: Vienna is index 1, which MapDataOverridesTheDefaults relies on. The 220 m
  // radius ends short of the 260 m street arms.
  map["cities"] = nlohmann::json::array();
  const char* cities[] = {"Frankfurt", "Vienna", "Warsaw", "Budapest"};
  for (int i = 0; i < 4; ++i)
    map["cities"].push_back(
        {{"name", cities[i]}, {"number", i}, {"center", {centres[i].x, centres[i].y}}, {"radius", 220}});
  // Spans -400 to 1300 in x and z, while the street arms reach from -260 to 1160, so 140 m of
  // ground is left beyond the outermost road ends.
  map["terrain"] = {{"origin", {-400, -10, -400}},
                    {"size", {1700, 80, 1700}},
                    {"layers", {{{"texture", "asphalt"}}, {{"texture", "sand"}}, {{"texture", "grass"}}}}};
  map["scenery"] = {{"trees", {{"clumps", 60}}}, {"mapHalfSize", 700}};
  // The towns dress as the game's cities do: their styles come from the real map file.
  std::ifstream real(std::string(HAULWAY_CONTENT_DIR) + "/world/map.json");
  // A missing file or key throws here, which fails the suite's setup instead of testing towns
  // without styles.
  map["scenery"]["cities"] = nlohmann::json::parse(real).at("scenery").at("cities");
  return map;
}

// Goes through the full map reader, so a test can edit a JSON copy and get the config that map
// would give.
SceneryConfig ConfigOf(const nlohmann::json& map) { return ReadSceneryConfig(ReadMap(map)); }

// Map, roads, config and plan are made once and shared by the tests, which must treat them as
// read-only. A test that needs other settings copies the map and makes its own plan.
class SceneryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Log::SetEcho(false);
    map_ = new nlohmann::json(TestMap());
    // Roads must exist before the plan: the clearance function given to PlanScenery looks at
    // roads_ when it is called. The config likewise has to come before the plan made from it.
    roads_ = new RoadNetwork(RoadNetwork::FromJson((*map_)["roads"]));
    config_ = new SceneryConfig(ConfigOf(*map_));
    plan_ = new SceneryPlan(PlanScenery(*config_, Clearance(), RoadLines(*roads_)));
  }
  static void TearDownTestSuite() {
    delete plan_;
    delete config_;
    delete roads_;
    delete map_;
  }
  // The lambda captures nothing and reads the static roads_ on each call, so it may be used only
  // between suite setup and teardown.
  static ClearanceFn Clearance() {
    return [](glm::vec2 p) { return roads_->Clearance(p); };
  }

  // Static because gtest's suite setup has no test object to store them in; pointers so that
  // nothing is built before that setup runs.
  static nlohmann::json* map_;
  static RoadNetwork* roads_;
  static SceneryConfig* config_;
  static SceneryPlan* plan_;
};
nlohmann::json* SceneryTest::map_ = nullptr;
RoadNetwork* SceneryTest::roads_ = nullptr;
SceneryConfig* SceneryTest::config_ = nullptr;
SceneryPlan* SceneryTest::plan_ = nullptr;

// Separating axes of two convex quads.
bool QuadsOverlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
  // Both quads supply axes, because a gap may show only along the edge normals of one of them.
  for (const auto* poly : {&a, &b})
    for (std::size_t i = 0; i < 4; ++i) {
      const glm::vec2 e = (*poly)[(i + 1) % 4] - (*poly)[i];
      // The edge turned a quarter. It is not normalized, since both quads are scaled alike and
      // just the order of the projections counts.
      const glm::vec2 ax{-e.y, e.x};
      float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
      for (const glm::vec2& p : a) a0 = std::min(a0, glm::dot(p, ax)), a1 = std::max(a1, glm::dot(p, ax));
      for (const glm::vec2& p : b) b0 = std::min(b0, glm::dot(p, ax)), b1 = std::max(b1, glm::dot(p, ax));
      // One axis with a gap is enough to part convex shapes. Touching is not overlapping: spans 0
      // to 10 and 10 to 18 give 10 <= 10, so houses may share a wall line.
      if (a1 <= b0 || b1 <= a0) return false;
    }
  return true;
}

// The point is inside when it is not to the right of any edge; points on the outline count as
// inside. For corners (0,0), (4,0), (4,4), (0,4) and point (5,1), the second edge gives 0 * 1 - 4
// * 1 = -4, so it is outside.
bool InsideQuad(const std::vector<glm::vec2>& q, glm::vec2 p) {
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec2 e = q[(i + 1) % 4] - q[i], d = p - q[i];
    if (e.x * d.y - e.y * d.x < 0.0f) return false;  // corners run counter-clockwise
  }
  return true;
}

TEST_F(SceneryTest, HousesAreTownSizedAndKeepOffRoadsAndEachOther) {
  const std::vector<PlacedBuilding>& bs = plan_->buildings;
  ASSERT_GT(bs.size(), 100u);  // four towns' worth
  for (const PlacedBuilding& b : bs) {
    if (!b.landmark) {
      // The body's top: walls, parapet or ridge; chimneys and plant rooms may stand above it.
      float top = 0.0f;
      // A part counts when its base is over 20 square metres: a 12 x 10 body does, a 1.5 x 1.5
      // chimney with 2.25 does not. Its top is its centre height plus half its size.
      for (const SceneryPart& p : b.parts)
        if (p.size.x * p.size.z > 20.0f) top = std::max(top, p.center.y + p.size.y * 0.5f);
      EXPECT_GE(top, 8.0f);
      EXPECT_LE(top, 20.0f);
      EXPECT_GE(std::min(b.footprint.x, b.footprint.y), 8.0f);
    }
    // Dense samples over the whole footprint, outline and inside.
    const glm::vec2 h = b.footprint * 0.5f;
    // Steps are a fifth of the half width but at least 0.25 m. A 20 m side gives h = 10, step 2
    // and 11 samples from -10 to 10. The 1e-3 keeps rounding from dropping the far edge.
    for (float x = -h.x; x <= h.x + 1e-3f; x += std::max(h.x / 5.0f, 0.25f))
      for (float z = -h.y; z <= h.y + 1e-3f; z += std::max(h.y / 5.0f, 0.25f)) {
        // Samples are laid out in the building's own axes and then moved to the map, so turned
        // houses are covered to their corners.
        const glm::vec2 p = BuildingToWorld(b, {x, z});
        ASSERT_GE(roads_->Clearance(p), config_->buildingMargin - 0.05f)
            << "building at " << b.position.x << "," << b.position.y << " reaches a road at " << p.x << "," << p.y;
      }
  }
  for (std::size_t i = 0; i < bs.size(); ++i)
    for (std::size_t j = i + 1; j < bs.size(); ++j) {
      // A cheap test first: each corner is half a diagonal from its middle, so houses farther
      // apart than two full diagonals cannot meet. For two 10 x 10 footprints the exact test is
      // skipped beyond about 28.3 m.
      if (glm::length(bs[i].position - bs[j].position) > glm::length(bs[i].footprint) + glm::length(bs[j].footprint))
        continue;
      ASSERT_FALSE(QuadsOverlap(FootprintCorners(bs[i]), FootprintCorners(bs[j])))
          << "buildings " << i << " and " << j << " overlap";
    }
}

TEST_F(SceneryTest, TreesStandClearOfRoadsBuildingsAndEachOther) {
  const std::vector<PlacedTree>& ts = plan_->trees;
  ASSERT_GT(ts.size(), 100u);
  int outOfTown = 0;
  for (const PlacedTree& t : ts) {
    EXPECT_GE(t.height, 6.0f);
    EXPECT_LE(t.height, 15.0f);
    // The trunk 3 m off the road, and the crown never over it.
    EXPECT_GE(roads_->Clearance(t.position), std::max(3.0f, t.canopyRadius));
    // Only the trunk is tested against buildings; a crown may reach over a roof.
    for (const PlacedBuilding& b : plan_->buildings)
      ASSERT_FALSE(InsideQuad(FootprintCorners(b, t.trunkRadius), t.position)) << "a tree stands in a building";
    // A tree inside any town's circle counts as a town tree. The rest are counted to show that
    // trees also grow between the towns.
    bool inTown = false;
    for (const CityStyle& c : config_->cities) inTown = inTown || glm::length(t.position - c.center) < c.radius;
    outOfTown += inTown ? 0 : 1;
  }
  EXPECT_GT(outOfTown, 50);  // the highway clumps
  // At least 1 m has to stay free between trunks: radii of 0.3 and 0.4 need centres more than 1.7
  // m apart. Crowns may overlap.
  for (std::size_t i = 0; i < ts.size(); ++i)
    for (std::size_t j = i + 1; j < ts.size(); ++j)
      ASSERT_GT(glm::length(ts[i].position - ts[j].position), ts[i].trunkRadius + ts[j].trunkRadius + 1.0f);
}

TEST_F(SceneryTest, CollidersCoverEveryPartAndNoMore) {
  for (const PlacedBuilding& b : plan_->buildings) {
    ASSERT_FALSE(b.colliders.empty());
    // Starts inside out, so the first part sets both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const SceneryPart& p : b.parts) {
      lo = glm::min(lo, p.center - p.size * 0.5f);
      hi = glm::max(hi, p.center + p.size * 0.5f);
      // A single box must hold the whole part; two boxes covering half each would not pass.
      // Corners are compared axis by axis without any rotation, so parts and boxes have to be
      // given in the same frame.
      const bool covered = std::any_of(b.colliders.begin(), b.colliders.end(), [&](const SceneryBox& c) {
        return glm::all(glm::lessThanEqual(c.center - c.size * 0.5f, p.center - p.size * 0.5f + 1e-3f)) &&
               glm::all(glm::greaterThanEqual(c.center + c.size * 0.5f, p.center + p.size * 0.5f - 1e-3f));
      });
      ASSERT_TRUE(covered) << "a part of a building at " << b.position.x << "," << b.position.y << " has no collider";
    }
    // No box reaches past the drawn bounds.
    for (const SceneryBox& c : b.colliders) {
      // The bounds are those of all the parts together, so a box may fill a gap between parts but
      // not stick out beyond the building.
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(c.center - c.size * 0.5f, lo - 1e-3f)));
      EXPECT_TRUE(glm::all(glm::lessThanEqual(c.center + c.size * 0.5f, hi + 1e-3f)));
    }
  }
}

TEST_F(SceneryTest, SameMapGivesTheSameLayoutAndAnotherSeedAnother) {
  // The config is read again as well, so reading the map has to be repeatable along with the
  // planning. Positions and yaws are then compared exactly, without tolerance.
  const SceneryPlan again = PlanScenery(ConfigOf(*map_), Clearance(), RoadLines(*roads_));
  // Equal sizes come first because the loops below index both plans together.
  ASSERT_EQ(again.buildings.size(), plan_->buildings.size());
  ASSERT_EQ(again.trees.size(), plan_->trees.size());
  for (std::size_t i = 0; i < again.buildings.size(); ++i) {
    EXPECT_EQ(again.buildings[i].position, plan_->buildings[i].position);
    EXPECT_EQ(again.buildings[i].yaw, plan_->buildings[i].yaw);
    EXPECT_EQ(again.buildings[i].parts.size(), plan_->buildings[i].parts.size());
  }
  for (std::size_t i = 0; i < again.trees.size(); ++i) EXPECT_EQ(again.trees[i].position, plan_->trees[i].position);

  // A copy, so the new seed does not reach the map the other tests share.
  nlohmann::json other = *map_;
  other["scenery"]["seed"] = 7;
  const SceneryPlan changed = PlanScenery(ConfigOf(other), Clearance(), RoadLines(*roads_));
  ASSERT_FALSE(changed.trees.empty());
  // One differing tree is enough to show that the seed reaches the placement.
  EXPECT_NE(changed.trees.front().position, plan_->trees.front().position);
}

TEST_F(SceneryTest, EveryTownGetsItsLandmark) {
  struct Case {
    const char* city;
    LandmarkKind kind;
    int minCount;
    float minHeight;
    SceneryPart::Kind signature;  // a part only this landmark has
  };
  // Columns are the town, its landmark, the least number of landmark buildings, the least height
  // each must reach in metres, and the telling part. Frankfurt needs three towers of at least 90
  // m.
  const Case cases[] = {
      {"Vienna", LandmarkKind::Spire, 1, 100, SceneryPart::Kind::Pyramid},
      {"Frankfurt", LandmarkKind::GlassTowers, 3, 90, SceneryPart::Kind::Glass},
      {"Warsaw", LandmarkKind::SteppedTower, 1, 150, SceneryPart::Kind::Facade},
      {"Budapest", LandmarkKind::Dome, 1, 55, SceneryPart::Kind::Dome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    const auto city = std::find_if(config_->cities.begin(), config_->cities.end(),
                                   [&](const CityStyle& s) { return s.name == c.city; });
    ASSERT_NE(city, config_->cities.end());
    EXPECT_EQ(city->landmark, c.kind);
    // Buildings refer to their town by its index in the config's city list, not by name.
    const int index = static_cast<int>(city - config_->cities.begin());
    int count = 0;
    for (const PlacedBuilding& b : plan_->buildings) {
      if (b.city != index || !b.landmark) continue;
      ++count;
      // Unlike the house test, every part counts here however thin, so a narrow spire adds to the
      // height.
      float top = 0.0f;
      bool signature = false;
      for (const SceneryPart& p : b.parts) {
        top = std::max(top, p.center.y + p.size.y * 0.5f);
        signature = signature || p.kind == c.signature;
      }
      // Checked for each landmark building on its own, so one tall tower cannot make up for a
      // short one.
      EXPECT_GE(top, c.minHeight);
      EXPECT_TRUE(signature);
      EXPECT_LT(glm::length(b.position - city->center), city->radius);
    }
    EXPECT_GE(count, c.minCount);
  }
}

TEST_F(SceneryTest, MapDataOverridesTheDefaults) {
  nlohmann::json m = *map_;
  // Replaces Vienna's whole style entry, so none of the values from the real map file remain in
  // it.
  m["scenery"]["cities"]["Vienna"] = {
      {"landmark", "dome"}, {"facades", {"#ff0000"}}, {"density", 0.0}, {"height", {8, 9}}};
  const SceneryConfig cfg = ConfigOf(m);
  const CityStyle& vienna = cfg.cities[1];
  ASSERT_EQ(vienna.name, "Vienna");
  EXPECT_EQ(vienna.landmark, LandmarkKind::Dome);
  ASSERT_EQ(vienna.facades.size(), 1u);
  // The hex bytes ff, 00, 00 become 1, 0, 0, and alpha is 1 as the string gives none.
  EXPECT_EQ(vienna.facades[0], (engine::Color{1, 0, 0, 1}));
  const SceneryPlan plan = PlanScenery(cfg, Clearance(), RoadLines(*roads_));
  int ordinary = 0, landmarks = 0;
  for (const PlacedBuilding& b : plan.buildings)
    if (b.city == 1) (b.landmark ? landmarks : ordinary) += 1;
  // Density governs the ordinary houses alone; the landmark is still placed.
  EXPECT_EQ(ordinary, 0);  // density 0
  EXPECT_EQ(landmarks, 1);
}

// The built objects: every drawn building vertex inside its building's collider boxes, and the
// meshes merged into a handful of static renderers.
TEST_F(SceneryTest, BuiltMeshesLieInsideTheColliders) {
  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("scenery");
  // One building of each sort: flat and pitched houses, and every landmark.
  std::vector<const PlacedBuilding*> picks;
  // Each flag turns true once a house of its sort has been picked.
  bool flat = false, pitched = false;
  for (const PlacedBuilding& b : plan_->buildings) {
    const bool gable = std::any_of(b.parts.begin(), b.parts.end(),
                                   [](const SceneryPart& p) { return p.kind == SceneryPart::Kind::Gable; });
    // Refers to the flag for this building's roof, so the two lines below serve both sorts.
    bool& seen = gable ? pitched : flat;
    if (b.landmark || !seen) picks.push_back(&b);
    // Landmarks leave the flags alone; otherwise one could use up the place of the first flat or
    // pitched house.
    if (!b.landmark) seen = true;
  }
  // Two houses and at least six landmarks: one each for Vienna, Warsaw and Budapest, three for
  // Frankfurt.
  ASSERT_GE(picks.size(), 8u);
  for (const PlacedBuilding* b : picks) {
    // Each building is built alone under its own root, so a vertex cannot pass by lying in a
    // neighbour's collider.
    SceneryPlan one;
    one.buildings.push_back(*b);
    engine::GameObject* root = scene.CreateObject("Scenery");
    BuildSceneryObjects(*root, *config_, one);
    std::vector<engine::BoxCollider*> boxes = root->GetComponentsInChildren<engine::BoxCollider>();
    ASSERT_EQ(boxes.size(), b->colliders.size());
    std::vector<engine::MeshFilter*> meshes = root->GetComponentsInChildren<engine::MeshFilter>();
    ASSERT_FALSE(meshes.empty());
    for (engine::MeshFilter* f : meshes) {
      EXPECT_TRUE(f->GetComponent<engine::MeshRenderer>()->isStatic);
      // Vertices are used as world positions without the mesh object's transform, which holds only
      // while meshes are built in world coordinates.
      for (const glm::vec3& v : f->sharedMesh()->vertices()) {
        const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](engine::BoxCollider* c) {
          // Brings the vertex into the box's frame: take off the object's position, undo its
          // rotation, then take off the box's own centre. Inside means no coordinate exceeds half
          // the size, with 1 cm to spare.
          const glm::vec3 local = glm::inverse(c->transform().rotation()) * (v - c->transform().position()) - c->center;
          return glm::all(glm::lessThanEqual(glm::abs(local), c->size * 0.5f + 1e-2f));
        });
        ASSERT_TRUE(inside) << "vertex " << v.x << "," << v.y << "," << v.z << " outside every collider";
      }
    }
  }
}

TEST_F(SceneryTest, WholeMapBuildsIntoFewStaticMeshes) {
  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("scenery");
  engine::GameObject* root = scene.CreateObject("Scenery");
  // Takes the map data straight to objects, so planning and building are tested here together,
  // with none of the fixture's plan.
  BuildScenery(*root, ReadMap(*map_), *roads_);
  int renderers = 0, trunks = 0, buildings = 0, landmarks = 0;
  root->ForEachInSubtree([&](engine::GameObject& o) {
    if (o.GetComponent<engine::MeshRenderer>()) ++renderers;
    // Counts capsules rather than objects, since one object may carry many trunks.
    trunks += static_cast<int>(o.GetComponents<engine::CapsuleCollider>().size());
    // Counts objects that have a box, so a building with several boxes on one object adds one.
    if (o.GetComponent<engine::BoxCollider>()) ++buildings;
    if (o.name() == "Landmark" && !o.GetComponentsInChildren<engine::BoxCollider>().empty()) ++landmarks;
  });
  // One object per town: Frankfurt's towers share a single Landmark.
  EXPECT_EQ(landmarks, 4);
  EXPECT_GT(buildings, 100);
  EXPECT_GT(trunks, 100);
  // Merged per 250 m cell and material: far fewer renderers than things drawn.
  EXPECT_LE(renderers, 60);
  // More than 20 solid things per renderer on average: 40 renderers would need over 800 buildings
  // and trunks.
  EXPECT_LT(renderers * 20, buildings + trunks);
}

}  // namespace
}  // namespace world
