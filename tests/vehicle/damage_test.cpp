// Crashes that show: dents held to the largest displacement and their repair, pooled sparks and
// the crash sound, tyre smoke by surface and slip, the visual wheels and camber, righting an
// overturned vehicle, and the brake lamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/rotation.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/vehicle/prefab_support.h"
#include "tests/vehicle/vehicle_test_support.h"
#include "vehicle/brake_lamp.h"
#include "vehicle/effect_rules.h"

namespace haulway_test {
namespace {

using game::GroundMaterial;
using game::VehicleController;

// Crashes, tips over and drives vehicles in a simulated world, and checks what they show for it.
// The dent, spark, sound and righting tests build a DentRig, whose Crash hands the controller a
// collision made by hand; dents are then measured by comparing the panel's present vertices with
// the copy the controller keeps. Time passes only through Frames and Run, so repairs, sparks,
// sounds and righting move on only when a test calls them. The later tests set pedals and steering
// directly, several of them on the game's own vehicles.
constexpr glm::vec3 kFront{0.0f, 2.0f, 4.45f};  // the middle of the fixture panel's face

// The fixture truck with a dense front panel (2.5 × 2 m, 0.25 m cells) as its only deformable
// mesh, or floating still in the air when `floating`.
struct DentRig {
  VehicleWorld world;
  // Both pointers are filled in by the constructor and not freed here. They point into the world
  // above and are of use only while it lives.
  VehicleController* v = nullptr;
  engine::MeshFilter* panel = nullptr;

