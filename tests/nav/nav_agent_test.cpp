// Agents steer objects that something else moves: the crowd follows each object's real
// position and reports the velocity that would follow the road from there.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/nav/nav_types.h"
#include "nav/nav_test.h"

namespace haulway_test {
namespace {

using engine::NavMesh;
using engine::NavMeshAgent;

class NavAgentTest : public ::testing::Test {
 protected:
  NavAgentTest() : scene(&rt.scenes().CreateScene("nav")) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
  }
  NavMesh& nav() { return NavMesh::Of(*scene); }
  void BuildRoads() { ASSERT_TRUE(nav().Build(roads.vertices, roads.indices, {})) << engine::Log::Joined(); }
  // A vehicle-like object: its pivot a metre above the road.
  NavMeshAgent* Agent(const std::string& name, const glm::vec3& groundPos, float speed = 10.0f) {
    engine::GameObject* o = scene->CreateObject(name);
    o->transform().SetPosition(groundPos + glm::vec3(0, 1, 0));
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = speed;
    a->radius = 0.5f;
    a->stoppingDistance = 1.0f;
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(kDt);
  }
  static glm::vec3 Dir(const glm::vec3& v) { return glm::length(v) > 0 ? glm::normalize(v) : v; }

  static constexpr float kDt = 0.02f;
  engine::Runtime rt;
  engine::Scene* scene;
  RoadSoup roads = RingAndL();
};

TEST_F(NavAgentTest, DrivenByItsVelocityAnAgentGoesRoundTheHoleAndStops) {
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {0, 0, -45});
  ASSERT_TRUE(a->SetDestination({0, 0, 45}));
  EXPECT_TRUE(a->hasPath());
  engine::Transform& t = a->transform();
  int offRoad = 0, frames = 0;
  for (; frames < 3000 && a->hasPath(); ++frames) {
    Frames(1);
    // Something else moves the object: here, exactly as asked.
    t.SetPosition(t.position() + a->desiredVelocity() * kDt);
    if (!roads.OnRoad(t.position()) || InHole(t.position())) ++offRoad;
    if (a->hasPath()) {
      ASSERT_GT(glm::length(a->desiredVelocity()), 0.0f) << "frame " << frames;
    }
  }
  EXPECT_EQ(offRoad, 0);
  EXPECT_FALSE(a->hasPath()) << "arrived";
  EXPECT_LT(glm::distance(glm::vec2(t.position().x, t.position().z), glm::vec2(0, 45)), a->stoppingDistance + 0.2f);
  // About 165 m by road at 10 m/s.
  EXPECT_GT(frames * kDt, 15.0f);
  EXPECT_LT(frames * kDt, 19.0f);
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
  Frames(5);
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f)) << "stays put once there";
}

TEST_F(NavAgentTest, VelocityPointsAlongTheRoadFromWhereTheObjectIs) {
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {-20, 0, -45});
  ASSERT_TRUE(a->SetDestination({20, 0, -45}));
  Frames(1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f) << "east along the south road";
  EXPECT_NEAR(glm::length(a->desiredVelocity()), a->speed, 1e-3f);
  EXPECT_EQ(a->desiredVelocity().y, 0.0f);
  EXPECT_NEAR(a->remainingDistance(), 40.0f, 0.5f);

  // Left alone the object stays, and so does the agent: nothing drifts ahead of it.
  const glm::vec3 before = a->transform().position();
  Frames(50);
  EXPECT_EQ(a->transform().position(), before);
  EXPECT_NEAR(a->remainingDistance(), 40.0f, 0.5f);

  struct Jump {
    const char* name;
    glm::vec3 to;       // on the ground
    glm::vec3 heading;  // roughly, from there
  };
  const Jump jumps[] = {
      {"a little to the side", {-20, 0, -42}, {1, 0, 0}},
      {"across to the west road", {-45, 0, 0}, {0, 0, -1}},   // down to the south-west corner
      {"to the north road, west end", {-30, 0, 45}, {-1, 0, 0}},  // shorter round by the west
      {"past the target", {35, 0, -45}, {-1, 0, 0}},
  };
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.name);
    a->transform().SetPosition(j.to + glm::vec3(0, 1, 0));
    Frames(1);
    ASSERT_TRUE(a->hasPath());
    EXPECT_GT(glm::dot(Dir(a->desiredVelocity()), j.heading), 0.9f);
    EXPECT_NEAR(glm::length(a->desiredVelocity()), a->speed, 1e-3f);
  }
  // Dropped straight onto the target: there.
  a->transform().SetPosition({20.5f, 1, -45});
  Frames(1);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, DroppedFromADeckItSteersFromTheRoadBelow) {
  roads.Add({-5, -60, 5, -30}, false, 6.0f);  // a deck 6 m over the south road, reaching nowhere
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {0, 6, -45});
  ASSERT_TRUE(a->SetDestination({20, 0, 45}));
  Frames(1);
  // Up there the best it can do is the deck's north end.
  EXPECT_GT(Dir(a->desiredVelocity()).z, 0.9f);
  a->transform().SetPosition({0, 1, -45});
  Frames(1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.9f) << "east round the ring, from the road";
}

