// The real map built headless by MapBuilder: flat asphalt-layer ground under every road, a solid
// bridge deck at road height over the carved river, the objects the scene layout names, traffic
// routes and city routes on the road, and the navigation mesh over the roads.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "game/game_types.h"
#include "map_test_support.h"
#include "vehicle/traffic_route.h"
#include "world/map_builder.h"
#include "world/terrain_data.h"

namespace {

using map_test::Ground;

class MapBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    rt_ = new engine::Runtime();
    auto content = std::make_shared<engine::Content>(map_test::ContentDir());
    rt_->scenes().SetSource(std::make_unique<engine::ContentScenes>(*rt_, content, content->LoadBuildOrder()));
    engine::AddPhysics(*rt_);
    scene_ = &rt_->scenes().CreateScene("maptest");
    world_ = scene_->CreateObject("World");
    builder_ = world_->AddComponent<world::MapBuilder>();
    engine::Physics::SyncTransforms(*rt_);
    errors_ = engine::Log::Joined();
  }
  static void TearDownTestSuite() {
    delete rt_;
    rt_ = nullptr;
  }

  static engine::GameObject* Find(const std::string& path) { return scene_->Find("/World/" + path); }

  static engine::Runtime* rt_;
  static engine::Scene* scene_;
  static engine::GameObject* world_;
  static world::MapBuilder* builder_;
  static std::string errors_;
};

engine::Runtime* MapBuild::rt_ = nullptr;
engine::Scene* MapBuild::scene_ = nullptr;
engine::GameObject* MapBuild::world_ = nullptr;
world::MapBuilder* MapBuild::builder_ = nullptr;
std::string MapBuild::errors_;

// Points along every road's lanes and centreline, outside the bridge's span.
std::vector<glm::vec2> RoadSamples(const world::RoadNetwork& net, const std::vector<world::River>& rivers) {
  std::vector<glm::vec2> out;
  for (std::size_t ei = 0; ei < net.edges().size(); ++ei) {
    const world::RoadEdge& e = net.edges()[ei];
    const world::RoadProfile& p = net.ProfileOf(e);
    for (float s = e.trimStart; s <= e.trimEnd; s += 7.0f)
      for (float lateral : {0.0f, p.LaneOffset(0), -p.LaneOffset(p.lanes - 1), p.CarriagewayOuter() - 0.2f}) {
        const glm::vec2 q = e.PointAt(s) + e.RightAt(s) * lateral;
        bool onBridge = false;
        for (const world::River& r : rivers)
          if (!r.bridgeEdge.empty() && glm::length(q - r.bridgeCenter) < r.bridgeLength * 0.5f + 1.0f) onBridge = true;
        if (!onBridge) out.push_back(q);
      }
  }
  for (const world::RoadNode& n : net.nodes()) out.push_back(n.position);
  return out;
}

TEST_F(MapBuild, BuildsTheSceneLayoutWithoutErrors) {
  EXPECT_EQ(errors_.find("MapBuilder"), std::string::npos) << errors_;
  ASSERT_NE(builder_->roads(), nullptr);
  for (const char* path : {"Terrain", "Roads", "Scenery", "Traffic/Routes", "Traffic/BrakeZones", "CityRoutes", "Bounds"})
    EXPECT_NE(Find(path), nullptr) << path;
  const world::MapBuildStats& s = builder_->stats();
  EXPECT_GT(s.roadChunks, 20);
  EXPECT_GT(s.routes, 0);
  EXPECT_EQ(s.cityRoutes, 12);
  EXPECT_GT(s.furnitureTriangles, 1000);
  EXPECT_TRUE(s.navMesh);
  EXPECT_TRUE(engine::NavMesh::Of(*scene_).ready());
  // Road meshes are static (batched) and on the Road layer.
  const int road = rt_->layers().NameToLayer("Road");
  int renderers = 0;
  Find("Roads")->ForEachInSubtree([&](engine::GameObject& o) {
    if (auto* r = o.GetComponent<engine::MeshRenderer>()) {
      ++renderers;
      EXPECT_TRUE(r->isStatic || o.name() == "Model") << o.Path();
      EXPECT_TRUE(o.layer() == road || o.name() == "Water") << o.Path();
    }
  });
  EXPECT_GT(renderers, 40);
}