  explicit DentRig(const std::function<void(VehicleController&)>& more = {}, glm::vec3 at = glm::vec3(0.0f),
                   glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), bool floating = false) {
    v = world.Truck(at, rotation, [&](VehicleController& c) {
      engine::GameObject* o = world.scene->CreateObject("Panel", &c.gameObject());
      engine::MeshBuilder b;
      // The centre at z = 4.4 plus half the 0.1 m depth puts the face at 4.45. The 2.5 × 2 m face
      // divides into 10 × 8 cells, both even, so a vertex lies exactly at kFront.
      b.AddGridBox({0.0f, 2.0f, 4.4f}, {2.5f, 2.0f, 0.1f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                   engine::Color::White(), 0.25f);
      panel = o->AddComponent<engine::MeshFilter>();
      panel->SetSharedMesh(b.Build("Panel"));
      c.deformableMeshFilters = {panel};
      if (floating) c.GetComponent<engine::Rigidbody>()->useGravity = false;
      // Runs after the rig's own settings, so a test can override any of them before the first
      // frame.
      if (more) more(c);
    });
    // The controller needs a frame to start up. Original() reads entry 0 of its vertex copies with
    // at(), which throws if none has been recorded. This frame also counts towards the time
    // overturned in the righting tests.
    world.Frames(1);
  }

  const std::vector<glm::vec3>& Original() const { return v->originalMeshData.at(0).meshVerts; }
  const std::vector<glm::vec3>& Now() const { return panel->mesh()->vertices(); }
  // The largest distance of any vertex from where it started.
  float MaxDisplacement() const {
    float m = 0.0f;
    // Pairs vertices by index, so it relies on a dent moving vertices without adding, dropping or
    // reordering them.
    for (std::size_t i = 0; i < Now().size(); ++i) m = std::max(m, glm::length(Now()[i] - Original()[i]));
    return m;
  }
  // A crash with one contact at a world point, as the physics reports it.
  void Crash(const glm::vec3& point, const glm::vec3& normal, const glm::vec3& relativeVelocity) {
    engine::Collision c;
    c.relativeVelocity = relativeVelocity;
    engine::ContactPoint p;
    p.point = point;
    p.normal = normal;
    c.contacts.push_back(p);
    // Calls the handler directly with no physics step between, so a test can read the result at
    // once.
    v->OnCollisionEnter(c);
  }
};

struct CrashCase {
  const char* name;
  glm::vec3 normal;    // from the obstacle towards the truck
  glm::vec3 velocity;  // the obstacle's minus the truck's, m/s
  bool dents;
};

TEST(Damage, OnlyBlowsThatStrikeTheBodyDentIt) {
  // Direction counts as well as speed: the 45 degree blow carries 10 of its 14.1 m/s along the
  // normal and dents, while the scrape carries only 3 of its 12.4 and does not. Blows straight
  // along the vertical leave no dent even at 14 m/s.
  const CrashCase cases[] = {
      {"head-on at 50 km/h", {0, 0, -1}, {0, 0, -14}, true},
      {"from exactly above", {0, 1, 0}, {0, -14, 0}, false},
      {"from exactly below", {0, -1, 0}, {0, 14, 0}, false},
      {"slower than the least crash", {0, 0, -1}, {0, 0, -4.9f}, false},
      {"at 45 degrees", {0, 0, -1}, {-10, 0, -10}, true},
      {"a glancing scrape", {0, 0, -1}, {-12, 0, -3}, false},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, so that one row's dent cannot count for the next.
    DentRig rig;
    rig.Crash(kFront, c.normal, c.velocity);
    EXPECT_EQ(rig.MaxDisplacement() > 0.05f, c.dents);
    // A dent wakes the controller's mesh work; a blow that leaves none must leave it asleep.
    EXPECT_EQ(rig.v->sleep, !c.dents);
  }
}

TEST(Damage, DentIsDeepestAtTheContactAndStopsAtTheRadius) {
  DentRig rig;
  rig.Crash(kFront, {0, 0, -1}, {0, 0, -14});
  const float radius = rig.v->damageRadius;
  float deepest = 0.0f;
  for (std::size_t i = 0; i < rig.Now().size(); ++i) {
    // kFront serves as a world point in the crash and as a mesh point here. That works because the
    // rig stands unturned at the origin and the panel has no offset of its own.
    const float d = glm::length(rig.Original()[i] - kFront);
    const float moved = glm::length(rig.Now()[i] - rig.Original()[i]);
    if (d >= radius) {
      // Exact equality on purpose: past the radius a vertex must not be touched at all, not even
      // by the jitter.
      EXPECT_EQ(moved, 0.0f) << "vertex " << i << " at " << d << " m";
    } else {
      // Inward (the truck's −z) by the blow's share at that distance, give or take the jitter.
      EXPECT_NEAR(rig.Original()[i].z - rig.Now()[i].z, 14.0f / 50.0f * (radius - d) / radius, 0.003f);
    }
    deepest = std::max(deepest, moved);
  }
  // The push falls off in a straight line: 14 / 50 = 0.28 m at the contact, 0.14 m at half the
  // radius, nothing at the radius. The vertex at kFront takes the full amount.
  EXPECT_NEAR(deepest, 0.28f, 0.003f);
  // Recomputed normals lean where the panel is bent.
  const auto& n = rig.panel->mesh()->normals();
  EXPECT_TRUE(std::any_of(n.begin(), n.end(), [](const glm::vec3& x) { return std::abs(x.x) > 0.1f; }));
}

TEST(Damage, NoVertexEverPassesTheLargestDisplacement) {
  // Unlimited first, to show that these crashes would carry vertices past it.
  for (const float limit : {0.0f, 0.2f, 0.5f}) {
    SCOPED_TRACE(limit);
    DentRig rig([&](VehicleController& v) { v.maximumDamage = limit; });
    // Seeded afresh for each limit, so all three runs take the same 150 blows.
    engine::Random random(7);
    for (int i = 0; i < 150; ++i) {
      const glm::vec3 at = kFront + glm::vec3(random.Range(-0.4f, 0.4f), random.Range(-0.4f, 0.4f), 0.0f);
      // At 1/50 m for each m/s, a head-on speed of 10 to 40 m/s pushes 0.2 to 0.8 m at the
      // contact, so a single blow can reach or pass the smaller limit.
      rig.Crash(at, {0, 0, -1}, {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-40.0f, -10.0f)});
    }
    // A dent pushes vertices away from the blow, so unlimited they stop near the radius.
    if (limit > 0.0f)
      EXPECT_LE(rig.MaxDisplacement(), limit + 1e-5f);
    else
      EXPECT_GT(rig.MaxDisplacement(), 0.4f);
  }
}

TEST(Damage, RepairEasesEveryDentOutAndEnds) {
  {
    SCOPED_TRACE("nothing to repair");
    DentRig rig;
    rig.v->repairNow = true;
    rig.world.Frames(1);
    EXPECT_FALSE(rig.v->repairNow);
    EXPECT_TRUE(rig.v->sleep);
    // The request does not linger to undo the next crash.
    rig.Crash(kFront, {0, 0, -1}, {0, 0, -14});
    // A request still standing would show by now: 30 frames at 4 % each would ease 0.28 m down to
    // about 0.08 m.
    rig.world.Frames(30);
    EXPECT_GT(rig.MaxDisplacement(), 0.25f);
  }
  {
    SCOPED_TRACE("a dented front");
    DentRig rig;
    rig.Crash(kFront, {0, 0, -1}, {0, 0, -14});
    rig.world.Frames(10);
    EXPECT_GT(rig.MaxDisplacement(), 0.25f) << "dents stay until a repair";
    rig.v->repairNow = true;
    rig.world.Frames(1);
    // One frame removes 2 × frame time of what is left.
    EXPECT_NEAR(rig.MaxDisplacement(), 0.28f * (1.0f - 2.0f * 0.02f), 0.004f);
    // The request stays set and the mesh work awake until the repair is finished, so one request
    // is enough for the whole of it.
    EXPECT_TRUE(rig.v->repairNow);
    EXPECT_FALSE(rig.v->sleep);
    // At 0.02 s a frame this is 200 frames, enough to shrink 0.28 m to below a tenth of a
    // millimetre if nothing ended the repair sooner.
    rig.world.Run(4.0);
    EXPECT_FALSE(rig.v->repairNow);
    EXPECT_TRUE(rig.v->sleep);
    // Taking off a share of what is left never quite reaches zero, so the repair counts as done
    // once the remainder is under this distance.
    EXPECT_LT(rig.MaxDisplacement(), rig.v->minimumVertDistanceForDamagedMesh);
  }
}

TEST(Damage, SparksArePooledAndACrashWhileTheyPlayFiresNone) {
  // Floating still, so that the pool stays where it was put.
  DentRig rig([](VehicleController& v) { v.contactSparkle = engine::Prefab{"effects/contact_sparkle"}; },
              glm::vec3(0.0f, 20.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
  const auto& pool = rig.v->contactSparkeList;
  ASSERT_EQ(pool.size(), 5u);
  for (const auto& s : pool) {
    EXPECT_TRUE(s->transform().IsChildOf(rig.v->allContactParticles->transform()));
    EXPECT_FALSE(s->isPlaying());
  }
  // True when the whole pool is playing at p, since one crash moves and starts all five together.
  const auto allAt = [&](const glm::vec3& p) {
    return std::all_of(pool.begin(), pool.end(), [&](const auto& s) {
      return s->isPlaying() && glm::length(s->transform().position() - p) < 1e-4f;
    });
  };
  // Raised by the rig's 20 m to lie on the panel's face in the world. b and c are a metre to
  // either side, so the pool's position tells which crash placed it.
  const glm::vec3 a = kFront + glm::vec3(0, 20, 0), b = a + glm::vec3(1, 0, 0), c = a + glm::vec3(-1, 0, 0);
  rig.Crash(a, {0, 0, -1}, {0, 0, -14});
  EXPECT_TRUE(allAt(a));
  // Particles come out as time passes, so a few frames must run before there are any to count.
  rig.world.Frames(3);
  int live = 0;
  for (const auto& s : pool) live += s->particleCount();
  EXPECT_GT(live, 20);
  rig.Crash(b, {0, 0, -1}, {0, 0, -14});
  EXPECT_TRUE(allAt(a)) << "the second crash found them playing";
  // Long enough for the burst to end, which frees the pool to move to the next crash.
  rig.world.Run(0.5);
  rig.Crash(c, {0, 0, -1}, {0, 0, -14});
  EXPECT_TRUE(allAt(c));
  // A crash too slow to count fires nothing.
  rig.world.Run(0.5);
  // The wait before this crash matters too: sparks still playing from the last one would fail the
  // check below.
  rig.Crash(a, {0, 0, -1}, {0, 0, -3});
  EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [](const auto& s) { return s->isPlaying(); }));
}

TEST(Damage, EachCrashPlaysOneOfItsClips) {
  DentRig rig([](VehicleController& v) {
    // 4410 samples at 44100 a second last 0.1 s, well inside the half second waited at the end.
    v.settings.crashClips = {engine::AudioClip::Create("thump", std::vector<float>(4410, 0.1f), 1, 44100)};
  });
  rig.Crash(kFront, {0, 0, -1}, {0, 0, -3});
  // 3 m/s is below the least crash speed, so not even a silent source is created.
  EXPECT_EQ(CountChildren(rig.v->gameObject(), "Crash Sound AudioSource"), 0);
  rig.Crash(kFront, {0, 1, 0}, {0, -8, 0});  // from above: no dent, but a crash all the same
  rig.Crash(kFront, {0, 0, -1}, {0, 0, -14});
  // No frame has run since the two crashes, so both sources are still there: each crash gets its
  // own, and the second does not cut off the first.
  EXPECT_EQ(CountChildren(rig.v->gameObject(), "Crash Sound AudioSource"), 2);
  ASSERT_TRUE(rig.v->crashSound);
  EXPECT_TRUE(rig.v->crashSound->isPlaying());
  rig.world.Run(0.5);  // each goes when its clip ends
  EXPECT_EQ(CountChildren(rig.v->gameObject(), "Crash Sound AudioSource"), 0);
}

// ---- smoke ----

TEST(Smoke, EachSurfacesSmokeFollowsItsGroundAndTheSlip) {
  // emitting is the state before the call and after is the state it must return. ground is what
  // the wheel stands on, surface the ground whose smoke is being decided.
  struct Case {
    const char* name;
    bool emitting;
    GroundMaterial ground, surface;
    float sideways, forward, speed;
    bool after;
  } cases[] = {
      {"locked wheel on asphalt", false, GroundMaterial::Asphalt, GroundMaterial::Asphalt, 0.0f, 0.6f, 30.0f, true},
      {"sliding sideways on asphalt", false, GroundMaterial::Asphalt, GroundMaterial::Asphalt, -0.3f, 0.0f, 30.0f, true},
      {"rolling on asphalt", true, GroundMaterial::Asphalt, GroundMaterial::Asphalt, 0.2f, 0.45f, 30.0f, false},
      {"slip at a standstill does not start it", false, GroundMaterial::Asphalt, GroundMaterial::Asphalt, 0.0f, 0.9f,
       0.5f, false},
      {"nor stop it", true, GroundMaterial::Asphalt, GroundMaterial::Asphalt, 0.0f, 0.9f, 0.5f, true},
      {"asphalt smoke on sand", true, GroundMaterial::Sand, GroundMaterial::Asphalt, 0.0f, 0.9f, 30.0f, false},
      {"sand dust on sand", false, GroundMaterial::Sand, GroundMaterial::Sand, 0.0f, -0.9f, 30.0f, true},
      {"sand dust on grass", false, GroundMaterial::Grass, GroundMaterial::Sand, 0.5f, 0.9f, 30.0f, false},
  };
  // The rows bracket the limits: 0.3 sideways or 0.6 forward smokes, while 0.2 with 0.45 does not,
  // and the sign of the slip is ignored. At a speed of 0.5 the state before is kept whatever the
  // slip, and on a ground other than its own the smoke goes off.
  for (const Case& c : cases)
    EXPECT_EQ(game::effects::TyreSmoke(c.emitting, c.ground, c.surface, c.sideways, c.forward, c.speed), c.after)
        << c.name;
}

TEST(Smoke, AHardBrakeSmokesTheWheelsAndTheExhaustFollowsTheEngine) {
  PrefabWorld world;
  auto* truck = world.Vehicle("truck0", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), "", [](engine::GameObject& o) {
    o.GetComponent<VehicleController>()->mobileController = true;  // the test writes the pedals
  });
  auto* v = truck->GetComponent<VehicleController>();
  world.Frames(1);
  // One system per wheel for each surface, made by the first frame, so the lists match the wheels
  // in length.
  ASSERT_EQ(v->_wheelSlipAsphalt.size(), v->allWheelColliders.size());
  ASSERT_EQ(v->_wheelSlipSand.size(), v->allWheelColliders.size());
  ASSERT_FALSE(v->exhaustGas.empty());
  const auto emitting = [](const auto& list) {
    return std::count_if(list.begin(), list.end(), [](const auto& p) { return p->isEmitting(); });
  };
  world.Run(2.5);  // the engine starts
  ASSERT_TRUE(v->engineRunning);
  EXPECT_EQ(emitting(v->exhaustGas), static_cast<long>(v->exhaustGas.size()));
  EXPECT_FLOAT_EQ(v->exhaustGas[0]->emissionRate, 4.0f);
  // Up to speed, then the handbrake locks the wheels.
  v->gasInput = 1.0f;
  world.Run(1.0);
  // Idling gives 4 and the gas pedal 15. Once the truck is past 20 the exhaust is expected to have
  // stopped altogether.
  EXPECT_FLOAT_EQ(v->exhaustGas[0]->emissionRate, 15.0f);
  world.Run(6.0);
  ASSERT_GT(v->speed, 20.0f);
  EXPECT_EQ(emitting(v->exhaustGas), 0);
  v->gasInput = 0.0f;
  v->handbrakeInput = 1.0f;
  long most = 0;
  // Looks at each step and keeps the highest count, because smoke can stop again before the second
  // is over.
  world.Run(1.0, [&] { most = std::max(most, emitting(v->_wheelSlipAsphalt)); });
  EXPECT_GE(most, 2);
  EXPECT_EQ(emitting(v->_wheelSlipSand), 0);
  world.Run(6.0);
  EXPECT_LT(v->speed, 1.0f);
  EXPECT_EQ(emitting(v->_wheelSlipAsphalt), 0) << "standing still, nothing slips";
}

