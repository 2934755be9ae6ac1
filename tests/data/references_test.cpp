// References in data: absolute and relative paths, component references, references in lists and
// records, inside prefabs, and prefab overrides in a scene.
#include <string>

#include "data/data_test.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene.h"
#include "engine/core/spin.h"
#include "engine/data/messages.h"

namespace {

using haulway_test::DataTest;
using haulway_test::Probe;
using haulway_test::TempContent;

// Loads scenes whose components refer to each other and checks which object or component each
// reference ends up with. SetUp writes two scenes: "refs" for paths within one scene and "prefabs"
// for instances, variants, nesting and overrides. The asynchronous tests replace the text of
// "prefabs" with a generated scene, because the build order lists just these two names, and load
// "refs" first to have a scene that must stay active meanwhile. Every test makes its own Runtime
// after the files are written.
class ReferencesTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    dir_.Write("build.json", R"({ "scenes": ["refs", "prefabs"] })");
    // Lets the rig prefab give its layer by name; the tests read it back as 8.
    dir_.Write("layers.json", R"({ "names": { "8": "Vehicle" } })");
    // References point forwards and backwards in the file; they resolve once all objects exist.
    dir_.Scene("refs", R"({ "objects": [
      { "name": "Holder", "components": [ { "type": "Probe",
          "other": "/Far/Leaf",
          "peer": "/Far",
          "points": [".", "Child", "Child/Grand", "./Child", "/Holder/Child"],
          "peers": ["/Far", "Child"],
          "stops": [ { "name": "s", "marker": "Child/Grand" } ],
          "home": { "marker": "/Far" } } ],
        "children": [
          { "name": "Child", "components": [ { "type": "Probe", "other": "Grand", "peer": "/Holder" } ],
            "children": [ { "name": "Grand" } ] } ] },
      { "name": "Far", "components": [ { "type": "Probe", "other": "/Holder/Child/Grand" } ],
        "children": [ { "name": "Leaf" } ] }
    ] })");
    // The prefab's own paths start at its root, whatever the scene calls it.
    dir_.Prefab("rig", R"({ "name": "Rig", "tag": "Rigs", "layer": "Vehicle", "position": [5, 5, 5],
      "components": [
        { "type": "Probe", "count": 1, "label": "base", "other": "/Rig/Arm/Hand", "peer": "Arm",
          "points": ["Arm", "/Rig"] },
        { "type": "Spin", "degreesPerSecond": [0, 45, 0] } ],
      "children": [ { "name": "Arm", "components": [ { "type": "Probe", "other": "Hand", "peer": "/Rig" } ],
                      "children": [ { "name": "Hand" } ] } ] })");
    // A variant: the root is itself built on another prefab and changes the label alone, so count
    // stays 1 from "rig".
    dir_.Prefab("vehicles/rig_variant", R"({ "name": "Variant", "prefab": "rig",
      "components": [ { "type": "Probe", "label": "variant" } ] })");
    // A prefab holding a prefab: the outer one reaches into the inner one by the entry's name.
    dir_.Prefab("garage", R"({ "name": "Garage",
      "components": [ { "type": "Probe", "other": "/Garage/Bay/Arm/Hand", "peer": "Bay" } ],
      "children": [ { "name": "Bay", "prefab": "rig", "position": [0, 0, 4] } ] })");
    // rig has one Probe and no Lifetime on its root, so Twice asks for one Probe and two Lifetimes
    // more than the prefab offers. RigB's path /RigA/Arm belongs to the scene and so reaches into
    // a different instance.
    dir_.Scene("prefabs", R"({ "objects": [
      { "name": "G", "prefab": "garage" },
      { "name": "Twice", "prefab": "rig",
        "components": [ { "type": "Lifetime", "seconds": 1 }, { "type": "Lifetime", "seconds": 2 },
                        { "type": "Probe", "count": 8 }, { "type": "Probe", "count": 9 } ] },
      { "name": "RigA", "prefab": "rig" },
      { "name": "RigB", "prefab": "rig", "tag": "Player", "layer": 3, "active": false,
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "components": [
          { "type": "Probe", "count": 5, "other": "/RigA/Arm" },
          { "type": "Lifetime", "seconds": 9 } ],
        "children": [ { "name": "Extra" } ] },
      { "name": "RigC", "prefab": "vehicles/rig_variant", "scale": [1, 2, 3],
        "components": [ { "type": "Spin", "enabled": false } ] }
    ] })");
  }

  TempContent dir_;
};

