// Skid marks: the ring of trail sections (the oldest overwritten, trails ending where their
// predecessor went, the oldest fading), the mesh the ring draws as, the trails a sliding wheel
// lays, and the grip a wheel eases to on each surface.
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/terrain/terrain.h"
#include "vehicle/skidmarks.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::Skidmarks;
using game::VehicleController;
using game::WheelSkidmarks;

Skidmarks* Manager(VehicleWorld& w, int maxMarks) {
  engine::GameObject* o = w.scene->CreateObject("KDRSkidmarksManager");
  o->SetActive(false);
  auto* s = o->AddComponent<Skidmarks>();
  s->maxMarks = maxMarks;
  o->SetActive(true);
  return s;
}

// A straight trail of `n` sections along +z, 1 m apart.
int Trail(Skidmarks& s, int n, float x = 0.0f, int last = -1) {
  for (int i = 0; i < n; ++i)
    last = s.AddSkidMark({x, 0.0f, static_cast<float>(s.numMarks)}, {0, 1, 0}, 0.8f, last);
  return last;
}

TEST(Skidmarks, ATrailsFirstSectionTakesItsEdgesFromTheSecond) {
  VehicleWorld w;
  Skidmarks& s = *Manager(w, 16);
  EXPECT_EQ(s.AddSkidMark({0, 0, 0}, {0, 1, 0}, -0.1f, -1), -1) << "a negative intensity adds nothing";
  EXPECT_EQ(s.numMarks, 0);
  const int a = s.AddSkidMark({0, 0, 0}, {0, 1, 0}, 2.0f, -1);
  const int b = s.AddSkidMark({0, 0, 1}, {0, 1, 0}, 0.5f, a);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  const game::markSection &first = s.skidmarks[0], &second = s.skidmarks[1];
  EXPECT_FLOAT_EQ(first.intensity, 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(first.pos.y, s.groundOffset);
  // d = +z, d × up = −x: the left edge lies at −x.
  EXPECT_NEAR(second.posl.x, -s.markWidth * 0.5f, 1e-6f);
  EXPECT_NEAR(second.posr.x, s.markWidth * 0.5f, 1e-6f);
  EXPECT_NEAR(first.posl.x, -s.markWidth * 0.5f, 1e-6f);
  EXPECT_EQ(first.tangent, second.tangent);
  EXPECT_FALSE(s.Drawn(a));
  EXPECT_TRUE(s.Drawn(b));
}

TEST(Skidmarks, TheRingReusesTheOldestSectionAndDropsQuadsWhosePredecessorWentTheOldestFade) {
  VehicleWorld w;
  Skidmarks& s = *Manager(w, 8);
  s.fadeShare = 0.5f;
  const struct {
    int added;  // sections in one trail so far
    int slotOfLast;
    int drawn;      // quads in the mesh after the frame
    float oldestAlpha;  // of the oldest drawn quad's newer end, ÷ intensity
  } cases[] = {
      {4, 3, 3, 1.0f},   // ages 0..3: none old enough to fade
      // The ring is full: a quad is drawn while its predecessor is newer than numMarks − maxMarks,
      // so the oldest one drawn ends at section 2, 5 sections old: a quarter into the fade.
      {8, 7, 6, 0.75f},
      {9, 0, 6, 0.75f},  // section 8 overwrote slot 0
      {20, 3, 6, 0.75f},
  };
  int last = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added);
    last = Trail(s, c.added - s.numMarks, 0.0f, last);
    w.Frames(1);
    EXPECT_EQ(last % s.maxMarks, c.slotOfLast);
    const engine::Mesh& m = *s.mesh();
    EXPECT_EQ(m.vertices().size(), static_cast<std::size_t>(c.drawn) * 4);
    EXPECT_EQ(m.triangles().size(), static_cast<std::size_t>(c.drawn) * 6);
    // Oldest first: the first quad's newer end shows the fade; the newest is at full intensity.
    EXPECT_NEAR(m.colors()[2].a / 0.8f, c.oldestAlpha, 1e-5f);
    EXPECT_NEAR(m.colors().back().a, 0.8f, 1e-5f);
    for (const engine::Color& col : m.colors()) EXPECT_EQ(col.r + col.g + col.b, 0.0f) << "rubber is black";
  }
  // Once built, no section added: the mesh is left alone.
  s.updated = false;
  const auto before = s.mesh()->vertices().size();
  w.Frames(2);
  EXPECT_EQ(s.mesh()->vertices().size(), before);
}