TEST_F(MapBuild, GroundIsFlatAsphaltUnderEveryRoad) {
  engine::Terrain* terrain = engine::Terrain::Active(*scene_);
  ASSERT_NE(terrain, nullptr);
  const auto samples = RoadSamples(*builder_->roads(), world::RiversOf(map_test::Data()));
  ASSERT_GT(samples.size(), 5000u);
  int bumps = 0, notAsphalt = 0;
  for (glm::vec2 p : samples) {
    const glm::vec3 at{p.x, 0.0f, p.y};
    if (std::abs(terrain->SampleHeight(at)) > 0.01f && ++bumps < 5) ADD_FAILURE() << "ground at " << p.x << ", " << p.y << " is " << terrain->SampleHeight(at);
    if (terrain->GetMainLayer(at) != world::kAsphaltLayer && ++notAsphalt < 5) ADD_FAILURE() << "no asphalt layer at " << p.x << ", " << p.y;
  }
  EXPECT_EQ(bumps, 0);
  EXPECT_EQ(notAsphalt, 0);
  // Away from roads there is ground of other kinds, and hills rise where no road is near.
  EXPECT_EQ(terrain->GetMainLayer({300.0f, 0.0f, 0.0f}), world::kGrassLayer);
  float highest = 0.0f;
  for (float x = -2000; x <= 2000; x += 250)
    for (float z = -2000; z <= 2000; z += 250) highest = std::max(highest, terrain->SampleHeight({x, 0.0f, z}));
  EXPECT_GT(highest, 3.0f);
  // The rim at the map's edge and the walls behind it keep vehicles in.
  EXPECT_GT(terrain->SampleHeight({0.0f, 0.0f, -2990.0f}), 20.0f);
}

TEST_F(MapBuild, BridgeDeckCarriesTheRoadOverTheCarvedRiver) {
  const auto rivers = world::RiversOf(map_test::Data());
  ASSERT_EQ(rivers.size(), 1u);
  const world::River& river = rivers[0];
  const world::RoadEdge& e = builder_->roads()->edges()[static_cast<std::size_t>(builder_->roads()->FindEdge(river.bridgeEdge))];
  const world::RoadProjection at = builder_->roads()->Project(river.bridgeCenter);
  // In a lane at the bridge's middle (the median carries its barrier).
  const glm::vec2 lane = e.PointAt(at.distance) + e.RightAt(at.distance) * 5.0f;
  const glm::vec3 centre{lane.x, 0.0f, lane.y};
  engine::Terrain* terrain = engine::Terrain::Active(*scene_);
  EXPECT_LT(terrain->SampleHeight(centre), -2.0f) << "the river bed under the bridge";
  const uint32_t roadMask = 1u << rt_->layers().NameToLayer("Road");
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(*rt_, centre + glm::vec3(0, 10, 0), {0, -1, 0}, hit, 30.0f, roadMask));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
  EXPECT_EQ(hit.gameObject()->name(), "Deck");
  // Anything (the terrain included) hit straight down at the bridge's ends is at road height too.
  for (float along : {-river.bridgeLength * 0.5f - 2.0f, -river.bridgeLength * 0.5f + 2.0f, river.bridgeLength * 0.5f - 2.0f,
                      river.bridgeLength * 0.5f + 2.0f}) {
    const glm::vec2 p = e.PointAt(at.distance + along) + e.RightAt(at.distance + along) * 5.0f;
    ASSERT_TRUE(engine::Physics::Raycast(*rt_, {p.x, 10.0f, p.y}, {0, -1, 0}, hit, 30.0f)) << along;
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f) << along;
  }
  // The railings stand beside the road, not on it.
  const engine::GameObject* railing = Find("Roads/River " + river.name + "/Bridge/Railing Left");
  ASSERT_NE(railing, nullptr);
  EXPECT_GT(builder_->roads()->Clearance(Ground(railing->transform().position())), 0.0f);
}

