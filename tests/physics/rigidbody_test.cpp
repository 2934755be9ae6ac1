// Rigid bodies: free fall, resting, forces, locks, kinematic moves, interpolation, compounds.
#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "physics/physics_test.h"

namespace haulway_test {
namespace {

// Puts bodies into a world, acts on them by force, velocity, move or constraint, and compares the
// result after a known number of 0.02 s steps with a value from mechanics. `Floating` supplies a
// unit cube without gravity or angular drag, so its motion changes only through what the test does
// to it. Many tests run one step before acting, then act, then step again, because forces and
// transform writes show in the body's state only after the next step.
class RigidbodyTest : public PhysicsTest {
 protected:
  engine::Rigidbody* Floating(const glm::vec3& at = {0, 10, 0}, float mass = 2.0f) {
    engine::GameObject* o = Box("Body", at, {1, 1, 1}, mass);
    auto* rb = o->GetComponent<engine::Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    return rb;
  }
};

TEST_F(RigidbodyTest, DroppedBodiesFallHalfGTSquared) {
  struct Case {
    const char* shape;
    float mass;
  };
  const Case cases[] = {{"box", 1.0f}, {"box", 5000.0f}, {"sphere", 3.0f}, {"capsule", 80.0f}};
  float x = 0.0f;
  // Kept in the order of `cases`, so one index serves both when the results are read.
  std::vector<engine::GameObject*> bodies;
  for (const Case& c : cases) {
    engine::GameObject* o = scene.CreateObject(c.shape);
    o->transform().SetPosition({x += 5.0f, 100, 0});
    if (std::string(c.shape) == "box") o->AddComponent<engine::BoxCollider>();
    else if (std::string(c.shape) == "sphere") o->AddComponent<engine::SphereCollider>();
    else o->AddComponent<engine::CapsuleCollider>();
    o->AddComponent<engine::Rigidbody>()->mass = c.mass;
    bodies.push_back(o);
  }
  Steps(50);  // 1 s at 0.02 s
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(cases[i].shape);
    // Half of 9.81 · 1² is 4.905 m. The 1% limit is tight enough to matter: adding gravity to the
    // speed before each move would sum to 9.81 · 0.02² · 1275 = 5.003 m and fail.
    EXPECT_NEAR(100.0f - bodies[i]->transform().position().y, 4.905f, 0.01f * 4.905f);
    EXPECT_NEAR(bodies[i]->GetComponent<engine::Rigidbody>()->velocity().y, -9.81f, 0.01f * 9.81f);
  }
}

TEST_F(RigidbodyTest, ComesToRestOnTheGround) {
  Ground();
  engine::GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, 10.0f);
  Seconds(4.0f);
  // At rest, the centre of the 1 m cube is half its height above the ground.
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
  EXPECT_LT(glm::length(box->GetComponent<engine::Rigidbody>()->velocity()), 0.01f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRules) {
  struct Case {
    engine::ForceMode mode;
    // Force and Acceleration are scaled by the step time, Impulse and VelocityChange are not.
    // Force and Impulse are divided by the mass. That gives 0.04, 0.08, 2 and 4 m/s.
    float expected;  // velocity after one 0.02 s step from 4 along x, mass 2
  };
  const Case cases[] = {
      {engine::ForceMode::Force, 4.0f * 0.02f / 2.0f},
      {engine::ForceMode::Acceleration, 4.0f * 0.02f},
      {engine::ForceMode::Impulse, 4.0f / 2.0f},
      {engine::ForceMode::VelocityChange, 4.0f},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    engine::Rigidbody* rb = Floating({x += 5.0f, 10, 0});
    Steps(1);
    rb->AddForce({4, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(RigidbodyTest, ForceAtAPointSpinsAndPointVelocityFollows) {
  engine::Rigidbody* rb = Floating();
  Steps(1);
  // The push along z acts 1 m out along x. The impulse of 10 on 2 kg gives 5 m/s, and its moment
  // (1, 0, 0) × (0, 0, 10) = (0, -10, 0) turns the body about y.
  rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + glm::vec3(1, 0, 0), engine::ForceMode::Impulse);
  Steps(1);
  const glm::vec3 w = rb->angularVelocity();
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
  EXPECT_GT(std::abs(w.y), 1.0f);
  // A point away from the centre of mass, so the spin adds to its speed. At the centre the check
  // would pass without the cross product.
  const glm::vec3 p = rb->worldCenterOfMass() + glm::vec3(0, 0, 1);
  const glm::vec3 expected = rb->velocity() + glm::cross(w, p - rb->worldCenterOfMass());
  EXPECT_LT(glm::distance(rb->GetPointVelocity(p), expected), 1e-4f);
  // Relative torque is taken in the body's frame.
  engine::Rigidbody* turned = Floating({5, 10, 0});
  turned->transform().SetRotation(engine::AngleAxis(90.0f, {0, 1, 0}));
  // The rotation was written to the transform, and this step hands it to the body before the
  // torque is read in the body's frame.
  Steps(1);
  turned->AddRelativeTorque({1, 0, 0}, engine::ForceMode::VelocityChange);
  Steps(1);
  // A quarter turn about y takes the local x axis to -z, so the spin must be (0, 0, -1).
  // VelocityChange keeps inertia out of the result.
  EXPECT_LT(glm::distance(turned->angularVelocity(), engine::AngleAxis(90.0f, {0, 1, 0}) * glm::vec3(1, 0, 0)), 1e-4f);
}

TEST_F(RigidbodyTest, ConstraintsLockTheirAxes) {
  engine::Rigidbody* rb = Floating();
  // `Floating` switched gravity off. It is needed here so that the frozen position has a steady
  // pull to resist, and so that the body falls once released.
  rb->useGravity = true;
  rb->constraints = engine::RigidbodyConstraints::FreezePosition();
  const glm::vec3 start = rb->transform().position();
  Steps(1);
  rb->AddForce({100, 0, 100});
  rb->AddTorque({0, 5, 0}, engine::ForceMode::VelocityChange);
  Seconds(1.0f);
  EXPECT_LT(glm::distance(rb->transform().position(), start), 1e-5f);
  EXPECT_NEAR(rb->angularVelocity().y, 5.0f, 1e-3f) << "rotation stays free";
  // Replaces the whole set: position is freed and only the turn about y is locked. The next step
  // must both stop the spin of 5 rad/s and start the fall.
  rb->constraints = engine::RigidbodyConstraints{};
  rb->constraints.freezeRotationY = true;
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-5f);
  EXPECT_LT(rb->transform().position().y, start.y) << "released, it falls";
}

TEST_F(RigidbodyTest, DragAndAngularLimit) {
  engine::Rigidbody* rb = Floating();
  rb->drag = 2.0f;
  rb->maxAngularVelocity = 3.0f;
  Steps(1);
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 50, 0});
  Steps(1);
  // The damping divides: 10 / 1.04 = 9.615. Multiplying by 1 - 0.04 would give 9.6, which is
  // outside the tolerance.
  EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 2.0f * 0.02f), 1e-3f);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 3.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicMovesPushDynamicBodies) {
  Ground();
  engine::GameObject* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 100.0f);
  auto* kin = pusher->GetComponent<engine::Rigidbody>();
  kin->isKinematic = true;
  // The gap between the facing sides is 1.1 - 0.5 = 0.6 m, so contact comes after about 15 of the
  // 25 steps. The pusher's face ends at 1.5, which leaves the box's centre no nearer than about
  // 2.0.
  engine::GameObject* box = Box("Box", {1.6f, 0.5f, 0}, {1, 1, 1}, 1.0f);
  Steps(2);
  for (int i = 0; i < 25; ++i) {
    // Each target builds on the simulated position, so the steps add up to 25 · 0.04 = 1 m only if
    // each one is fully reached.
    kin->MovePosition(kin->position() + glm::vec3(0.04f, 0, 0));  // 2 m/s
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f) << "reaches each target";
  EXPECT_GT(box->transform().position().x, 2.0f) << "pushed along";
  EXPECT_LT(std::abs(pusher->transform().position().y - 0.5f), 1e-5f) << "kinematic: no gravity";
  kin->MoveRotation(engine::AngleAxis(30.0f, {0, 1, 0}));
  Steps(1);
  EXPECT_LT(engine::Angle(pusher->transform().rotation(), engine::AngleAxis(30.0f, {0, 1, 0})), 0.01f);
  // Dynamic again, it falls to the ground it was hovering on... and stays there.
  kin->isKinematic = false;
  // Placed to the other side, clear of the box, and above the ground, so that gravity has a fall
  // to show.
  pusher->transform().SetPosition({-5, 2, 0});
  Seconds(2.0f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, InterpolationShowsTheBlendBetweenSteps) {
  engine::Rigidbody* smooth = Floating({0, 10, 0});
  engine::Rigidbody* plain = Floating({5, 10, 0});
  smooth->interpolation = engine::RigidbodyInterpolation::Interpolate;
  Steps(1);
  smooth->SetVelocity({0, 0, 1});
  plain->SetVelocity({0, 0, 1});
  // Gives both bodies a steady 0.02 m per step, so the previous pose is known to lie exactly that
  // far back.
  Steps(3);
  // Frames of 0.005 s: four per step. Between steps the smooth body moves, the plain one waits.
  float lastSmooth = smooth->transform().position().z;
  for (int frame = 1; frame <= 8; ++frame) {
    rt.Step(0.005);
    // How far the frame time has run past the last fixed step, as a share of one step: 0.005 s
    // after it gives 0.25.
    const float fraction =
        static_cast<float>((rt.time().frameTime() - rt.time().fixedTime()) / rt.time().fixedDeltaTime());
    // The shown pose runs from the previous simulated pose to the current one, so it trails the
    // simulation. At a fraction of 0.25 it is 0.015 m behind.
    const float expected = smooth->position().z - 0.02f + fraction * 0.02f;
    EXPECT_NEAR(smooth->transform().position().z, expected, 1e-5f) << "frame " << frame;
    EXPECT_GE(smooth->transform().position().z, lastSmooth - 1e-6f);
    lastSmooth = smooth->transform().position().z;
    EXPECT_NEAR(plain->transform().position().z, plain->position().z, 1e-6f);
  }
  // In FixedUpdate and to the physics the body stands at its simulated pose.
  EXPECT_NEAR(smooth->position().z, plain->position().z, 1e-5f);
}

