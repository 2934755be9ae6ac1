// Trigger zones: Enter once, Stay every step, Exit once, on both sides and on the body's object,
// also when the other side is deactivated or destroyed inside; nothing to objects that are gone.
#include <gtest/gtest.h>

#include "engine/physics/wheel_collider.h"
#include "physics/physics_test.h"
#include "physics/truck_rig.h"

namespace haulway_test {
namespace {

// Runs a live physics scene with one static 4 m trigger box at the origin and checks which trigger
// callbacks reach which objects. SetUp builds that box before each test, with a probe that counts
// and logs the events it hears. A test then moves, disables or destroys something, advances the
// simulation with Steps or Seconds, and compares the counts on both sides. Events arrive only as
// the simulation steps, so checks come after stepping. The zone and its probe are shared state: a
// test that loops over cases has to reset the counts and rebuild a destroyed zone itself.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zoneProbe = zone->AddComponent<EventProbe>();
  }
  // A kinematic box moved by MovePosition, with a probe on its own object.
  engine::GameObject* Mover(const glm::vec3& at) {
    // The last argument, 1.0f, gives the box a Rigidbody, which the next line and MoveTo depend
    // on.
    engine::GameObject* o = Box("Mover", at, {1, 1, 1}, 1.0f);
    o->GetComponent<engine::Rigidbody>()->isKinematic = true;
    o->AddComponent<EventProbe>();
    return o;
  }
  void MoveTo(engine::GameObject* o, const glm::vec3& p) { o->GetComponent<engine::Rigidbody>()->MovePosition(p); }

  engine::GameObject* zone = nullptr;
  EventProbe* zoneProbe = nullptr;
};

TEST_F(TriggerTest, MovingThroughCountsEnterStayExitOnBothSides) {
  engine::GameObject* mover = Mover({0, 0, -6});
  auto* probe = mover->GetComponent<EventProbe>();
  int inside = 0;
  // 61 steps carry the mover from z = -6 to z = +6, so it starts and ends clear of the zone.
  for (int i = 0; i <= 60; ++i) {
    MoveTo(mover, {0, 0, -6.0f + 0.2f * static_cast<float>(i)});
    Steps(1);
    if (zoneProbe->triggerEnter > zoneProbe->triggerExit) ++inside;
  }
  for (EventProbe* p : {zoneProbe, probe}) {
    EXPECT_EQ(p->triggerEnter, 1);
    EXPECT_EQ(p->triggerExit, 1);
    // The step that brings Enter brings no Stay, and the step that brings Exit is not counted in
    // `inside`, hence one less.
    EXPECT_EQ(p->triggerStay, inside - 1) << "a Stay on every step after the Enter";
    EXPECT_EQ(p->collisionEnter, 0);
  }
  // The half sizes add up to 2 + 0.5 = 2.5, so the boxes overlap from z = -2.5 to 2.5. That is 25
  // steps of 0.2 m, with a margin for the steps that land on the edges.
  EXPECT_NEAR(inside, 25, 2) << "inside while the boxes overlap: 5 m at 0.2 m a step";
  EXPECT_EQ(zoneProbe->log.front(), "TriggerEnter:Mover");
  EXPECT_EQ(probe->log.back(), "TriggerExit:Zone");
}

// How the mover leaves the zone, and who hears about it.
enum class Leave { MoveOut, Deactivate, Destroy, DisableCollider, DeactivateZone, DestroyZone };