TEST_F(ReferencesTest, PathsResolveAbsoluteRelativeAndToComponents) {
  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  engine::Scene* scene = haulway_test::LoadNow(rt, "refs");
  ASSERT_TRUE(scene && scene->name() == "refs") << rt.failure();
  engine::GameObject* holder = scene->Find("/Holder");
  engine::GameObject* child = scene->Find("/Holder/Child");
  engine::GameObject* grand = scene->Find("/Holder/Child/Grand");
  engine::GameObject* far = scene->Find("/Far");
  ASSERT_TRUE(holder && child && grand && far);
  const Probe& h = *holder->GetComponent<Probe>();
  const Probe& c = *child->GetComponent<Probe>();
  const Probe& f = *far->GetComponent<Probe>();

  EXPECT_EQ(h.other.get(), scene->Find("/Far/Leaf"));  // declared later in the file
  // The path names an object, but the field holds the Probe found on it.
  EXPECT_EQ(h.peer.get(), &f);
  ASSERT_EQ(h.points.size(), 5u);
  // A dot is the object holding the component. "Child", "./Child" and "/Holder/Child" further on
  // are three spellings of one object.
  EXPECT_EQ(h.points[0].get(), holder);
  EXPECT_EQ(h.points[1].get(), child);
  EXPECT_EQ(h.points[2].get(), grand);
  EXPECT_EQ(h.points[3].get(), child);
  EXPECT_EQ(h.points[4].get(), child);
  ASSERT_EQ(h.peers.size(), 2u);
  EXPECT_EQ(h.peers[0].get(), &f);
  EXPECT_EQ(h.peers[1].get(), &c);
  ASSERT_EQ(h.stops.size(), 1u);
  EXPECT_EQ(h.stops[0].marker.get(), grand);  // relative to the object holding the record
  EXPECT_EQ(h.home.marker.get(), far);
  // Relative to Child, which holds this Probe, not to the root above it.
  EXPECT_EQ(c.other.get(), grand);
  EXPECT_EQ(c.peer.get(), &h);
  EXPECT_EQ(f.other.get(), grand);

  // Written back as absolute paths; a reference whose target is destroyed reads as nothing.
  EXPECT_EQ(engine::GetField(h, "points"),
            engine::Json::parse(R"(["/Holder", "/Holder/Child", "/Holder/Child/Grand", "/Holder/Child", "/Holder/Child"])"));
  // The target goes away while h still refers to it. The checks wait for a frame, and then the
  // reference must test as empty and read as null, not as the old path.
  rt.Destroy(scene->Find("/Far/Leaf"));
  rt.Step(1.0 / 60.0);
  EXPECT_FALSE(h.other);
  EXPECT_EQ(engine::GetField(h, "other"), engine::Json(nullptr));
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();
}

