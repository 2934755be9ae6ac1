// New objects at run time: prefabs built at a world pose, and clones of live objects whose
// references into their own subtree point at the copy.
#include "data/data_test.h"
#include "engine/core/scene.h"
#include "engine/core/spin.h"
#include "engine/math/rotation.h"

namespace {

using haulway_test::DataTest;
using haulway_test::Probe;
using haulway_test::TempContent;

// Looks up a path relative to the object and gives null if nothing is there, so callers assert on
// the result before using it.
engine::GameObject* Child(engine::GameObject& o, std::string_view path) {
  engine::Transform* t = o.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Compares by the distance between the points, with a tolerance of 1e-4, and prints only the
// actual point on failure.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4) << a.x << " " << a.y << " " << a.z;
}

class InstantiateTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    dir_.Write("build.json", R"({ "scenes": ["world"] })");
    // The prefab's own paths start at "/Crate", yet the built object is named "Crate(Clone)". They
    // therefore have to resolve inside the new instance and not by searching the scene. The
    // position (9,9,9) is there to be overridden by the pose passed to Instantiate.
    dir_.Prefab("crate", R"({ "name": "Crate", "position": [9, 9, 9],
      "components": [ { "type": "Probe", "count": 3, "other": "/Crate/Lid", "peer": "Lid" } ],
      "children": [ { "name": "Lid", "position": [0, 1, 0],
        "components": [ { "type": "Probe", "onHit": [ { "target": "/Crate", "call": "Probe.Ping" } ] } ] } ] })");
    // The misspelled field sits on a child, so the failure comes from below the root and the whole
    // prefab must still be dropped.
    dir_.Prefab("broken", R"({ "name": "Broken", "children": [ { "name": "Part", "components": [ { "type": "Probe", "cuont": 1 } ] } ] })");
    // Original's Probe refers to itself, to its child Inner and to Outside, through single fields,
    // lists, a nested record and bindings. Inner refers back up to Original. The clone tests check
    // that references inside the subtree move to the copy and those to Outside stay.
    dir_.Scene("world", R"({ "objects": [
      { "name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0] },
      { "name": "Original", "position": [1, 0, 0], "rotation": [0, 90, 0], "tag": "Crates", "layer": 3,
        "components": [
          { "type": "Probe", "count": 4, "label": "orig", "other": "Inner", "peer": "Inner",
            "points": [".", "Inner", "/Outside"], "peers": ["/Outside"], "stops": [ { "marker": "Inner" } ],
            "onHit": [ { "target": "Inner", "call": "Probe.Ping" }, { "target": "/Outside", "call": "Probe.Ping" } ] },
          { "type": "Spin", "enabled": false } ],
        "children": [
          { "name": "Inner", "position": [0, 0, 2], "components": [ { "type": "Probe", "peer": "/Original" } ] },
          { "name": "Off", "active": false, "components": [ { "type": "Probe" } ] } ] },
      { "name": "Outside", "components": [ { "type": "Probe" } ] }
    ] })");
    haulway_test::UseContent(rt_, dir_.Path());
    scene_ = haulway_test::LoadNow(rt_, "world");
    ASSERT_TRUE(scene_ && scene_->name() == "world") << rt_.failure();
    rt_.Step(1.0 / 60.0);
  }

  TempContent dir_;
  engine::Runtime rt_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(InstantiateTest, PrefabBuildsAtAWorldPoseAndWakesAtOnce) {
  const std::size_t roots = scene_->roots().size();
  engine::GameObject* a = engine::Instantiate(rt_, engine::Prefab{"crate"}, {1, 2, 3}, engine::Euler(0, 90, 0));
  engine::GameObject* b = engine::Instantiate(rt_, engine::Prefab{"crate"}, {-1, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(scene_->roots().size(), roots + 2);
  EXPECT_EQ(a->name(), "Crate(Clone)");
  EXPECT_EQ(a->parent(), nullptr);
  ExpectNear(a->transform().position(), {1, 2, 3});
  ExpectNear(a->transform().forward(), {1, 0, 0});
  // The lid is one unit up in local space, and a yaw leaves that offset alone: (1,2,3) becomes
  // (1,3,3).
  ExpectNear(Child(*a, "Lid")->transform().position(), {1, 3, 3});

  // Two instances are alive at once, so a reference that resolved to the first crate found would
  // fail for the other one.
  for (engine::GameObject* crate : {a, b}) {
    SCOPED_TRACE(crate->transform().position().x);
    Probe& p = *crate->GetComponent<Probe>();
    engine::GameObject* lid = Child(*crate, "Lid");
    ASSERT_TRUE(lid);
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.other.get(), lid);
    EXPECT_EQ(p.peer.get(), lid->GetComponent<Probe>());
    ASSERT_EQ(lid->GetComponent<Probe>()->onHit.persistentCalls().size(), 1u);
    EXPECT_EQ(lid->GetComponent<Probe>()->onHit.persistentCalls()[0].target.get(), crate);
    // Awake has already run when Instantiate returns, but Start waits for the next Step. A caller
    // can still set fields in between.
    EXPECT_EQ(p.awakes, 1);
    EXPECT_EQ(p.starts, 0);
    EXPECT_TRUE(p.isActiveAndEnabled());
  }
  rt_.Step(1.0 / 60.0);
  EXPECT_EQ(a->GetComponent<Probe>()->starts, 1);
  EXPECT_EQ(Child(*a, "Lid")->GetComponent<Probe>()->starts, 1);

  // The lid's binding reaches its own crate only.
  Child(*b, "Lid")->GetComponent<Probe>()->Fire();
  EXPECT_EQ(b->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(a->GetComponent<Probe>()->pings, 0);
  EXPECT_EQ(engine::Log::ErrorCount(), 0u) << engine::Log::Joined();
}

TEST_F(InstantiateTest, PrefabUnderAParentKeepsTheWorldPoseAsked) {
  engine::GameObject* parent = scene_->Find("/Parent");
  // The pose passed in is a world pose even with a parent. Parent is at (10,0,0) with yaw 90, so
  // the crate must end up with local position (-3,2,-9) to stand at (1,2,3).
  engine::GameObject* o = engine::Instantiate(rt_, engine::Prefab{"crate"}, {1, 2, 3}, engine::Euler(0, 0, 0), parent);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->parent(), parent);
  ExpectNear(o->transform().position(), {1, 2, 3});
  ExpectNear(o->transform().forward(), {0, 0, 1});
  EXPECT_EQ(scene_->Find("/Parent/Crate(Clone)/Lid"), Child(*o, "Lid"));
}

TEST_F(InstantiateTest, BadPrefabGivesNullOneErrorAndNothingLeft) {
  // Covers a prefab with no file, one with a bad field and an empty name. Each must return null,
  // leave the root count as it was and log exactly one error.
  const struct {
    const char* prefab;
    const char* mention;
  } cases[] = {{"nothing/here", "nothing/here"}, {"broken", "Probe.cuont"}, {"", "prefab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefab);
    engine::Log::Clear();
    const std::size_t roots = scene_->roots().size();
    EXPECT_EQ(engine::Instantiate(rt_, engine::Prefab{c.prefab}, {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(scene_->roots().size(), roots);
    ASSERT_EQ(engine::Log::ErrorCount(), 1u) << engine::Log::Joined();
    EXPECT_NE(engine::Log::Joined().find(c.mention), std::string::npos) << engine::Log::Joined();
    EXPECT_FALSE(rt_.quitRequested());  // a run-time spawn is logged, not fatal
  }
}

TEST_F(InstantiateTest, CloneCopiesFieldsAndRemapsReferencesIntoItself) {
  engine::GameObject* original = scene_->Find("/Original");
  engine::GameObject* outside = scene_->Find("/Outside");
  engine::GameObject* copy = engine::Instantiate(*original, {5, 0, 0}, engine::Euler(0, 0, 0));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Original(Clone)");
  EXPECT_EQ(copy->tag(), "Crates");
  EXPECT_EQ(copy->layer(), 3);
  ExpectNear(copy->transform().position(), {5, 0, 0});
  ExpectNear(copy->transform().forward(), {0, 0, 1});
  engine::GameObject* inner = Child(*copy, "Inner");
  engine::GameObject* off = Child(*copy, "Off");
  ASSERT_TRUE(inner && off);
  // The pose given applies to the root of the copy only. Inner keeps its local (0,0,2).
  ExpectNear(inner->transform().localPosition(), {0, 0, 2});
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(copy->GetComponent<engine::Spin>()->enabled());

  const Probe& p = *copy->GetComponent<Probe>();
  EXPECT_EQ(p.count, 4);
  EXPECT_EQ(p.label, "orig");
  EXPECT_EQ(p.other.get(), inner);
  EXPECT_EQ(p.peer.get(), inner->GetComponent<Probe>());
  ASSERT_EQ(p.points.size(), 3u);
  EXPECT_EQ(p.points[0].get(), copy);
  EXPECT_EQ(p.points[1].get(), inner);
  EXPECT_EQ(p.points[2].get(), outside);
  ASSERT_EQ(p.peers.size(), 1u);
  EXPECT_EQ(p.peers[0].get(), outside->GetComponent<Probe>());
  ASSERT_EQ(p.stops.size(), 1u);
  EXPECT_EQ(p.stops[0].marker.get(), inner);
  ASSERT_EQ(p.onHit.persistentCalls().size(), 2u);
  EXPECT_EQ(p.onHit.persistentCalls()[0].target.get(), inner);
  EXPECT_EQ(p.onHit.persistentCalls()[1].target.get(), outside);
  // This reference points upward, from the child to the root. Remapping therefore needs the whole
  // copied subtree to be known, not just the objects below the one being copied.
  EXPECT_EQ(inner->GetComponent<Probe>()->peer.get(), &p);
  EXPECT_EQ(p.awakes, 1);
  // Off was copied inactive, so its Probe has not been awakened, unlike the one on the root.
  EXPECT_EQ(off->GetComponent<Probe>()->awakes, 0);

  // The original is untouched.
  const Probe& o = *original->GetComponent<Probe>();
  EXPECT_EQ(o.other.get(), Child(*original, "Inner"));
  EXPECT_EQ(o.points[0].get(), original);
  EXPECT_EQ(Child(*original, "Inner")->GetComponent<Probe>()->peer.get(), &o);

  // Bound calls on the copy reach the copy's objects.
  p.onHit.Invoke();
  // The original's Inner stays at 0 pings. Outside lies beyond the cloned subtree, so the copy's
  // binding still reaches the shared object.
  EXPECT_EQ(inner->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(Child(*original, "Inner")->GetComponent<Probe>()->pings, 0);
  EXPECT_EQ(outside->GetComponent<Probe>()->pings, 1);
}

TEST_F(InstantiateTest, ClonePoseWithoutAndWithAParent) {
  engine::GameObject* inner = scene_->Find("/Original/Inner");
  engine::GameObject* parent = scene_->Find("/Parent");
  // At the root: where the original is in the world.
  engine::GameObject* loose = engine::Instantiate(*inner);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->parent(), nullptr);
  // Inner is 2 ahead of Original, which stands at (1,0,0) facing +X, so both it and the loose copy
  // are at (3,0,0). Keeping the local pose would have put the copy at (0,0,2).
  ExpectNear(loose->transform().position(), inner->transform().position());
  ExpectNear(loose->transform().forward(), inner->transform().forward());
  // Under a parent: the original's local pose.
  engine::GameObject* held = engine::Instantiate(*inner, parent);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->parent(), parent);
  // Here the local pose is kept instead, so the copy moves in the world: 2 ahead of Parent, at
  // (12,0,0).
  ExpectNear(held->transform().localPosition(), {0, 0, 2});
  EXPECT_EQ(held->name(), "Inner(Clone)");
}

TEST_F(InstantiateTest, CloneInsideItsOwnSubtreeCopiesTheOriginalOnce) {
  engine::GameObject* original = scene_->Find("/Original");
  engine::GameObject* inner = scene_->Find("/Original/Inner");
  // The copy is placed under Inner, which is itself part of what is being copied. If the children
  // were read after the copy was attached, the copy would contain itself. The checks below expect
  // the two original children and an empty Inner.
  engine::GameObject* copy = engine::Instantiate(*original, inner);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), inner);
  ASSERT_EQ(copy->children().size(), 2u);
  EXPECT_EQ(copy->children()[0]->name(), "Inner");
  EXPECT_TRUE(copy->children()[0]->children().empty());
  EXPECT_EQ(copy->children()[1]->name(), "Off");
  EXPECT_EQ(copy->GetComponent<Probe>()->other.get(), copy->children()[0].get());
}

// A clone takes over the original's own active flag, and Awake is held back until the copy is
// first activated. SetActive(true) then runs it at once, without a Step.
TEST_F(InstantiateTest, InactiveOriginalGivesAnInactiveCopy) {
  engine::GameObject* off = scene_->Find("/Original/Off");
  engine::GameObject* copy = engine::Instantiate(*off);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->GetComponent<Probe>()->awakes, 0);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<Probe>()->awakes, 1);
}

}  // namespace