TEST_F(MapBuild, RoutesAndZonesAreObjectsOnTheRoad) {
  const world::RoadNetwork& net = *builder_->roads();
  const engine::GameObject* routes = Find("Traffic/Routes");
  ASSERT_NE(routes, nullptr);
  ASSERT_EQ(static_cast<int>(routes->children().size()), builder_->stats().routes);
  for (const auto& route : routes->children()) {
    auto* c = route->GetComponent<game::WaypointsContainer>();
    ASSERT_NE(c, nullptr) << route->name();
    ASSERT_EQ(c->waypoints.size(), route->children().size());
    for (std::size_t i = 0; i < c->waypoints.size(); ++i) {
      ASSERT_EQ(c->waypoints[i].get(), route->children()[i].get());
      EXPECT_LT(net.Clearance(Ground(c->waypoints[i]->transform().position())), 0.0f);
    }
  }
  const engine::GameObject* zones = Find("Traffic/BrakeZones");
  auto* container = zones->GetComponent<game::BrakeZonesContainer>();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->brakeZones.size(), zones->children().size());
  const int trigger = rt_->layers().NameToLayer("Trigger");
  for (const auto& z : zones->children()) {
    EXPECT_EQ(z->layer(), trigger);
    auto* box = z->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_NE(z->GetComponent<game::BrakeZone>(), nullptr);
  }
  const engine::GameObject* cityRoutes = Find("CityRoutes");
  ASSERT_EQ(cityRoutes->children().size(), 12u);
  EXPECT_NE(Find("CityRoutes/Frankfurt-Budapest"), nullptr);
  for (const auto& r : cityRoutes->children())
    for (const auto& p : r->children()) EXPECT_LT(net.Clearance(Ground(p->transform().position())), 0.0f) << r->name();
  // Each city's job legs: spawn to station, on to the pick-up, then to the three drop points of
  // each other city; on the roads.
  const engine::GameObject* jobRoutes = Find("JobRoutes");
  ASSERT_EQ(jobRoutes->children().size(), 4u * (2 + 3 * 3));
  for (const auto& r : jobRoutes->children())
    for (const auto& p : r->children()) EXPECT_LT(net.Clearance(Ground(p->transform().position())), 0.0f) << r->name();
  // The pick-up leg ends at the pick-up trigger, driving the way the parked trailer faces (so
  // that the truck comes up behind it); the way on starts there.
  for (const char* city : {"Frankfurt", "Vienna", "Warsaw", "Budapest"}) {
    SCOPED_TRACE(city);
    glm::vec3 pick;
    glm::quat facing;
    ASSERT_TRUE(world::FindEntryPose(map_test::Markers(), std::string("Cities/") + city + "/PlayerTrailer/PickUp", &pick,
                                     &facing));
    const auto& leg = Find(std::string("JobRoutes/") + city + "-PickUp")->children();
    const glm::vec2 end = Ground(leg.back()->transform().position());
    EXPECT_LT(glm::length(end - Ground(pick)), 0.5f);
    const glm::vec2 last = end - Ground(leg[leg.size() - 2]->transform().position());
    EXPECT_GT(glm::dot(glm::normalize(last), Ground(facing * glm::vec3(0, 0, 1))), 0.9f);
    const auto& out = Find(std::string("JobRoutes/") + city + "-PickUp-" + (city == std::string("Vienna") ? "Warsaw" : "Vienna") +
                           "Drop1")->children();
    // After a lead-in behind it, for a truck that stopped a little short.
    EXPECT_LT(glm::length(Ground(out[1]->transform().position()) - Ground(pick)), 0.5f);
  }
}