TEST_F(ReferencesTest, PrefabPathsStartAtTheirOwnRootAndOverridesApply) {
  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  engine::Scene* scene = haulway_test::LoadNow(rt, "prefabs");
  ASSERT_TRUE(scene && scene->name() == "prefabs") << rt.failure();
  engine::GameObject* a = scene->Find("/RigA");
  engine::GameObject* b = scene->Find("/RigB");
  engine::GameObject* v = scene->Find("/RigC");
  ASSERT_TRUE(a && b && v);

  // Each instance points into itself.
  for (engine::GameObject* rig : {a, b, v}) {
    SCOPED_TRACE(rig->name());
    const Probe& p = *rig->GetComponent<Probe>();
    // Find gives null when there is no Arm, so the pointer is tested before gameObject() is called
    // on it; the ASSERT then stops the test.
    engine::GameObject* arm = rig->transform().Find("Arm") ? &rig->transform().Find("Arm")->gameObject() : nullptr;
    ASSERT_TRUE(arm);
    EXPECT_EQ(p.peer.get(), arm->GetComponent<Probe>());
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_EQ(p.points[0].get(), arm);
    // The prefab wrote /Rig, which means the instance's root although the scene calls it RigA,
    // RigB or RigC.
    EXPECT_EQ(p.points[1].get(), rig);
    const Probe& armProbe = *arm->GetComponent<Probe>();
    EXPECT_EQ(armProbe.other->Path(), rig->Path() + "/Arm/Hand");
    EXPECT_EQ(armProbe.peer.get(), &p);
  }

  // RigA: the prefab as it is.
  const Probe& pa = *a->GetComponent<Probe>();
  // Written as /Rig/Arm/Hand in the prefab; the first name gives way to the instance's own.
  EXPECT_EQ(pa.other->Path(), "/RigA/Arm/Hand");
  EXPECT_EQ(pa.count, 1);
  EXPECT_EQ(a->tag(), "Rigs");
  EXPECT_EQ(a->layer(), 8);
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(5, 5, 5));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->GetComponent<engine::Spin>()->degreesPerSecond, glm::vec3(0, 45, 0));

  // RigB: the entry's pose, tag, layer and active flag; its Probe fields override the prefab's
  // (references resolving in the scene), the rest of them stay; a new component and child join.
  const Probe& pb = *b->GetComponent<Probe>();
  // The entry's Probe merged into the prefab's instead of joining as a second one.
  EXPECT_EQ(b->GetComponents<Probe>().size(), 1u);
  EXPECT_EQ(pb.count, 5);
  EXPECT_EQ(pb.label, "base");
  EXPECT_EQ(pb.other.get(), scene->Find("/RigA/Arm"));
  EXPECT_EQ(b->tag(), "Player");
  EXPECT_EQ(b->layer(), 3);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->transform().localPosition(), glm::vec3(1, 2, 3));
  // A turn of 90 degrees about y brings forward onto +x; the tolerance takes up rounding in the
  // rotation.
  EXPECT_NEAR(b->transform().forward().x, 1.0f, 1e-5);
  // A single number for scale counts for all three axes.
  EXPECT_EQ(b->transform().localScale(), glm::vec3(2));
  ASSERT_TRUE(b->GetComponent<engine::Lifetime>());
  EXPECT_EQ(b->GetComponent<engine::Lifetime>()->seconds, 9.0f);
  EXPECT_EQ(b->GetComponent<engine::Spin>()->degreesPerSecond, glm::vec3(0, 45, 0));
  EXPECT_TRUE(scene->Find("/RigB/Extra"));
  EXPECT_TRUE(scene->Find("/RigB/Arm/Hand"));
  EXPECT_EQ(pb.awakes, 0);  // inactive: never woke

  // RigC: a variant of the prefab, with its own override on top.
  const Probe& pv = *v->GetComponent<Probe>();
  EXPECT_EQ(pv.label, "variant");
  EXPECT_EQ(pv.count, 1);
  EXPECT_EQ(v->transform().localScale(), glm::vec3(1, 2, 3));
  EXPECT_FALSE(v->GetComponent<engine::Spin>()->enabled());
  // Woken with the scene; Start comes with its first frame.
  // Prefab in a prefab.
  engine::GameObject* g = scene->Find("/G");
  engine::GameObject* bay = scene->Find("/G/Bay");
  ASSERT_TRUE(g && bay);
  // The outer prefab goes through the entry's name, Bay, into the inner one.
  EXPECT_EQ(g->GetComponent<Probe>()->other.get(), scene->Find("/G/Bay/Arm/Hand"));
  EXPECT_EQ(g->GetComponent<Probe>()->peer.get(), bay->GetComponent<Probe>());
  // The same object by the inner prefab's own path: /Rig/Arm/Hand starts at Bay, so it becomes
  // /G/Bay/Arm/Hand.
  EXPECT_EQ(bay->GetComponent<Probe>()->other.get(), scene->Find("/G/Bay/Arm/Hand"));
  // The entry's position replaces the prefab's 5, 5, 5, while the tag it does not give stays.
  EXPECT_EQ(bay->transform().localPosition(), glm::vec3(0, 0, 4));
  EXPECT_EQ(bay->tag(), "Rigs");

  // Entries of a type override that type's components in order; the rest add new ones.
  engine::GameObject* twice = scene->Find("/Twice");
  ASSERT_TRUE(twice);
  const auto lifetimes = twice->GetComponents<engine::Lifetime>();
  ASSERT_EQ(lifetimes.size(), 2u);
  EXPECT_EQ(lifetimes[0]->seconds, 1.0f);
  EXPECT_EQ(lifetimes[1]->seconds, 2.0f);
  // The first Probe entry meets the prefab's Probe and keeps its label; the second finds none left
  // and makes a new Probe with an empty label.
  const auto probes = twice->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->count, 8);
  EXPECT_EQ(probes[0]->label, "base");
  EXPECT_EQ(probes[1]->count, 9);
  EXPECT_EQ(probes[1]->label, "");

  // Awake has run by the end of the load; Start waits for the first frame.
  EXPECT_EQ(pa.awakes, 1);
  EXPECT_EQ(pa.starts, 0);
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(pa.starts, 1);
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();
}

