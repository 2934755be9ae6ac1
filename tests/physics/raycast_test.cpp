// Ray and sphere queries: layer masks, triggers, the nearest hit and all hits, every shape kind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/messages.h"
#include "engine/data/registry.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/terrain_collider.h"
#include "physics/physics_test.h"

namespace haulway_test {
namespace {

// Casts rays and spheres through one fixed set of static shapes and compares the object, distance,
// point and normal with values worked out from their geometry. `SetUp` places a wall, a trigger
// zone, a ball, a mesh ramp and a height field far enough apart for a ray to single one out. Some
// tests query the set as built. Others change a pose, a field or a mesh first and check when the
// query world takes the change over, so there the place of `Steps` or `SyncTransforms` between
// write and query is what is tested.
class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Ground();                                              // layer 0, top y = 0
    Box("Wall", {0, 1, 10}, {4, 2, 1})->SetLayer(8);       // faces z = 9.5
    engine::GameObject* zone = Box("Zone", {0, 1, 5}, {4, 2, 2});
    zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zone->SetLayer(13);                                    // faces z = 4
    Box("Hidden", {20, 1, 0}, {1, 1, 1})->SetLayer(2);     // "Ignore Raycast"
    engine::GameObject* ball = scene.CreateObject("Ball");
    ball->transform().SetPosition({-10, 1, 0});
    ball->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    engine::GameObject* ramp = scene.CreateObject("Ramp");
    ramp->transform().SetPosition({40, 0, 0});
    // The surface climbs from y = 0 at z = -2 to y = 2 at z = 2, so it is 1 m high in the middle
    // and a ray from y = 10 travels 9 m. The index order makes both triangles face upward, with
    // normal (0, 2, -1) before scaling.
    ramp->AddComponent<engine::MeshCollider>()->SetMesh({{-2, 0, -2}, {2, 0, -2}, {-2, 2, 2}, {2, 2, 2}}, {0, 2, 1, 1, 2, 3});
    engine::GameObject* hill = scene.CreateObject("Hill");
    hill->transform().SetPosition({-50, 0, -50});
    auto* terrain = hill->AddComponent<engine::TerrainCollider>();
    terrain->size = {10, 5, 10};
    // Eleven samples a side span ten cells of 1 m. Samples are stored row by row along x and run
    // from 0 to 1, to be scaled by the terrain's height of 5. At x = -45, 5 m in from the corner,
    // the value 0.5 gives 2.5 m, so a ray from y = 10 travels 7.5 m.
    std::vector<float> h(11 * 11);
    for (int z = 0; z <= 10; ++z)
      for (int x = 0; x <= 10; ++x) h[static_cast<std::size_t>(z * 11 + x)] = static_cast<float>(x) / 10.0f;
    terrain->SetHeights(11, 11, std::move(h));  // rises 5 m along x
  }
};

