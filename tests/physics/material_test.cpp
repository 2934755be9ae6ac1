// Physic materials: shared and instanced names, loading by name, friction and bounce.
#include <gtest/gtest.h>

#include "data/temp_content.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "physics/physics_test.h"

namespace haulway_test {
namespace {

// Builds materials, puts them on colliders or names them in scene data, and checks what the
// colliders then report and how bodies slide and bounce. The helper gives static and dynamic
// friction one value and both combine modes one rule, so a single number decides how far a slab
// slides. The fixture tests assign `sharedMaterial` and then either read `material()`, which swaps
// in a private copy, or step the world and measure. The last test runs without the fixture: it
// writes its own content folder, registers the types, then loads a scene that refers to materials
// by name and inline.
std::shared_ptr<engine::PhysicMaterial> Material(const std::string& name, float friction, float bounce = 0.0f,
                                                 engine::PhysicMaterialCombine combine = engine::PhysicMaterialCombine::Average) {
  auto m = std::make_shared<engine::PhysicMaterial>();
  m->name = name;
  m->dynamicFriction = m->staticFriction = friction;
  m->bounciness = bounce;
  m->frictionCombine = m->bounceCombine = combine;
  return m;
}

class MaterialTest : public PhysicsTest {};

TEST_F(MaterialTest, ReadingMaterialMakesANamedInstance) {
  auto grass = Material("KDRGrassPhysics", 0.8f);
  engine::GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  engine::GameObject* b = Box("B", {5, 0, 0}, {1, 1, 1});
  engine::GameObject* bare = Box("Bare", {10, 0, 0}, {1, 1, 1});
  auto* ca = a->GetComponent<engine::Collider>();
  auto* cb = b->GetComponent<engine::Collider>();
  // Both colliders point at one object, so a copy made for the first can be told apart from a
  // change to the asset the second still holds.
  ca->sharedMaterial = cb->sharedMaterial = grass;
  struct Case {
    const char* name;
    std::string got, expected;
  };
  // Names are copied out in this order because the first `material()` call replaces
  // `sharedMaterial` on this collider. Read after it, the "before" name would already carry the
  // "(Instance)" suffix.
  const std::string sharedBefore = ca->sharedMaterial->name;
  const std::string first = ca->material().name;
  const std::string second = ca->material().name;
  const Case cases[] = {
      {"shared, before", sharedBefore, "KDRGrassPhysics"},
      {"material", first, "KDRGrassPhysics (Instance)"},
      {"material again: the same instance", second, "KDRGrassPhysics (Instance)"},
      {"shared after: the instance", ca->sharedMaterial->name, "KDRGrassPhysics (Instance)"},
      {"the other collider keeps the asset", cb->sharedMaterial->name, "KDRGrassPhysics"},
      {"the asset itself is untouched", grass->name, "KDRGrassPhysics"},
      {"no material: the default's instance", bare->GetComponent<engine::Collider>()->material().name, "Default (Instance)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_FLOAT_EQ(ca->material().dynamicFriction, 0.8f);
  // `material()` returns a reference, so this write lands in the collider's own instance. The
  // asset has to keep 0.8, or every other collider sharing it would turn slippery too.
  ca->material().dynamicFriction = 0.1f;
  EXPECT_FLOAT_EQ(grass->dynamicFriction, 0.8f) << "the instance is a copy";
  // A newly shared material gets its own instance on the next read.
  ca->sharedMaterial = Material("KDRSandPhysics", 0.4f);
  EXPECT_EQ(ca->material().name, "KDRSandPhysics (Instance)");
}

TEST_F(MaterialTest, FrictionAndBounceFollowTheMaterials) {
  engine::GameObject* ground = Ground();
  // The ground averages and has friction 1 and bounce 1. Against the "Teflon" slab, whose rule is
  // Minimum, the two rules differ: averaging would give μ 0.5 and a stop after about 2.5 m, while
  // the minimum gives μ 0.
  ground->GetComponent<engine::Collider>()->sharedMaterial = Material("Road", 1.0f, 1.0f, engine::PhysicMaterialCombine::Average);
  struct Case {
    const char* name;
    std::shared_ptr<engine::PhysicMaterial> material;
    // From 5 m/s, μ 1 stops the slab after 25 / (2 · 9.81) = 1.27 m and μ 0.5 after 2.55 m. The
    // limits leave room for solver error without letting the two ranges overlap.
    float minSlide, maxSlide;  // metres slid from 5 m/s
  };
  // μ = average(1, m); v²/(2μg). Flat slabs: a cube at μ 1 would tip over its front edge.
  const Case slides[] = {
      {"grippy (μ 1)", Material("Rubber", 1.0f), 1.0f, 1.6f},
      {"slippery (μ 0.5)", Material("Ice", 0.0f), 2.0f, 3.1f},
      {"minimum wins: μ 0", Material("Teflon", 0.0f, 0.0f, engine::PhysicMaterialCombine::Minimum), 20.0f, 100.0f},
  };
  // Shared by both loops: the slabs stand at x = -40, -20 and 0, the balls at 20 and 40. Earlier
  // bodies stay in the world, so each new one needs its own lane.
  float x = -60.0f;
  for (const Case& c : slides) {
    SCOPED_TRACE(c.name);
    engine::GameObject* box = Box(c.name, {x += 20.0f, 0.25f, 0}, {2, 0.5f, 2}, 10.0f);
    box->GetComponent<engine::Collider>()->sharedMaterial = c.material;
    // Lets the slab settle into contact with the ground before it gets its speed, so friction acts
    // from the start of the slide.
    Steps(5);
    box->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 5});
    Seconds(4.0f);
    // The slab was placed at z = 0, so its z is the distance slid.
    const float slid = box->transform().position().z;
    EXPECT_GT(slid, c.minSlide);
    EXPECT_LT(slid, c.maxSlide);
  }
  // Bounce, to the first apex: average(1, 1) returns about all of the 2 m drop (Bullet's
  // restitution adds a little); average(1, 0) about half the speed, a quarter of the height.
  struct Bounce {
    float bounciness, minRise, maxRise;
  };
  for (const Bounce& b : {Bounce{1.0f, 1.8f, 2.3f}, Bounce{0.0f, 0.3f, 0.8f}}) {
    engine::GameObject* ball = scene.CreateObject("Ball");
    // The centre starts at 2.5 m and the ball's radius is 0.5 m, so its underside drops 2 m. The
    // rise below is measured from the same level by taking off 0.5.
    ball->transform().SetPosition({x += 20.0f, 2.5f, 50});
    ball->AddComponent<engine::SphereCollider>()->sharedMaterial = Material("Ball", 0.5f, b.bounciness);
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    // Down to the ground, then the highest point of the rebound.
    while (rb->velocity().y <= 0.0f || ball->transform().position().y > 2.0f) {
      Steps(1);
      // `fixedTime` counts from the start of the test, so the slides above have already used about
      // 12 of these 30 seconds. FAIL also returns from the test, which ends the loop.
      if (rt.time().fixedTime() > 30.0) FAIL() << "never bounced";
      // The first upward speed ends the wait whatever the height, so the apex search begins right
      // at the rebound.
      if (rb->velocity().y > 0.0f) break;
    }
    float top = 0.0f;
    // The height is taken before each step, and the loop stops once the ball no longer rises. A 2
    // m rise lasts about 0.64 s, or 32 steps, well inside the cap of 100.
    for (int i = 0; i < 100 && rb->velocity().y > 0.0f; ++i, Steps(1)) top = std::max(top, ball->transform().position().y - 0.5f);
    EXPECT_GT(top, b.minRise) << b.bounciness;
    EXPECT_LT(top, b.maxRise) << b.bounciness;
  }
}

TEST(MaterialAssetTest, LoadedByNameAndNamedInData) {
  engine::Log::SetEcho(false);
  // The type names in the scene data, such as "BoxCollider", are looked up in the registry, so
  // this has to come before the load.
  engine::RegisterPhysicsTypes();
  TempContent content;
  content.Write("build.json", R"({ "scenes": ["Play"] })");
  content.Write("physics/KDRGrassPhysics.json", R"({ "name": "KDRGrassPhysics", "dynamicFriction": 0.35, "frictionCombine": "Minimum" })");
  // `sharedMaterial` is given in two forms: the lawn names an asset file, the ice holds its
  // material inline. The crate's collider centre and its centre of mass differ on purpose, so the
  // two can be told apart below.
  content.Scene("Play", R"({ "objects": [
    { "name": "Lawn", "components": [ { "type": "BoxCollider", "size": [10, 1, 10], "sharedMaterial": "KDRGrassPhysics" } ] },
    { "name": "Ice", "components": [ { "type": "SphereCollider", "sharedMaterial": { "name": "Ice", "dynamicFriction": 0.02 } } ] },
    { "name": "Crate", "position": [0, 3, 0], "components": [
        { "type": "BoxCollider", "center": [0, 0.5, 0], "isTrigger": false },
        { "type": "Rigidbody", "mass": 20, "drag": 0.1, "useGravity": false, "interpolation": "Interpolate",
          "constraints": { "freezeRotationX": true }, "automaticCenterOfMass": false, "centerOfMass": [0, 0.25, 0] } ] }
  ] })");
  engine::Runtime rt;
  engine::AddPhysics(rt);
  UseContent(rt, content.Path());
  engine::Scene* scene = LoadNow(rt, "Play");
  ASSERT_NE(scene, nullptr) << engine::Log::Joined();
  auto* lawn = scene->Find("/Lawn")->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(lawn->sharedMaterial);
  EXPECT_EQ(lawn->sharedMaterial->name, "KDRGrassPhysics");
  EXPECT_FLOAT_EQ(lawn->sharedMaterial->dynamicFriction, 0.35f);
  EXPECT_EQ(lawn->sharedMaterial->frictionCombine, engine::PhysicMaterialCombine::Minimum);
  // Pointers are compared, not contents: loading the name again must hand back the object the
  // scene already uses. An unknown name asked for from code simply gives null.
  EXPECT_EQ(engine::PhysicMaterial::Load(rt, "KDRGrassPhysics"), lawn->sharedMaterial) << "one shared asset";
  EXPECT_EQ(engine::PhysicMaterial::Load(rt, "KDRSandPhysics"), nullptr);
  EXPECT_EQ(scene->Find("/Ice")->GetComponent<engine::SphereCollider>()->sharedMaterial->name, "Ice");
  auto* crate = scene->Find("/Crate")->GetComponent<engine::Rigidbody>();
  EXPECT_FLOAT_EQ(crate->mass, 20.0f);
  EXPECT_FLOAT_EQ(crate->drag, 0.1f);
  EXPECT_EQ(crate->interpolation, engine::RigidbodyInterpolation::Interpolate);
  EXPECT_TRUE(crate->constraints.freezeRotationX);
  EXPECT_FALSE(crate->useGravity);
  rt.Step(0.02);
  // The crate stands at y = 3 without gravity, so the centre set in data gives 3 + 0.25. A centre
  // worked out from the collider would give 3.5.
  EXPECT_NEAR(crate->worldCenterOfMass().y, 3.25f, 1e-5f);
  // A missing asset named in data fails the load with the file and field.
  content.Scene("Play", R"({ "objects": [ { "name": "Bad", "components": [
      { "type": "BoxCollider", "sharedMaterial": "NoSuchMaterial" } ] } ] })");
  engine::Runtime rt2;
  UseContent(rt2, content.Path());
  // Empties the log so that the search below can match only text written by the second load.
  engine::Log::Clear();
  LoadNow(rt2, "Play");
  EXPECT_NE(engine::Log::Joined().find("NoSuchMaterial"), std::string::npos) << engine::Log::Joined();
}

}  // namespace
}  // namespace haulway_test