TEST_F(TriggerTest, ExitIsNotLostHoweverTheOtherSideGoes) {
  struct Case {
    const char* name;
    Leave how;
  };
  const Case cases[] = {{"moved out", Leave::MoveOut},          {"deactivated", Leave::Deactivate},
                        {"destroyed", Leave::Destroy},          {"collider disabled", Leave::DisableCollider},
                        {"zone deactivated", Leave::DeactivateZone}, {"zone destroyed", Leave::DestroyZone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a pass after DestroyZone needs this. That case is last in the table, so the check
    // matters once cases are reordered or added.
    if (!zone) SetUp();
    zoneProbe->Reset();
    engine::GameObject* mover = Mover({0, 0, 0});
    // The Ref turns false once the probe's object is destroyed; the checks below and the cleanup
    // at the end of the pass rely on that.
    engine::Ref<EventProbe> moverProbe(mover->GetComponent<EventProbe>());
    Steps(3);
    ASSERT_EQ(zoneProbe->triggerEnter, 1);
    ASSERT_EQ(moverProbe->triggerEnter, 1);
    const int moverStays = moverProbe->triggerStay, zoneStays = zoneProbe->triggerStay;
    switch (c.how) {
      case Leave::MoveOut: MoveTo(mover, {0, 0, 20}); break;
      case Leave::Deactivate: mover->SetActive(false); break;
      case Leave::Destroy: rt.Destroy(mover); break;
      // The mover's object stays active here, so unlike Deactivate both probes are expected to
      // hear the Exit.
      case Leave::DisableCollider: mover->GetComponent<engine::Collider>()->SetEnabled(false); break;
      case Leave::DeactivateZone: zone->SetActive(false); break;
      case Leave::DestroyZone: rt.Destroy(zone); break;
    }
    // Five steps rather than one, so that a repeated Exit or a late Stay would show up in the
    // counts.
    Steps(5);
    const bool zoneGone = c.how == Leave::DeactivateZone || c.how == Leave::DestroyZone;
    const bool moverGone = c.how == Leave::Deactivate || c.how == Leave::Destroy;
    if (!zoneGone) {
      EXPECT_EQ(zoneProbe->triggerExit, 1);
      EXPECT_EQ(zoneProbe->log.back(), "TriggerExit:Mover");
    } else if (c.how == Leave::DeactivateZone) {
      // After DestroyZone, zoneProbe belongs to a destroyed object, so it is read only when the
      // zone was merely deactivated.
      EXPECT_EQ(zoneProbe->triggerExit, 0) << "an inactive zone hears nothing";
      EXPECT_EQ(zoneProbe->triggerStay, zoneStays);
    }
    if (c.how == Leave::Destroy) {
      EXPECT_FALSE(moverProbe) << "the destroyed mover is gone";
    } else if (moverGone) {
      EXPECT_EQ(moverProbe->triggerExit, 0) << "an inactive mover hears nothing";
      EXPECT_EQ(moverProbe->triggerStay, moverStays);
    } else {
      EXPECT_EQ(moverProbe->triggerExit, 1);
    }
    // Coming back inside is a new Enter.
    if (c.how == Leave::Deactivate) {
      mover->SetActive(true);
      Steps(2);
      // The counts were not reset since the first Enter, so 2 means exactly one new one.
      EXPECT_EQ(zoneProbe->triggerEnter, 2);
      EXPECT_EQ(moverProbe->triggerEnter, 2);
    }
    if (c.how == Leave::DeactivateZone) {
      // This also leaves the zone active for the next case.
      zone->SetActive(true);
      Steps(2);
      EXPECT_EQ(zoneProbe->triggerEnter, 2);
      EXPECT_EQ(moverProbe->triggerEnter, 2);
    }
    if (moverProbe) rt.DestroyImmediate(mover);
    if (c.how == Leave::DestroyZone) zone = nullptr;
    // Lets an Exit for the mover just destroyed arrive before the next pass resets the counts.
    Steps(1);
  }
}

TEST_F(TriggerTest, ZoneDeactivatingItselfInStayEndsThePairCleanly) {
  // The station zone of the game: it switches itself off from its own Stay.
  class SelfOff : public engine::Component {
   public:
    void OnTriggerStay(engine::Collider&) override { gameObject().SetActive(false); }
  };
  zone->AddComponent<SelfOff>();
  engine::GameObject* mover = Mover({0, 0, 0});
  auto* probe = mover->GetComponent<EventProbe>();
  Steps(5);
  // Enter comes on the first step and Stay on the second, which switches the zone off; the other
  // three steps must add nothing.
  EXPECT_EQ(zoneProbe->triggerStay, 1);
  EXPECT_EQ(probe->triggerEnter, 1);
  EXPECT_EQ(probe->triggerExit, 1) << "the mover hears the zone go";
  EXPECT_FALSE(zone->activeInHierarchy());
}

TEST_F(TriggerTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  engine::GameObject* root = scene.CreateObject("Vehicle");
  root->transform().SetPosition({0, 0, -10});
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  auto* rootProbe = root->AddComponent<EventProbe>();
  // The body is on the root, so Part gets none of its own and is carried along when the root moves
  // from z = -10 to 0.
  engine::GameObject* part = Box("Part", {0, 0, -10}, {1, 1, 1}, 0.0f, root);
  auto* partProbe = part->AddComponent<EventProbe>();
  Steps(1);
  rb->MovePosition({0, 0, 0});
  Steps(2);
  EXPECT_EQ(rootProbe->triggerEnter, 1);
  EXPECT_EQ(partProbe->triggerEnter, 1);
  // The zone is told the collider's own object, Part, not Vehicle, which holds the body.
  EXPECT_EQ(zoneProbe->log.front(), "TriggerEnter:Part");
}

TEST_F(TriggerTest, TriggerCarriedByABodyMeetsStaticColliders) {
  // A bus's boarding point: a trigger moving with the body, static objects coming into it.
  engine::GameObject* post = Box("Post", {0, 0, 20}, {1, 4, 1});
  auto* postProbe = post->AddComponent<EventProbe>();
  engine::GameObject* bus = scene.CreateObject("Bus");
  bus->transform().SetPosition({0, 0, 10});
  auto* rb = bus->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  engine::GameObject* door = Box("Follow", {0, 0, 10}, {2, 2, 2}, 0.0f, bus);
  door->GetComponent<engine::BoxCollider>()->isTrigger = true;
  auto* doorProbe = door->AddComponent<EventProbe>();
  // The door (half depth 1) meets the post (near face at z = 19.5) once its centre passes 18.5,
  // about step 18 of 20. It ends at z = 20, still inside, so no Exit is checked.
  for (int i = 1; i <= 20; ++i) {
    rb->MovePosition({0, 0, 10.0f + 0.5f * static_cast<float>(i)});
    Steps(1);
  }
  EXPECT_EQ(doorProbe->triggerEnter, 1);
  EXPECT_EQ(postProbe->triggerEnter, 1);
  EXPECT_EQ(doorProbe->log.front(), "TriggerEnter:Post");
  EXPECT_EQ(doorProbe->collisionEnter + postProbe->collisionEnter, 0);
}

TEST_F(TriggerTest, ZonesCountWheelColliders) {
  // What the game's station zones do: count "WheelObj" colliders inside.
  class WheelCounter : public engine::Component {
   public:
    // Net counts: Enter adds and Exit subtracts, so a lost or doubled event leaves them wrong for
    // good.
    int wheels = 0, others = 0;
    void OnTriggerEnter(engine::Collider& c) override { c.CompareTag("WheelObj") ? ++wheels : ++others; }
    void OnTriggerExit(engine::Collider& c) override { c.CompareTag("WheelObj") ? --wheels : --others; }
  };
  engine::GameObject* station = Box("Station", {0, 1, 100}, {8, 3, 12});
  station->GetComponent<engine::BoxCollider>()->isTrigger = true;
  auto* counter = station->AddComponent<WheelCounter>();
  BuildTestWorld(scene);
  Truck truck = BuildTruck(scene, {0, 0, 80});
  auto* truckProbe = truck.root->AddComponent<EventProbe>();
  Steps(2);
  EXPECT_EQ(counter->wheels, 0);
  // The front axle in, then all three.
  truck.root->transform().SetPosition({0, 0, 96.5f - 3.0f + 1.0f});
  Steps(2);
  // The station spans z = 94 to 106. With the truck at 94.5 the front axle is at 97.5, while the
  // middle one, at 93.2 with a radius of 0.52, reaches only 93.72.
  EXPECT_EQ(counter->wheels, 2);
  truck.root->transform().SetPosition({0, 0, 100});
  Steps(2);
  EXPECT_EQ(counter->wheels, 6);
  EXPECT_EQ(counter->others, 1) << "the body's own collider";
  // Six wheels and the body box. The probe counts Enters without subtracting, so the front wheels'
  // earlier ones are included and must not repeat after the second move.
  EXPECT_EQ(truckProbe->triggerEnter, 7) << "the truck's root hears each of its colliders";
  truck.root->SetActive(false);
  Steps(1);
  // Deactivating the root must send the station one Exit for each of the seven colliders.
  EXPECT_EQ(counter->wheels, 0);
  EXPECT_EQ(counter->others, 0);
}

TEST_F(TriggerTest, FallingBodyPassesThroughATrigger) {
  engine::GameObject* ball = scene.CreateObject("Ball");
  ball->transform().SetPosition({0, 8, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 0.25f;
  ball->AddComponent<engine::Rigidbody>();
  // There is no ground in this test. Two seconds of free fall is about 19.6 m, from y = 8 to
  // roughly -11.6, well below the zone's bottom at -2.
  Seconds(2.0f);
  EXPECT_EQ(zoneProbe->triggerEnter, 1);
  EXPECT_EQ(zoneProbe->triggerExit, 1);
  EXPECT_LT(ball->transform().position().y, -5.0f) << "triggers do not stop anything";
}

}  // namespace
}  // namespace haulway_test