// ---- wheels ----

TEST(Wheels, CamberLeansLoadedWheelsOut) {
  struct Case {
    float force;
    float right;  // degrees for a right-side wheel
  } cases[] = {{0.0f, -2.0f}, {1875.0f, -1.0f}, {3750.0f, 0.0f}, {5625.0f, 1.0f}, {7500.0f, 2.0f}, {20000.0f, 2.0f}};
  // The lean rises by one degree for each 1875 of force, from −2 with no load through 0 at 3750 to
  // 2 at 7500, and is held there: 20000 still gives 2. A left-side wheel, asked for with true,
  // gets the mirror image.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(game::effects::Camber(c.force, false), c.right) << c.force;
    EXPECT_FLOAT_EQ(game::effects::Camber(c.force, true), -c.right) << c.force;
  }
  // On the truck at rest: each wheel collider's roll is its load's camber, its other angles kept.
  VehicleWorld world;
  VehicleController* v = world.Truck();
  // Lets the truck settle on its springs, so that each wheel carries a steady load.
  world.Run(2.0);
  for (const auto& wc : v->allWheelColliders) {
    engine::WheelHit hit;
    ASSERT_TRUE(wc->GetGroundHit(hit));
    // Called directly after reading the hit, with no step between, so the camber it sets and the
    // one expected below come from the same load.
    v->WheelCamber(*wc);
    const glm::vec3 e = wc->transform().localEulerAngles();
    // Angles come back from 0 to 360, so a lean of −2 degrees reads as 358 and has to be folded
    // before comparing. The pitch check below does the same, so that 359.999 counts as nearly 0.
    const float roll = e.z > 180.0f ? e.z - 360.0f : e.z;
    EXPECT_NEAR(roll, game::effects::Camber(hit.force, wc->transform().localPosition().x < 0.0f), 1e-3f)
        << wc->gameObject().name();
    EXPECT_NEAR(std::min(e.x, 360.0f - e.x), 0.0f, 1e-3f);
  }
}