TEST_F(ReferencesTest, AsyncLoadBuildsEightRootsAFrameAndResolvesAcrossFrames) {
  // 20 roots: the first points at the last, which is built two frames later.
  engine::Json objects = engine::Json::array();
  // The extra braces make "components" a list that holds one object; the pairs inside become its
  // keys.
  objects.push_back({{"name", "R0"}, {"components", {{{"type", "Probe"}, {"other", "/R19"}, {"peer", "/R19"}}}}});
  for (int i = 1; i < 20; ++i) objects.push_back({{"name", "R" + std::to_string(i)}, {"components", {{{"type", "Probe"}}}}});
  dir_.Scene("prefabs", engine::Json({{"objects", objects}}).dump());

  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  ASSERT_TRUE(haulway_test::LoadNow(rt, "refs"));
  auto op = rt.scenes().LoadSceneAsync("prefabs");
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone());
  float last = op->progress();
  int frames = 0;
  // The cap of 10 frames ends the loop if the operation never finishes.
  while (!op->isDone() && frames < 10) {
    rt.Step(1.0 / 60.0);
    ++frames;
    EXPECT_GT(op->progress(), last);
    last = op->progress();
    if (frames == 1) {
      // Building the roots accounts for the first 0.9 of the progress: 8 of 20 gives 0.36 after
      // one frame, and 16 of 20 gives 0.72 after two.
      EXPECT_NEAR(op->progress(), 0.9f * 8 / 20, 1e-6);
    }
    if (!op->isDone()) {
      // The old scene stays active until the new one is complete, so a half-built scene is never
      // the active one.
      EXPECT_EQ(rt.scenes().active()->name(), "refs") << "frame " << frames;
      EXPECT_LT(op->progress(), 0.9f + 1e-6);
    }
  }
  // 20 roots at 8 a frame are 8, 8 and 4; the switch to the new scene falls in the third frame,
  // with no extra frame for it.
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(op->progress(), 1.0f);
  ASSERT_EQ(rt.scenes().active()->name(), "prefabs");
  const Probe& first = *rt.Find("/R0")->GetComponent<Probe>();
  EXPECT_EQ(first.other.get(), rt.Find("/R19"));
  EXPECT_EQ(first.peer.get(), rt.Find("/R19")->GetComponent<Probe>());
  EXPECT_EQ(first.awakes, 1);
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();
}

TEST_F(ReferencesTest, AsyncLoadOfBrokenDataFailsTheOperationAndKeepsTheScene) {
  engine::Json objects = engine::Json::array();
  // Twelve sound roots put the bad one 13th, in the second batch of eight, so the failure comes
  // after part of the scene has been built.
  for (int i = 0; i < 12; ++i) objects.push_back({{"name", "R" + std::to_string(i)}});
  objects.push_back({{"name", "Bad"}, {"components", {{{"type", "Probe"}, {"other", "/Nowhere"}}}}});
  dir_.Scene("prefabs", engine::Json({{"objects", objects}}).dump());

  engine::Runtime rt;
  haulway_test::UseContent(rt, dir_.Path());
  ASSERT_TRUE(haulway_test::LoadNow(rt, "refs"));
  auto op = rt.scenes().LoadSceneAsync("prefabs");
  for (int i = 0; i < 5 && !op->isDone(); ++i) rt.Step(1.0 / 60.0);
  // A failed operation counts as done too, so code waiting on isDone() must ask failed() as well.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(rt.exitCode(), 3);
  EXPECT_NE(rt.failure().find("/Bad"), std::string::npos) << rt.failure();
  EXPECT_NE(rt.failure().find("/Nowhere"), std::string::npos) << rt.failure();
  EXPECT_EQ(rt.scenes().active()->name(), "refs");
  EXPECT_EQ(engine::Log::ErrorCount(), 1u);
}

}  // namespace