TEST(Skidmarks, TwoTrailsShareOneMeshAndEndWhereTheyStop) {
  VehicleWorld w;
  Skidmarks& s = *Manager(w, 64);
  int a = -1, b = -1;
  for (int i = 0; i < 5; ++i) {
    a = s.AddSkidMark({0, 0, float(i)}, {0, 1, 0}, 0.5f, a);
    b = s.AddSkidMark({2, 0, float(i)}, {0, 1, 0}, 0.5f, b, Skidmarks::EarthTint());
  }
  Trail(s, 3, 5.0f);  // a new trail: its first section joins nothing
  w.Frames(1);
  EXPECT_EQ(s.mesh()->vertices().size(), (4u + 4u + 2u) * 4u);
  EXPECT_EQ(s.mesh()->colors()[6].r, Skidmarks::EarthTint().r) << "earth off the road";
}

// ---- the wheels ----

struct SlideCase {
  const char* name;
  const char* material;
  float stiffnessShare;  // of the asphalt grip, after a while on it
  bool earth;            // the trail's tint
};

TEST(WheelSkidmarks, ASlidingWheelLaysATrailAndEachSurfaceKeepsItsShareOfGrip) {
  const SlideCase cases[] = {
      {"asphalt", "", 1.0f, false}, {"grass", "grass", 1.0f / 3.0f, true}, {"sand", "sand", 0.5f, true}};
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    Skidmarks& s = *Manager(w, 1024);
    if (*c.material)
      w.scene->Find("Ground")->GetComponent<engine::Collider>()->sharedMaterial =
          engine::PhysicMaterial::Load(w.rt, c.material);
    VehicleController* v = w.Truck(glm::vec3(-300.0f, 0.0f, 0.0f));
    w.Run(6.0, [&] { v->gasInput = 1.0f; });
    ASSERT_GT(v->speed, 15.0f);
    auto* wheel = v->RearLeftWheelCollider->GetComponent<WheelSkidmarks>();
    ASSERT_NE(wheel, nullptr) << "every wheel collider gets one";
    EXPECT_NEAR(wheel->forwardFrictionCurve.stiffness / wheel->defForwardStiffness, c.stiffnessShare, 0.01f);
    EXPECT_NEAR(v->RearLeftWheelCollider->sidewaysFriction.stiffness / wheel->defSidewaysStiffness, c.stiffnessShare,
                0.01f);
    const int before = s.numMarks;
    // Locked rear wheels in a full turn slide.
    w.Run(1.0, [&] {
      v->gasInput = 0.0f;
      v->handbrakeInput = 1.0f;
      v->steerInput = 1.0f;
    });
    EXPECT_GT(s.numMarks, before + 10);
    const engine::Mesh& m = *s.mesh();
    ASSERT_FALSE(m.vertices().empty());
    EXPECT_EQ(m.colors()[0].r > 0.0f, c.earth);
    w.Run(8.0, [&] { v->brakeInput = 1.0f; });
    EXPECT_EQ(wheel->lastSkidmark, -1) << "at rest the trail ends";
  }
}

TEST(WheelSkidmarks, OnATerrainTheLayerUnderTheWheelSetsTheGrip) {
  VehicleWorld w;
  engine::Terrain* terrain = AddTerrain(w);
  VehicleController* v = w.Truck({0.0f, 1.0f, 0.0f});
  w.Frames(5);
  auto* wheel = v->FrontRightWheelCollider->GetComponent<WheelSkidmarks>();
  const struct {
    const char* name;
    std::vector<float> weights;
    float share;
  } cases[] = {{"sand", {0.1f, 0.8f, 0.1f}, 0.5f},
               {"a blend keeps the grip", {0.4f, 0.3f, 0.3f}, 0.5f},
               {"grass", {0.0f, 0.2f, 0.8f}, 1.0f / 3.0f},
               {"asphalt", {0.9f, 0.1f, 0.0f}, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    terrain->SetAlphamaps(1, c.weights);
    w.Run(3.0);
    EXPECT_NEAR(wheel->sidewaysFrictionCurve.stiffness / wheel->defSidewaysStiffness, c.share, 0.01f);
  }
}

TEST(WheelSkidmarks, WithoutAManagerOneLineAWheelAndTheGripStillFollowsTheGround) {
  VehicleWorld w;
  w.scene->Find("Ground")->GetComponent<engine::Collider>()->sharedMaterial = engine::PhysicMaterial::Load(w.rt, "grass");
  VehicleController* v = w.Truck();
  w.Run(2.0);
  const std::string log = engine::Log::Joined();
  std::size_t lines = 0;
  for (std::size_t at = log.find("No skidmarks object found"); at != std::string::npos;
       at = log.find("No skidmarks object found", at + 1))
    ++lines;
  EXPECT_EQ(lines, v->allWheelColliders.size());
  auto* wheel = v->FrontLeftWheelCollider->GetComponent<WheelSkidmarks>();
  EXPECT_NEAR(wheel->forwardFrictionCurve.stiffness / wheel->defForwardStiffness, 1.0f / 3.0f, 0.01f);
}

}  // namespace
}  // namespace haulway_test