// Each row changes one thing: mask, trigger option, length or shape. The last row starts inside
// the wall and expects no hit, so a ray does not report the collider it begins in.
TEST_F(RaycastTest, NearestHitByMaskAndTriggerOption) {
  using Q = engine::QueryTriggerInteraction;
  struct Case {
    const char* name;
    // The direction need not have unit length: the first row uses (0, -2, 0) and still expects 5
    // m, not 2.5.
    glm::vec3 origin, direction;
    float maxDistance;
    uint32_t mask;
    Q triggers;
    const char* expected;  // null: no hit
    float distance;
    glm::vec3 normal;
  };
  // The default mask leaves out layer 2. From y = 5 it passes the hidden box and reaches the
  // ground at 5 m, while the full mask stops on the box's top at 1.5, after 3.5 m.
  const uint32_t all = engine::kAllLayers, def = engine::kDefaultRaycastLayers;
  const Case cases[] = {
      {"down onto the ground", {3, 5, 0}, {0, -2, 0}, 100, def, Q::UseGlobal, "Ground", 5.0f, {0, 1, 0}},
      {"the trigger comes first", {0, 1, 0}, {0, 0, 1}, 100, def, Q::Collide, "Zone", 4.0f, {0, 0, -1}},
      {"triggers ignored", {0, 1, 0}, {0, 0, 1}, 100, def, Q::Ignore, "Wall", 9.5f, {0, 0, -1}},
      {"triggers by the global setting", {0, 1, 0}, {0, 0, 1}, 100, def, Q::UseGlobal, "Zone", 4.0f, {0, 0, -1}},
      {"masked to the wall's layer", {0, 1, 0}, {0, 0, 1}, 100, 1u << 8, Q::Collide, "Wall", 9.5f, {0, 0, -1}},
      {"wall masked out", {0, 1, 0}, {0, 0, 1}, 100, ~(1u << 8) & ~(1u << 13), Q::Collide, nullptr, 0, {}},
      {"too short", {0, 1, 0}, {0, 0, 1}, 9.0f, def, Q::Ignore, nullptr, 0, {}},
      {"Ignore Raycast by default", {20, 5, 0}, {0, -1, 0}, 100, def, Q::Ignore, "Ground", 5.0f, {0, 1, 0}},
      {"Ignore Raycast asked for", {20, 5, 0}, {0, -1, 0}, 100, all, Q::Ignore, "Hidden", 3.5f, {0, 1, 0}},
      {"sphere", {-10, 1, -5}, {0, 0, 1}, 100, def, Q::Ignore, "Ball", 4.0f, {0, 0, -1}},
      {"mesh slope", {40, 10, 0}, {0, -1, 0}, 100, def, Q::Ignore, "Ramp", 9.0f, glm::normalize(glm::vec3(0, 2, -1))},
      {"terrain", {-45, 10, -45}, {0, -1, 0}, 100, def, Q::Ignore, "Hill", 7.5f, glm::normalize(glm::vec3(-0.5f, 1, 0))},
      {"starting inside the wall", {0, 1, 10}, {0, 0, 1}, 100, 1u << 8, Q::Ignore, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RaycastHit hit;
    const bool any = engine::Physics::Raycast(rt, c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    // The message asks for the hit's object only when there is one. ASSERT is used because the
    // checks below read the hit.
    ASSERT_EQ(any, c.expected != nullptr) << (any ? hit.gameObject()->name() : std::string("no hit"));
    if (!any) continue;
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_LT(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance), 1e-3f);
    EXPECT_LT(glm::distance(hit.normal, c.normal), 1e-3f);
    // Nothing in this set has a Rigidbody, so a hit on it has to report none.
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

TEST_F(RaycastTest, AllHitsNearestFirstAndSphereCasts) {
  const std::vector<engine::RaycastHit> hits =
      engine::Physics::RaycastAll(rt, {0, 1, 0}, {0, 0, 1}, 100, engine::kAllLayers, engine::QueryTriggerInteraction::Collide);
  // ASSERT, since the lines below index both entries.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject()->name(), "Zone");
  EXPECT_EQ(hits[1].gameObject()->name(), "Wall");
  EXPECT_LT(hits[0].distance, hits[1].distance);

  engine::RaycastHit hit;
  // The distance is how far the sphere's centre travels: 9.5 less the radius of 0.5. The hit point
  // lies on the wall's face, not at the centre.
  ASSERT_TRUE(engine::Physics::SphereCast(rt, {0, 1, 0}, 0.5f, {0, 0, 1}, hit, 100, engine::kDefaultRaycastLayers,
                                          engine::QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  EXPECT_NEAR(hit.distance, 9.0f, 1e-2f) << "the sphere touches half a metre before the ray would";
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-2f);
}

TEST_F(RaycastTest, PosesSetByCodeReachQueriesAtTheNextStep) {
  engine::GameObject* wall = scene.Find("/Wall");
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 1, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  // Moving the transform alone leaves the query world with the old pose, so the next ray still
  // finds the wall at 9.5 m.
  wall->transform().SetPosition({0, 1, 30});
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 1, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << "not yet";
  // Carries the new pose over without advancing the simulation. The wall at z = 30 then has its
  // near face at 29.5.
  engine::Physics::SyncTransforms(rt);
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 1, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
  wall->transform().SetPosition({0, 1, 10});
  Steps(1);
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 1, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << "after a step";
  // A static collider also follows a move of an ancestor it knows nothing of.
  engine::GameObject* holder = scene.CreateObject("Holder");
  // The holder is at the origin, so the wall stays where it was. The step after this separates the
  // change of parent from the holder's own move, which shifts the face from 9.5 to 14.5 without a
  // write to the wall's transform.
  wall->transform().SetParent(&holder->transform());
  Steps(1);
  holder->transform().SetPosition({0, 0, 5});
  Steps(1);
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 1, 0}, {0, 0, 1}, hit, 100, 1u << 8));
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f) << "after the holder moved";
}