TEST_F(MapBuild, NavMeshFindsAWayBetweenCitiesOnTheRoads) {
  const engine::NavMesh& nav = engine::NavMesh::Of(*scene_);
  ASSERT_TRUE(nav.ready());
  glm::vec3 from, to;
  ASSERT_TRUE(world::FindEntryPose(map_test::Markers(), "SpawnPoints/SpawnPoint0", &from, nullptr));
  ASSERT_TRUE(world::FindEntryPose(map_test::Markers(), "Cities/Budapest/Station", &to, nullptr));
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(nav.CalculatePath(from, to, &corners));
  ASSERT_GE(corners.size(), 2u);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    // Every leg's middle lies on the roads.
    const glm::vec3 mid = (corners[i] + corners[i - 1]) * 0.5f;
    EXPECT_LT(builder_->roads()->Clearance(Ground(mid)), 0.5f);
  }
}

// The content's scenes, but "world" is one object with the map builder, as the driving scene has it.
class WorldScenes : public engine::ContentScenes {
 public:
  using ContentScenes::ContentScenes;
  std::unique_ptr<engine::SceneBuild> Begin(const std::string&, engine::Scene& target) override {
    struct Build : engine::SceneBuild {
      explicit Build(engine::Scene& s) : scene(s) {}
      bool Step() override {
        scene.CreateObject("World")->AddComponent<world::MapBuilder>();
        return true;
      }
      float Progress() const override { return 1.0f; }
      const std::string& Error() const override { return error; }
      engine::Scene& scene;
      std::string error;
    };
    return std::make_unique<Build>(target);
  }
};

// Every object under `root` by path, with its component types.
std::map<std::string, std::vector<std::string>> Layout(engine::GameObject& root) {
  std::map<std::string, std::vector<std::string>> out;
  root.ForEachInSubtree([&](engine::GameObject& o) {
    auto& types = out[o.Path()];
    for (const auto& c : o.components()) types.push_back(c->type().name);
  });
  return out;
}

// Loaded in the background, the world is built a stage a frame before the scene wakes, and
// comes out as the build at once makes it.
TEST_F(MapBuild, BuiltAStageAFrameWhileTheSceneLoadsTheWorldIsTheSame) {
  engine::Runtime rt;
  auto content = std::make_shared<engine::Content>(map_test::ContentDir());
  rt.scenes().SetSource(std::make_unique<WorldScenes>(rt, content, std::vector<std::string>{"world"}));
  engine::AddPhysics(rt);
  rt.scenes().CreateScene("before");
  rt.scenes().preloadSliceSeconds = 0.0;  // one stage a frame
  auto op = rt.scenes().LoadSceneAsync("world");
  int frames = 0;
  for (; !op->isDone() && frames < 100000; ++frames) {
    rt.Step(1.0 / 60.0);
    // Nothing of the new world is live while it is being built.
    if (!op->isDone()) {
      ASSERT_EQ(rt.scenes().active()->name(), "before");
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << rt.failure();
  EXPECT_GT(frames, 20);
  engine::Scene& scene = *rt.scenes().active();
  engine::GameObject* world = scene.Find("/World");
  ASSERT_NE(world, nullptr);
  const world::MapBuildStats& a = world->GetComponent<world::MapBuilder>()->stats();
  const world::MapBuildStats& b = builder_->stats();
  EXPECT_EQ(a.roadChunks, b.roadChunks);
  EXPECT_EQ(a.roadTriangles, b.roadTriangles);
  EXPECT_EQ(a.routes, b.routes);
  EXPECT_EQ(a.waypoints, b.waypoints);
  EXPECT_EQ(a.brakeZones, b.brakeZones);
  EXPECT_EQ(a.cityRoutes, b.cityRoutes);
  EXPECT_TRUE(a.navMesh);
  EXPECT_EQ(engine::NavMesh::Of(scene).polygonCount(), engine::NavMesh::Of(*scene_).polygonCount());
  EXPECT_EQ(Layout(*world), Layout(*world_));
  ASSERT_NE(engine::Terrain::Active(scene), nullptr);
  const glm::vec3 p{120.0f, 0.0f, -340.0f};
  EXPECT_EQ(engine::Terrain::Active(scene)->SampleHeight(p), engine::Terrain::Active(*scene_)->SampleHeight(p));
}

}  // namespace
