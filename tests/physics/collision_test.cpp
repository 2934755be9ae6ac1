// Collisions: Enter / Stay / Exit with contact points, normals, relative velocity and impulse;
// the layer collision matrix.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "physics/physics_test.h"

namespace haulway_test {
namespace {

// Drops boxes onto a static ground, or places them overlapping it, and reads what the event probes
// recorded on either side. SetUp gives the ground its probe before a test adds a box, so the first
// touch is seen from both objects. Events appear only as the world is stepped, so each test sets
// up, steps, then checks counts and stored collisions. The last test needs no world: it loads
// ignored layer pairs from JSON and queries the settings directly.
class CollisionTest : public PhysicsTest {
 protected:
  void SetUp() override {
    ground = Ground();
    groundProbe = ground->AddComponent<EventProbe>();
  }
  engine::GameObject* ground = nullptr;
  EventProbe* groundProbe = nullptr;
};

TEST_F(CollisionTest, LandingReportsContactsAndTheImpactVelocity) {
  engine::GameObject* box = Box("Box", {0, 2.0f, 0}, {1, 1, 1}, 4.0f);
  auto* probe = box->AddComponent<EventProbe>();
  // One step at a time, so the loop ends on the step of the first touch; 150 steps is the limit if
  // it never comes.
  for (int i = 0; i < 150 && probe->collisionEnter == 0; ++i) Steps(1);
  ASSERT_EQ(probe->collisionEnter, 1);
  ASSERT_EQ(groundProbe->collisionEnter, 1);
  // The centre starts at 2 m and touches at half the box's height, 0.5 m. That makes about 5.42
  // m/s.
  const float impact = std::sqrt(2.0f * 9.81f * 1.5f);  // fell 1.5 m to touch
  // Each side sees the other: the box's view first.
  const engine::Collision& mine = probe->collisions.front();
  EXPECT_EQ(mine.collider, ground->GetComponent<engine::Collider>());
  EXPECT_EQ(mine.thisCollider, box->GetComponent<engine::Collider>());
  EXPECT_EQ(mine.rigidbody, nullptr) << "the ground is static";
  ASSERT_GE(mine.contactCount(), 1);
  for (const engine::ContactPoint& c : mine.contacts) {
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the ground towards the box";
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_LT(c.separation, 0.01f);
    EXPECT_EQ(c.otherCollider, mine.collider);
  }
  // The ground (still) minus the box (falling): up, at the impact speed.
  EXPECT_NEAR(mine.relativeVelocity.y, impact, 0.05f * impact);
  EXPECT_NEAR(glm::length(glm::vec2(mine.relativeVelocity.x, mine.relativeVelocity.z)), 0.0f, 1e-3f);
  // Mass times speed is about 21.7 here; half of it is demanded, which leaves room for a stop
  // spread over more than one step.
  EXPECT_GT(glm::length(mine.impulse), 0.5f * 4.0f * impact) << "the stop takes about m·v";
  const engine::Collision& theirs = groundProbe->collisions.front();
  EXPECT_EQ(theirs.collider, box->GetComponent<engine::Collider>());
  EXPECT_EQ(theirs.rigidbody, box->GetComponent<engine::Rigidbody>());
  // The same contact seen from the ground: normal and relative velocity both change sign.
  EXPECT_NEAR(theirs.contacts.front().normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(theirs.relativeVelocity.y, -impact, 0.05f * impact);

  // Resting: Stay every step; lifted away: one Exit each.
  const int stays = probe->collisionStay;
  Steps(10);
  EXPECT_EQ(probe->collisionStay, stays + 10);
  // High enough that two steps of falling cannot bring it back to the ground and raise a second
  // Enter.
  box->transform().SetPosition({0, 5, 0});
  Steps(2);
  EXPECT_EQ(probe->collisionExit, 1);
  EXPECT_EQ(groundProbe->collisionExit, 1);
  EXPECT_EQ(probe->log.back(), "CollisionExit:Ground");
}

TEST_F(CollisionTest, EveryContactOfABoxOnItsFaceIsReported) {
  // Half the height is 0.25 m, so the bottom face starts exactly on the ground and lands flat,
  // without a fall that could tip it.
  engine::GameObject* box = Box("Slab", {0, 0.25f, 0}, {2, 0.5f, 2}, 50.0f);
  auto* probe = box->AddComponent<EventProbe>();
  Steps(3);
  ASSERT_EQ(probe->collisionEnter, 1);
  EXPECT_EQ(probe->collisions.front().contactCount(), 4) << "a face resting on a plane: its four corners";
}

TEST_F(CollisionTest, TriggersAndKinematicBodiesRaiseNoCollisions) {
  // Both boxes reach 0.1 m into the ground (centre 0.4, half height 0.5), so the missing
  // collisions are not for want of overlap.
  engine::GameObject* ghost = Box("Ghost", {0, 0.4f, 0}, {1, 1, 1}, 1.0f);
  ghost->GetComponent<engine::BoxCollider>()->isTrigger = true;
  ghost->GetComponent<engine::Rigidbody>()->isKinematic = true;
  engine::GameObject* pusher = Box("Kinematic", {5, 0.4f, 0}, {1, 1, 1}, 1.0f);
  pusher->GetComponent<engine::Rigidbody>()->isKinematic = true;
  Steps(5);
  EXPECT_EQ(groundProbe->collisionEnter, 0);
  EXPECT_EQ(groundProbe->triggerEnter, 1) << "the trigger overlaps the ground";
}

TEST_F(CollisionTest, LayerMatrixLetsLayersPassThrough) {
  engine::GameObject* box = Box("Ghostly", {0, 2, 0}, {1, 1, 1}, 1.0f);
  box->SetLayer(9);
  engine::Physics::IgnoreLayerCollision(rt, 9, 0);
  // Asked with the layers swapped: the order of a pair does not matter.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(rt, 0, 9));
  auto* probe = box->AddComponent<EventProbe>();
  Seconds(1.5f);
  // Free fall for 1.5 s covers about 11 m, so the box ends near y = -9; one held by the ground
  // would be at 0.5.
  EXPECT_LT(box->transform().position().y, -2.0f) << "fell through the ground";
  EXPECT_EQ(probe->collisionEnter, 0);
  // Back on: the next one stops on the ground.
  engine::Physics::IgnoreLayerCollision(rt, 9, 0, false);
  box->transform().SetPosition({0, 2, 0});
  // The second drop must begin at rest like the first, not with the roughly 14.7 m/s gained in the
  // fall.
  box->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
  Seconds(1.5f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST(LayerCollisionDataTest, ReadsPairsByNameOrNumber) {
  engine::Layers names;
  names.SetName(8, "Vehicle");
  names.SetName(13, "Trigger");
  engine::PhysicsSettings s;
  // Layer 9 has no name and is given by number; its pair with itself is valid too.
  s.LoadLayerCollisions(engine::Json::parse(R"({ "names": {}, "collisions": { "ignore": [["Vehicle", "Trigger"], [9, 9]] } })"),
                        names, "layers.json");
  EXPECT_FALSE(s.LayersCollide(8, 13));
  EXPECT_FALSE(s.LayersCollide(13, 8));
  EXPECT_FALSE(s.LayersCollide(9, 9));
  EXPECT_TRUE(s.LayersCollide(8, 9));
  const char* bad[] = {
      R"({ "collisions": { "ignore": [["Vehicle"]] } })",
      R"({ "collisions": { "ignore": [["Vehicle", "Nope"]] } })",
      R"({ "collisions": { "ignore": [["Vehicle", 40]] } })",
      R"({ "collisions": { "skip": [] } })",
      R"({ "collisions": [] })",
  };
  for (const char* text : bad) {
    // New settings for each text, so no case depends on what an earlier one loaded before it
    // threw.
    engine::PhysicsSettings fresh;
    EXPECT_THROW(fresh.LoadLayerCollisions(engine::Json::parse(text), names, "layers.json"), engine::DataError) << text;
  }
}

}  // namespace
}  // namespace haulway_test