TEST(Wheels, ModelsSitOnTheGroundOrHangAtFullExtensionAndTurn) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "in the air" : "on the ground");
    VehicleWorld world;
    std::vector<engine::GameObject*> models;
    engine::GameObject* steering = nullptr;
    VehicleController* v = world.Truck(glm::vec3(0.0f, floating ? 30.0f : 0.0f, 0.0f), glm::quat(1, 0, 0, 0),
                                       [&](VehicleController& c) {
                                         for (const char* n : {"FL", "FR", "RL", "RR"})
                                           models.push_back(world.scene->CreateObject(n, &c.gameObject()));
                                         c.FrontLeftWheelTransform = models[0];
                                         c.FrontRightWheelTransform = models[1];
                                         c.RearLeftWheelTransform = models[2];
                                         c.RearRightWheelTransform = models[3];
                                         steering = world.scene->CreateObject("Wheel", &c.gameObject());
                                         c.SteeringWheel = steering;
                                         if (floating) c.GetComponent<engine::Rigidbody>()->useGravity = false;
                                       });
    world.Run(2.0);
    // In the same order as the models, front left, front right, rear left, rear right, since the
    // loop pairs them by index.
    const std::array<engine::WheelCollider*, 4> wheels = {v->FrontLeftWheelCollider.get(), v->FrontRightWheelCollider.get(),
                                                          v->RearLeftWheelCollider.get(), v->RearRightWheelCollider.get()};
    for (std::size_t i = 0; i < 4; ++i) {
      const engine::WheelCollider& wc = *wheels[i];
      const glm::vec3 centre = wc.transform().TransformPoint(wc.center);
      const glm::vec3 at = models[i]->transform().position();
      // With nothing beneath it a wheel hangs the whole suspension travel below its collider's
      // centre. On the road, which lies at y = 0, its centre is one radius up.
      if (floating)
        EXPECT_NEAR(glm::length(at - (centre - wc.transform().up() * wc.suspensionDistance)), 0.0f, 1e-4f);
      else
        EXPECT_NEAR(at.y, wc.radius, 0.01f) << "the tyre stands on the road";
      EXPECT_NEAR(at.x, centre.x, 0.02f) << "under its collider, give or take the camber";
    }
    // The rest needs a road for the wheels to roll on.
    if (floating) continue;
    // Rolling forward spins the wheels about their axles; steering turns the front ones and the
    // wheel in the cab six times as far.
    v->gasInput = 1.0f;
    v->steerInput = 0.5f;
    world.Run(1.5);
    // Spinning about this axis does not move the axis itself, so its angle to the truck's own
    // right is the steering plus a little camber. The 2.5 degrees allowed leave room for the
    // largest camber of 2.
    const glm::vec3 axle = models[0]->transform().rotation() * engine::kRight;
    EXPECT_GT(std::abs(v->_rotationValueFL), 1.0f);
    const float steer = v->FrontLeftWheelCollider->steerAngle;
    ASSERT_GT(steer, 1.0f);
    const glm::vec3 carAxle = v->transform().rotation() * engine::kRight;
    // Rounding can carry the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp.
    EXPECT_NEAR(std::acos(std::clamp(glm::dot(axle, carAxle), -1.0f, 1.0f)) * engine::kRad2Deg, steer, 2.5f);
    // The steering wheel sits on a column tilted by 20 degrees and turns about its own z axis: 10
    // degrees at the road wheels make −60 here.
    const glm::quat expected = v->transform().rotation() * engine::Euler(20.0f, 0.0f, -6.0f * steer);
    EXPECT_LT(engine::Angle(steering->transform().rotation(), expected), 0.01f);
  }
}

