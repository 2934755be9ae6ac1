// The joint: a body held to the world, and the truck with its trailer on the kingpin.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/rotation.h"
#include "physics/physics_test.h"
#include "physics/truck_rig.h"

namespace haulway_test {
namespace {

class JointTest : public PhysicsTest {};

TEST_F(JointTest, LockedLinearAxesHoldTheAnchorFreeAngularOnesSwing) {
  engine::GameObject* bob = Box("Bob", {2, 10, 0}, {0.5f, 0.5f, 0.5f}, 5.0f);
  auto* joint = bob->AddComponent<engine::ConfigurableJoint>();
  joint->anchor = {-2, 0, 0};  // the pivot at (0, 10, 0), held to the world
  joint->xMotion = joint->yMotion = joint->zMotion = engine::ConfigurableJointMotion::Locked;
  float lowest = 100.0f, worstStretch = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const glm::vec3 p = bob->transform().position();
    lowest = std::min(lowest, p.y);
    worstStretch = std::max(worstStretch, std::abs(glm::distance(p, glm::vec3(0, 10, 0)) - 2.0f));
  }
  EXPECT_TRUE(joint->connected());
  EXPECT_LT(worstStretch, 0.02f) << "the rod stays 2 m long";
  EXPECT_LT(lowest, 8.2f) << "it swings down through the bottom";
  // Released, it flies free: gravity alone changes its velocity.
  joint->SetEnabled(false);
  auto* rb = bob->GetComponent<engine::Rigidbody>();
  const float vy = rb->velocity().y;
  Seconds(0.5f);
  EXPECT_FALSE(joint->connected());
  EXPECT_NEAR(rb->velocity().y, vy - 0.5f * 9.81f, 0.01f);
}

TEST_F(JointTest, HangingBodyPullsOnItsJointWithItsWeight) {
  engine::GameObject* weight = Box("Weight", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 30.0f);
  auto* joint = weight->AddComponent<engine::ConfigurableJoint>();
  joint->anchor = {0, 1, 0};
  joint->xMotion = joint->yMotion = joint->zMotion = engine::ConfigurableJointMotion::Locked;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = engine::ConfigurableJointMotion::Locked;
  Seconds(1.0f);
  EXPECT_NEAR(weight->transform().position().y, 5.0f, 1e-3f);
  EXPECT_NEAR(joint->currentForce().y, 30.0f * 9.81f, 0.02f * 30.0f * 9.81f);
}

TEST_F(JointTest, TruckAndTrailerStandLevelAndTurnTogether) {
  BuildTestWorld(scene);
  Truck truck = BuildTruck(scene, {0, 0, -300});
  Trailer trailer = BuildTrailer(scene, truck);
  Steps(1);
  ASSERT_TRUE(trailer.kingpin->connected());
  Seconds(2.0f);
  // The kingpin carries the trailer's nose: every wheel rests at its target, and the wheels of
  // both together carry both bodies.
  float sprung = 0.0f;
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(truck.wheel(i).compression(), truck.spec.travel * 0.5f, 2e-3f) << "truck wheel " << i;
    sprung += truck.wheel(i).sprungMass();
  }
  for (engine::WheelCollider* w : trailer.wheels) {
    EXPECT_NEAR(w->compression(), truck.spec.travel * 0.5f, 2e-3f) << "trailer wheel";
    sprung += w->sprungMass();
  }
  EXPECT_NEAR(sprung, truck.spec.mass + trailer.body->mass, 1.0f);
  EXPECT_GT(truck.wheel(5).sprungMass(), 1443.0f + 500.0f) << "the rear axle takes the kingpin load";

  const auto pinGap = [&] {
    const glm::vec3 onTrailer = trailer.root->transform().TransformPoint(trailer.kingpin->anchor);
    const glm::vec3 onTruck = truck.root->transform().TransformPoint({0, 2.7f, -2.0f});
    return glm::distance(onTrailer, onTruck);
  };
  EXPECT_LT(pinGap(), 0.01f);
  // Drive off and take a long left turn: the trailer follows on its pin.
  float worstGap = 0.0f, worstYaw = 0.0f;
  for (int s = 0; s < 1000; ++s) {
    truck.Drive(std::clamp((5.0f - truck.forwardSpeed()) * 4000.0f, -2000.0f, 6000.0f));
    truck.Steer(s > 250 ? -20.0f : 0.0f);
    // As the vehicle code does: the centre of mass sinks as speed rises.
    truck.body->SetCenterOfMass({0, 1.1f - 0.3f * std::min(truck.forwardSpeed() / 10.0f, 1.0f), 0});
    Steps(1);
    worstGap = std::max(worstGap, pinGap());
    const glm::vec3 a = truck.body->rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 b = trailer.body->rotation() * glm::vec3(0, 0, 1);
    worstYaw = std::max(worstYaw, std::acos(std::clamp(glm::dot(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) /
                                                            (glm::length(glm::vec2(a.x, a.z)) * glm::length(glm::vec2(b.x, b.z))),
                                                        -1.0f, 1.0f)));
  }
  EXPECT_LT(worstGap, 0.02f);
  EXPECT_GT(worstYaw, 10.0f * engine::kDeg2Rad) << "the trailer turned on its pin";
  EXPECT_NEAR(glm::length(trailer.body->velocity()), glm::length(truck.body->velocity()), 1.5f);
  EXPECT_GT(trailer.body->position().y, -0.05f);
}

// A tractor held on its brakes must keep a heavy trailer still too: the trailer's wheels roll
// free, so whatever holds the rig goes through the kingpin.
TEST_F(JointTest, BrakedRigStaysAtRestWhateverTheTrailerWeighs) {
  BuildTestWorld(scene);
  struct Case {
    float trailerMass;
    unsigned braked;
  };
  const Case cases[] = {{7000, 0x3f}, {16000, 0x3f}, {24000, 0x3f}, {7000, kRearWheels}, {24000, kRearWheels}};
  float x = -200.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trailerMass << " kg, brakes " << c.braked);
    Truck truck = BuildTruck(scene, {x, 0, -300});
    x += 20.0f;
    Trailer trailer = BuildTrailer(scene, truck, c.trailerMass);
    truck.Brake(7500.0f, c.braked);
    Seconds(2.0f);
    const glm::vec3 start = truck.body->position();
    const glm::vec3 trailerStart = trailer.body->position();
    float fastest = 0.0f;
    int ungrounded = 0;
    for (int s = 0; s < 500; ++s) {
      Steps(1);
      fastest = std::max(fastest, glm::length(truck.body->velocity()));
      for (int i = 0; i < 6; ++i) ungrounded += truck.wheel(i).isGrounded() ? 0 : 1;
    }
    // Unfixed, the rig slid on at about 2.6 mm/s per tonne of trailer.
    EXPECT_LT(glm::distance(truck.body->position(), start), 0.005f) << "10 s held";
    EXPECT_LT(glm::distance(trailer.body->position(), trailerStart), 0.005f);
    EXPECT_LT(fastest, 0.002f);
    EXPECT_EQ(ungrounded, 0);
    truck.root->SetActive(false);
  }
}

}  // namespace
}  // namespace haulway_test