TEST_F(RigidbodyTest, CodeMovesTeleportKeepingVelocity) {
  engine::Rigidbody* rb = Floating();
  Steps(1);
  rb->SetVelocity({1, 0, 0});
  Steps(1);
  rb->transform().SetPosition({50, 20, 0});
  Steps(1);
  // The step continues from the new place with the old speed: 50 + 1 · 0.02. Had the jump counted
  // as motion, the speed would have changed as well.
  EXPECT_NEAR(rb->position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheNearestBody) {
  engine::GameObject* root = scene.CreateObject("Root");
  root->transform().SetPosition({0, 10, 0});
  engine::GameObject* front = Box("Front", {0, 10, 2}, {1, 1, 1}, 0.0f, root);
  engine::GameObject* back = Box("Back", {0, 10, -2}, {1, 1, 3}, 0.0f, root);
  // A grandchild with its own body stays out of the root's compound.
  engine::GameObject* own = Box("Own", {0, 10, 8}, {1, 1, 1}, 1.0f, root);
  // The body is added after its children, so colliders that already exist have to be gathered into
  // it.
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->useGravity = false;
  own->GetComponent<engine::Rigidbody>()->useGravity = false;
  Steps(1);
  EXPECT_EQ(front->GetComponent<engine::Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(back->GetComponent<engine::Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(own->GetComponent<engine::Collider>()->attachedRigidbody(), own->GetComponent<engine::Rigidbody>());
  // Volume-weighted centre: one unit box at +2, three at -2.
  EXPECT_NEAR(rb->worldCenterOfMass().z, (1.0f * 2.0f + 3.0f * -2.0f) / 4.0f, 1e-4f);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 20, 2}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, front->GetComponent<engine::Collider>());
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // Removing the body leaves its colliders static where they are.
  rt.Destroy(rb);
  // The colliders are checked for their release after a step. The ray then finds the back box in
  // place, with no body attached.
  Steps(1);
  EXPECT_EQ(front->GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
  ASSERT_TRUE(engine::Physics::Raycast(rt, {0, 20, -2}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, back->GetComponent<engine::Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RigidbodyTest, SleepsUntilWokenOrPushed) {
  engine::Rigidbody* rb = Floating();
  Steps(1);
  rb->Sleep();
  // Read with no step in between: sleeping and waking show at once.
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  rb->Sleep();
  rb->AddForce({0, 0, 10}, engine::ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping()) << "a push wakes it";
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CentreOfMassSetFromCodeMovesTheBalancePoint) {
  engine::Rigidbody* rb = Floating();
  // The offset is in the body's own frame. It moves the balance point to z = 0.4 and must leave
  // the transform where it is.
  rb->SetCenterOfMass({0, 0, 0.4f});
  Steps(1);
  EXPECT_NEAR(rb->worldCenterOfMass().z, 0.4f, 1e-5f);
  EXPECT_NEAR(rb->transform().position().z, 0.0f, 1e-5f) << "the object stays";
  rb->SetAngularVelocity({0, 2, 0});
  // Half a second at 2 rad/s is a turn of 1 rad. Turning about the object's origin would carry the
  // centre of mass to z = 0.4 · cos(1) = 0.22, so a steady 0.4 shows the true pivot.
  Steps(25);
  EXPECT_NEAR(rb->worldCenterOfMass().z, 0.4f, 1e-4f) << "it turns about its centre of mass";
}

}  // namespace
}  // namespace haulway_test