TEST_F(NavAgentTest, OffTheMeshNoVelocityBackOnItResumes) {
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {-20, 0, -45});
  ASSERT_TRUE(a->SetDestination({20, 0, -45}));
  a->transform().SetPosition({0, 1, 0});  // into the hole
  Frames(1);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
  EXPECT_TRUE(a->hasPath()) << "the destination is kept";
  a->transform().SetPosition({0, 1, -45});
  Frames(1);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);
}

TEST_F(NavAgentTest, DestinationsOffTheMeshOrOfDisabledAgentsAreRefused) {
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {-20, 0, -45});
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  EXPECT_FALSE(a->hasPath());
  ASSERT_TRUE(a->SetDestination({20, 0, -45}));
  EXPECT_FALSE(a->SetDestination({120, 0, 0}));
  EXPECT_TRUE(a->hasPath()) << "a refused destination leaves the path alone";
  a->ResetPath();
  Frames(1);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination({20, 0, -45}));
}

TEST_F(NavAgentTest, AgentsJoinWhenTheMeshIsBuiltAndLeaveWithTheirObjects) {
  NavMeshAgent* a = Agent("A", {-20, 0, -45});
  NavMeshAgent* b = Agent("B", {0, 0, 45});
  EXPECT_TRUE(a->SetDestination({20, 0, -45})) << "kept until the mesh is there";
  Frames(2);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
  EXPECT_EQ(nav().agentCount(), 0);

  BuildRoads();
  EXPECT_EQ(nav().agentCount(), 2);
  EXPECT_TRUE(a->hasPath());
  Frames(1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);
  EXPECT_FALSE(b->hasPath());

  rt.Destroy(&b->gameObject());
  Frames(1);
  EXPECT_EQ(nav().agentCount(), 1);

  // A rebuild keeps the agents and their destinations.
  BuildRoads();
  Frames(1);
  EXPECT_EQ(nav().agentCount(), 1);
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);
}

TEST_F(NavAgentTest, ABackgroundBuildArrivesWhenFirstAskedFor) {
  NavMeshAgent* a = Agent("A", {-20, 0, -45});
  nav().BuildInBackground(roads.vertices, roads.indices, {});
  EXPECT_EQ(a->desiredVelocity(), glm::vec3(0.0f));
  ASSERT_TRUE(a->SetDestination({20, 0, -45})) << "this asks for the mesh, so it is there";
  EXPECT_TRUE(a->hasPath());
  Frames(1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);

  // Taken in by the agents' frame too, and a failure is still a failure.
  nav().BuildInBackground(roads.vertices, roads.indices, {});
  Frames(1);
  EXPECT_EQ(nav().agentCount(), 1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);
  nav().BuildInBackground({}, {}, {});
  EXPECT_FALSE(nav().ready());
  EXPECT_NE(engine::Log::Joined().find("NavMesh: build failed: no triangles"), std::string::npos);

  // A scene that goes while its build runs waits for it and frees it.
  nav().BuildInBackground(roads.vertices, roads.indices, {});
  scene = &rt.scenes().CreateScene("next");
  EXPECT_FALSE(nav().ready());
}

TEST_F(NavAgentTest, ManyAgentsEachFollowTheirOwnObject) {
  BuildRoads();
  // More than the crowd first makes room for.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 80; ++i) {
    NavMeshAgent* a = Agent("Car" + std::to_string(i), {-45.0f + static_cast<float>(i % 40) * 2.0f, 0, i < 40 ? -47.0f : -43.0f});
    ASSERT_TRUE(a->SetDestination(i % 2 ? glm::vec3(45, 0, -45) : glm::vec3(-45, 0, -45)));
    agents.push_back(a);
  }
  Frames(1);
  EXPECT_EQ(nav().agentCount(), 80);
  int checked = 0;
  for (int i = 0; i < 80; ++i) {
    NavMeshAgent* a = agents[static_cast<std::size_t>(i)];
    const float toTarget = (i % 2 ? 45.0f : -45.0f) - a->transform().position().x;
    if (std::abs(toTarget) < 3.0f) continue;  // beside its target already
    EXPECT_GT(Dir(a->desiredVelocity()).x * toTarget, 0.0f) << a->gameObject().name();
    ++checked;
  }
  EXPECT_GE(checked, 74);
}

TEST_F(NavAgentTest, UnloadingTheSceneFreesItsMesh) {
  BuildRoads();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Agent("Car" + std::to_string(i), {-20.0f + 5 * i, 0, -45})->SetDestination({0, 0, 45}));
  Frames(2);
  scene = &rt.scenes().CreateScene("next");  // the old scene goes, its crowd and mesh with it
  EXPECT_FALSE(nav().ready());
  EXPECT_EQ(nav().agentCount(), 0);
  BuildRoads();
  NavMeshAgent* a = Agent("Car", {-20, 0, -45});
  ASSERT_TRUE(a->SetDestination({20, 0, -45}));
  Frames(1);
  EXPECT_GT(Dir(a->desiredVelocity()).x, 0.99f);
}

TEST_F(NavAgentTest, RegisteredWithItsFields) {
  engine::RegisterNavTypes();
  const engine::ComponentType* type = engine::Registry::Global().Find("NavMeshAgent");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->schema, nullptr);
  std::string names;
  for (const auto& f : type->schema->fields) names += f.name + " ";
  EXPECT_EQ(names, "radius height speed acceleration avoidancePriority stoppingDistance ");
}

}  // namespace
}  // namespace haulway_test