TEST_F(RaycastTest, ChangesToAStaticColliderThatStaysPutReachQueriesAtTheNextStep) {
  // The static world is looked at only where it moved or was said to change.
  for (float x : {100.0f, 110.0f, 120.0f}) Box("Wall" + std::to_string(static_cast<int>(x)), {x, 1, 10}, {4, 2, 1})->SetLayer(8);
  // The walls must enter the static world in their first shape. Without this step the edits below
  // would be part of their creation and prove nothing about later changes.
  Steps(1);
  const auto box = [&](const char* path) { return scene.Find(path)->GetComponent<engine::BoxCollider>(); };
  box("/Wall100")->size = {4, 2, 5};
  // A plain write to `size` does not announce itself, and this wall does not move, so the call is
  // what gets it looked at again. Its near face goes from 9.5 to 10 - 2.5 = 7.5.
  box("/Wall100")->ShapeChanged();
  box("/Wall110")->size = {4, 2, 5};
  // No `ShapeChanged` here: the move alone must bring the new size along, giving 11 - 2.5 = 8.5.
  scene.Find("/Wall110")->transform().SetPosition({110, 1, 11});
  box("/Wall120")->isTrigger = true;
  box("/Wall120")->ShapeChanged();
  scene.Find("/Ramp")->GetComponent<engine::MeshCollider>()->SetMesh({{-2, 1.5f, -2}, {2, 1.5f, -2}, {-2, 1.5f, 2}, {2, 1.5f, 2}},
                                                                     {0, 2, 1, 1, 2, 3});
  // `SetMesh` and `SetHeights` are expected to report their own change. The flat mesh at 1.5
  // leaves 3.5 m from y = 5, and heights of 0.4 · 5 = 2 m leave 8 m from y = 10.
  scene.Find("/Hill")->GetComponent<engine::TerrainCollider>()->SetHeights(11, 11, std::vector<float>(121, 0.4f));
  Steps(1);
  struct Case {
    const char* name;
    glm::vec3 origin, direction;
    float distance;  // < 0: no hit
  };
  const Case cases[] = {
      {"a box resized", {100, 1, 0}, {0, 0, 1}, 7.5f},
      {"a box resized as it moves", {110, 1, 0}, {0, 0, 1}, 8.5f},
      {"a solid box made a trigger", {120, 1, 0}, {0, 0, 1}, -1.0f},
      {"a mesh given new triangles", {40, 5, 0}, {0, -1, 0}, 3.5f},
      {"a terrain given new heights", {-45, 10, -45}, {0, -1, 0}, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RaycastHit hit;
    // Layer 8 holds the walls and layer 0 the ramp and the hill. Triggers are ignored, so the wall
    // turned into a trigger shows up as a miss.
    const bool any = engine::Physics::Raycast(rt, c.origin, c.direction, hit, 100, 1u << 8 | 1u, engine::QueryTriggerInteraction::Ignore);
    ASSERT_EQ(any, c.distance >= 0.0f);
    if (any) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
  }
}

TEST_F(RaycastTest, RegistryWritesToAStaticColliderReachQueriesAtTheNextStep) {
  // What scene data, a scenario's `set` and the host write: no move, no call from code.
  struct Case {
    const char* name;
    const char* type;  // the collider added to a resting object at (x, 1, 10)
    const char* field;
    const char* value;
    glm::vec3 origin, direction;  // from the object's x
    // The sphere's face moves from 10 - 0.5 to 10 - 2. The capsule's top rises from y = 2 to y =
    // 3, which shortens the ray from y = 10 to 7 m.
    float before, after;          // ray distances; < 0: no hit
  };
  const Case cases[] = {
      {"a box's size", "BoxCollider", "size", "1 1 5", {0, 1, 0}, {0, 0, 1}, 9.5f, 7.5f},
      {"a box's centre", "BoxCollider", "center", "0 0 -2", {0, 1, 0}, {0, 0, 1}, 9.5f, 7.5f},
      {"a box made a trigger", "BoxCollider", "isTrigger", "true", {0, 1, 0}, {0, 0, 1}, 9.5f, -1.0f},
      {"a sphere's radius", "SphereCollider", "radius", "2", {0, 1, 0}, {0, 0, 1}, 9.5f, 8.0f},
      {"a capsule's height", "CapsuleCollider", "height", "4", {0, 10, 10}, {0, -1, 0}, 8.0f, 7.0f},
  };
  engine::RegisterPhysicsTypes();
  float x = 200.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20.0f;
    engine::GameObject* o = scene.CreateObject(c.name);
    o->transform().SetPosition({x, 1, 10});
    o->SetLayer(8);
    const engine::ComponentType* type = engine::Registry::Global().Find(c.type);
    ASSERT_NE(type, nullptr);
    // The registry creates the component from its type entry. The cast holds because each type
    // named in the table is a collider, so a new row has to keep to that.
    auto* collider = static_cast<engine::Collider*>(o->AddComponent(*type));
    // Puts the collider into the static world with its default shape, which the "before" distance
    // measures.
    Steps(1);
    const auto distance = [&] {
      engine::RaycastHit hit;
      const bool any = engine::Physics::Raycast(rt, c.origin + glm::vec3(x, 0, 0), c.direction, hit, 100, 1u << 8,
                                                engine::QueryTriggerInteraction::Ignore);
      // A miss becomes -1, the table's value for no hit, so hits and misses go through the same
      // comparison.
      return any ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distance(), c.before, 1e-3f);
    // The text is parsed into the field by name. The test does not call `ShapeChanged`, so this
    // write has to mark the collider itself.
    engine::SetFieldFromText(*collider, c.field, c.value);
    Steps(1);
    EXPECT_NEAR(distance(), c.after, 1e-3f);
  }
}

TEST_F(RaycastTest, BodiesAreHitThroughTheirChildren) {
  engine::GameObject* car = scene.CreateObject("Car");
  car->transform().SetPosition({0, 3, -20});
  auto* rb = car->AddComponent<engine::Rigidbody>();
  // Kinematic, so gravity does not move the car.
  rb->isKinematic = true;
  engine::GameObject* roof = Box("Roof", {0, 4, -20}, {2, 0.2f, 2}, 0.0f, car);
  // The y of 4 is a world height, so the roof's top is at 4.1 and the ray from y = 10 travels 5.9
  // m.
  roof->SetLayer(12);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 10, -20}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, roof->GetComponent<engine::Collider>());
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
  // The layer of the child that holds the collider decides, so masking out 12 hides the roof
  // although the car itself is on another layer.
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 10, -20}, {0, -1, 0}, hit, 100, ~(1u << 12)));
  EXPECT_EQ(hit.gameObject()->name(), "Ground") << "the body's child on a masked layer is passed";
}

}  // namespace
}  // namespace haulway_test