// ---- righting ----

TEST(Righting, AVehicleOnItsSideOrEndIsSetUprightAfterThreeSeconds) {
  // The limit lies between 59 and 61 degrees of roll. An angle past 180 counts as a lean the other
  // way, so 315 is a roll of 45 and stays, while 270 is one of 90 and is righted.
  struct Case {
    const char* name;
    glm::vec3 euler;
    bool rights;
  } cases[] = {
      {"on its right side", {0, 30, 90}, true},
      {"on its left side", {0, 0, 270}, true},
      {"on its roof", {0, 0, 180}, true},
      {"rolled 61 degrees", {0, 0, 61}, true},
      {"nose down 75 degrees", {75, 0, 0}, true},
      {"rolled 59 degrees", {0, 0, 59}, false},
      {"rolled 45 degrees the other way", {0, 0, 315}, false},
      {"pitched 30 degrees", {-30, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Floating still, so that only the righting moves it.
    const glm::vec3 start{0.0f, 40.0f, 0.0f};
    DentRig rig({}, start, engine::Euler(c.euler), true);
    // With the 0.02 s frame of the rig's constructor this comes to 2.98 s, just short of the 3 s.
    // The 0.1 s that follow carry it past.
    rig.world.Run(2.96);
    EXPECT_LT(glm::length(rig.v->transform().position() - start), 1e-3f) << "not before 3 s";
    rig.world.Run(0.1);
    if (c.rights) {
      // The heading is reset along with the tilt: the first row starts turned by 30 degrees and
      // still ends with no rotation at all.
      EXPECT_LT(engine::Angle(rig.v->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
      EXPECT_NEAR(rig.v->transform().position().y, start.y + 3.0f, 1e-3f);
      // The count starts again after a righting, so another overturn has to last its own three
      // seconds.
      EXPECT_NEAR(rig.v->resetTime, 0.0f, 0.05f);
    } else {
      rig.world.Run(3.0);
      EXPECT_LT(glm::length(rig.v->transform().position() - start), 1e-3f);
      // An angle within the limit adds no time, not even a little, so the count is exactly zero
      // after six seconds.
      EXPECT_EQ(rig.v->resetTime, 0.0f);
    }
  }
}

TEST(Righting, NotWhileMovingAndTheOverturnedTimeIsKept) {
  const glm::vec3 start{0.0f, 40.0f, 0.0f};
  DentRig rig({}, start, engine::Euler(0, 0, 90), true);
  const float before = rig.v->resetTime;  // the first frame's
  rig.v->rigid->SetVelocity({0.0f, 0.0f, 2.0f});  // 6 in the speed unit
  rig.world.Run(4.0);
  // Moving pauses the count without clearing it.
  EXPECT_EQ(rig.v->resetTime, before);
  rig.v->rigid->SetVelocity(glm::vec3(0.0f));
  rig.world.Run(2.0);
  EXPECT_NEAR(rig.v->resetTime, before + 2.0f, 0.03f);
  // Upright by other means for a while: the two seconds stay, so the next overturn rights at once.
  const glm::vec3 p = rig.v->transform().position();
  rig.v->transform().SetRotation(glm::quat(1, 0, 0, 0));
  rig.world.Run(1.0);
  EXPECT_NEAR(rig.v->resetTime, before + 2.0f, 0.03f);
  rig.v->transform().SetRotation(engine::Euler(0, 0, 100));
  // About 2.02 s kept plus these 1.1 pass the three seconds; a count begun anew would stand at 1.1
  // and leave the truck lying.
  rig.world.Run(1.1);
  EXPECT_NEAR(rig.v->transform().position().y, p.y + 3.0f, 0.05f);
}

// ---- the game's vehicles ----

TEST(VehicleLooks, EveryVehicleCarriesADenseMeshThatDentsAndItsEffects) {
  PrefabWorld world;
  for (const char* name : {"truck0", "truck1", "truck2", "truck3", "truck4", "bus", "car_sedan", "car_hatch", "car_van"}) {
    SCOPED_TRACE(name);
    auto* v = world.Vehicle(name, glm::vec3(0.0f, 0.0f, 0.0f))->GetComponent<VehicleController>();
    world.Frames(1);
    ASSERT_FALSE(v->deformableMeshFilters.empty());
    int vertices = 0;
    for (const auto& f : v->deformableMeshFilters) vertices += f->mesh()->vertexCount();
    EXPECT_GT(vertices, 300) << "dense enough to dent";
    EXPECT_LT(vertices, 6000) << "cheap enough to dent every frame";
    EXPECT_EQ(v->contactSparkeList.size(), 5u);
    EXPECT_EQ(v->_wheelSlipAsphalt.size(), v->allWheelColliders.size());
    // Each vehicle is built at the same spot, so the last one has to be gone first. The frame
    // after lets the removal take effect.
    world.rt.Destroy(&v->gameObject());
    world.Frames(1);
  }
}

TEST(VehicleLooks, TheFiveCabsGrowAndDifferInShape) {
  PrefabWorld world;
  std::vector<engine::Bounds> cabs;
  for (int i = 0; i < 5; ++i) {
    // Set 10 m apart so that the trucks do not stand inside one another.
    auto* truck = world.Vehicle("truck" + std::to_string(i), glm::vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
    world.Frames(1);
    auto* v = truck->GetComponent<VehicleController>();
    // Relies on the cab being the first of a truck's deformable meshes.
    cabs.push_back(v->deformableMeshFilters.at(0)->mesh()->bounds());
  }
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(cabs[i].max().y, cabs[i - 1].max().y) << "truck" << i << " stands taller than the one before";
    for (int j = 0; j < i; ++j) {
      // Two cabs count as different when at least one of width, height and length differs by more
      // than 0.2 m.
      const glm::vec3 d = glm::abs(cabs[i].size() - cabs[j].size());
      EXPECT_GT(std::max({d.x, d.y, d.z}), 0.2f) << "truck" << i << " and truck" << j;
    }
  }
  // The long-nose reaches farthest forward.
  const auto front = [&](int i) { return cabs[i].max().z; };
  EXPECT_GT(front(2), std::max({front(0), front(1), front(3), front(4)}) + 0.2f);
}

TEST(VehicleLooks, BrakeLampsLightWithTheBrake) {
  // The arguments are pedal, handbrake and whether the vehicle is reversing. Either input lights
  // the lamps alone, but a touch of 0.05 is too little.
  EXPECT_TRUE(game::BrakeLamp::Braking(1.0f, 0.0f, false));
  EXPECT_TRUE(game::BrakeLamp::Braking(0.0f, 1.0f, false));
  EXPECT_FALSE(game::BrakeLamp::Braking(0.05f, 0.0f, false));
  EXPECT_FALSE(game::BrakeLamp::Braking(1.0f, 0.0f, true)) << "the pedal is the reverse throttle";

  PrefabWorld world;
  auto* truck = world.Vehicle("truck1", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), "", [](engine::GameObject& o) {
    o.GetComponent<VehicleController>()->mobileController = true;
  });
  auto* v = truck->GetComponent<VehicleController>();
  world.Frames(2);
  std::vector<game::BrakeLamp*> lamps;
  // The list can hold lights without a BrakeLamp and lights on inactive objects; only lamps that
  // could be seen are kept.
  for (const auto& o : v->brakeLights)
    if (auto* l = o->GetComponent<game::BrakeLamp>(); l && o->activeInHierarchy()) lamps.push_back(l);
  ASSERT_EQ(lamps.size(), 2u) << "the tractor's own; the trailer is not coupled";
  const auto lens = [](game::BrakeLamp* l) { return l->GetComponent<engine::MeshRenderer>()->material()->color; };
  for (auto* l : lamps) {
    EXPECT_FALSE(l->lit);
    EXPECT_FALSE(l->glow->activeSelf());
  }
  // Copied before any braking, so it stays the unlit colour to compare with when the lens changes.
  const engine::Color tail = lens(lamps[0]);
  // At a standstill the pedal reverses; braking is slowing down.
  v->gasInput = 1.0f;
  // Time for the engine to start and the truck to gain speed, without which the brake pedal would
  // engage reverse.
  world.Run(4.0);
  v->gasInput = 0.0f;
  v->brakeInput = 1.0f;
  world.Frames(1);
  ASSERT_FALSE(v->reversing);
  for (auto* l : lamps) {
    EXPECT_TRUE(l->lit);
    EXPECT_TRUE(l->glow->activeSelf());
    // The lens must turn clearly redder as well, so switching on the glow alone is not enough.
    EXPECT_GT(lens(l).r, tail.r + 0.3f);
  }
  v->brakeInput = 0.0f;
  world.Frames(1);
  for (auto* l : lamps) EXPECT_FALSE(l->glow->activeSelf());
}

}  // namespace
}  // namespace haulway_test
