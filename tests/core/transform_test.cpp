// Poses through a parent chain with rotation and scale, worked by hand.
// Conventions: Y up, +Z forward, +X right; a yaw of +90 takes forward to right and right to back.
//
// The chain: P at (10,0,0), yaw 90, scale 2; its child C at local (0,0,1), yaw 90, scale (1,3,1);
// C's child G at local (0,0,1). So C sits at (12,0,0) facing back (yaw 180), and G at (12,0,-2).
#include "engine/core/transform.h"

#include "core/core_test_support.h"
#include "engine/math/rotation.h"

namespace haulway_test {
namespace {

using engine::Euler;
using engine::GameObject;
using engine::Transform;

class TransformTest : public CoreTest {
 protected:
  TransformTest() {
    p = scene.CreateObject("P");
    c = scene.CreateObject("C", p);
    g = scene.CreateObject("G", c);
    P().SetLocalPosition({10, 0, 0});
    P().SetLocalRotation(Euler(0, 90, 0));
    P().SetLocalScale({2, 2, 2});
    C().SetLocalPosition({0, 0, 1});
    C().SetLocalRotation(Euler(0, 90, 0));
    C().SetLocalScale({1, 3, 1});
    G().SetLocalPosition({0, 0, 1});
  }
  Transform& P() { return p->transform(); }
  Transform& C() { return c->transform(); }
  Transform& G() { return g->transform(); }
  Transform& Of(char which) { return which == 'P' ? P() : which == 'C' ? C() : G(); }

  GameObject* p = nullptr;
  GameObject* c = nullptr;
  GameObject* g = nullptr;
};

TEST_F(TransformTest, WorldPoseThroughTheChain) {
  EXPECT_TRUE(Near(Euler(0, 90, 0) * engine::kForward, engine::kRight));
  EXPECT_TRUE(Near(P().position(), {10, 0, 0}));
  EXPECT_TRUE(Near(P().forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(P().right(), {0, 0, -1}));
  EXPECT_TRUE(Near(P().up(), {0, 1, 0}));
  EXPECT_TRUE(Near(C().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(C().forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(C().right(), {-1, 0, 0}));
  EXPECT_TRUE(Near(C().eulerAngles(), {0, 180, 0}));
  EXPECT_TRUE(Near(C().lossyScale(), {2, 6, 2}));
  EXPECT_TRUE(Near(G().position(), {12, 0, -2}));
  EXPECT_TRUE(Near(G().lossyScale(), {2, 6, 2}));
  EXPECT_TRUE(Near(C().TransformDirection({0, 0, 1}), {0, 0, -1}));
  EXPECT_TRUE(Near(C().TransformVector({0, 1, 0}), {0, 6, 0}));
  EXPECT_TRUE(Near(C().InverseTransformVector({0, 6, 0}), {0, 1, 0}));
  EXPECT_EQ(&G().root(), &P());
  EXPECT_TRUE(G().IsChildOf(P()));
  EXPECT_FALSE(P().IsChildOf(G()));
}

struct PointCase {
  char object;
  glm::vec3 local;
  glm::vec3 world;
};

TEST_F(TransformTest, TransformPointBothWays) {
  const PointCase cases[] = {
      {'P', {0, 0, 1}, {12, 0, 0}},  {'P', {1, 0, 0}, {10, 0, -2}}, {'P', {0, 1, 0}, {10, 2, 0}},
      {'C', {0, 0, 0}, {12, 0, 0}},  {'C', {0, 1, 0}, {12, 6, 0}},  {'C', {1, 0, 0}, {10, 0, 0}},
      {'C', {0, 0, 1}, {12, 0, -2}}, {'G', {0, 0, 0}, {12, 0, -2}}, {'G', {1, 2, 3}, {10, 12, -8}},
  };
  for (const PointCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.object << " " << glm::to_string(k.local));
    EXPECT_TRUE(Near(Of(k.object).TransformPoint(k.local), k.world));
    EXPECT_TRUE(Near(Of(k.object).InverseTransformPoint(k.world), k.local));
    EXPECT_TRUE(Near(Of(k.object).InverseTransformPoint(Of(k.object).TransformPoint(k.local)), k.local));
  }
}

TEST_F(TransformTest, WorldSettersUnderARotatedParent) {
  C().SetPosition({10, 0, -2});
  EXPECT_TRUE(Near(C().localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(C().position(), {10, 0, -2}));
  C().SetRotation(glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(Near(C().forward(), {0, 0, 1}));
  EXPECT_TRUE(Near(C().localEulerAngles(), {0, 270, 0}));
  // G follows its parent's new pose: (10,0,-2) plus the world scale (2,6,2) times (0,0,1).
  EXPECT_TRUE(Near(G().position(), {10, 0, 0}));
  G().SetPositionAndRotation({0, 5, 0}, Euler(0, 90, 0));
  EXPECT_TRUE(Near(G().position(), {0, 5, 0}));
  EXPECT_TRUE(Near(G().forward(), {1, 0, 0}));
}

// C faces back with its right pointing left; a pitch of +90 about its own right tilts its
// forward down, the same pitch about the world's right tilts it up.
TEST_F(TransformTest, RotateInLocalOrWorldSpace) {
  C().Rotate({90, 0, 0}, false);
  EXPECT_TRUE(Near(C().forward(), {0, -1, 0}));
  C().SetLocalRotation(Euler(0, 90, 0));
  C().Rotate({90, 0, 0}, true);
  EXPECT_TRUE(Near(C().forward(), {0, 1, 0}));
  EXPECT_TRUE(Near(C().position(), {12, 0, 0}));
}

// Cached world poses follow every change above them, even after they were read.
TEST_F(TransformTest, CachedPosesFollowAncestors) {
  EXPECT_TRUE(Near(G().position(), {12, 0, -2}));
  P().SetLocalPosition({0, 0, 0});
  EXPECT_TRUE(Near(G().position(), {2, 0, -2}));
  P().SetLocalRotation(glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(Near(C().position(), {0, 0, 2}));
  EXPECT_TRUE(Near(G().position(), {2, 0, 2}));
  C().SetLocalScale({1, 1, 1});
  EXPECT_TRUE(Near(G().lossyScale(), {2, 2, 2}));
  P().Translate({0, 1, 0}, true);
  EXPECT_TRUE(Near(G().position(), {2, 1, 2}));
}

struct ParentCase {
  const char* name;
  bool moveChain;  // true: C leaves P for the root; false: a root W at (12,0,0) goes under P
  bool worldPositionStays;
  glm::vec3 localPosition;
  glm::vec3 position;
  glm::vec3 forward;
  glm::vec3 lossyScale;
  glm::vec3 grandchild;  // G's world position (moveChain only)
};

void PrintTo(const ParentCase& c, std::ostream* os) { *os << c.name; }

const ParentCase kParentCases[] = {
    {"IntoRotatedParentKeepingWorld", false, true, {0, 0, 1}, {12, 0, 0}, {0, 0, 1}, {1, 1, 1}, {}},
    {"IntoRotatedParentKeepingLocal", false, false, {12, 0, 0}, {10, 0, -24}, {1, 0, 0}, {2, 2, 2}, {}},
    {"OutToRootKeepingWorld", true, true, {12, 0, 0}, {12, 0, 0}, {0, 0, -1}, {2, 6, 2}, {12, 0, -2}},
    {"OutToRootKeepingLocal", true, false, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 3, 1}, {1, 0, 1}},
};

class SetParentTable : public TransformTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(SetParentTable, Reparents) {
  const ParentCase& k = GetParam();
  Transform* moved;
  if (k.moveChain) {
    moved = &C();
    moved->SetParent(nullptr, k.worldPositionStays);
    EXPECT_EQ(scene.roots().back().get(), c);
  } else {
    GameObject* w = scene.CreateObject("W");
    w->transform().SetPosition({12, 0, 0});
    EXPECT_TRUE(Near(w->transform().position(), {12, 0, 0}));  // read before the move: cached
    moved = &w->transform();
    moved->SetParent(&P(), k.worldPositionStays);
    EXPECT_EQ(moved->parent(), &P());
    EXPECT_EQ(P().Find("W"), moved);
  }
  EXPECT_TRUE(Near(moved->localPosition(), k.localPosition));
  EXPECT_TRUE(Near(moved->position(), k.position));
  EXPECT_TRUE(Near(moved->forward(), k.forward));
  EXPECT_TRUE(Near(moved->lossyScale(), k.lossyScale));
  if (k.moveChain) {
    EXPECT_TRUE(Near(G().position(), k.grandchild));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetParentTable, ::testing::ValuesIn(kParentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, NoParentingUnderOwnDescendant) {
  C().SetParent(&G());
  EXPECT_EQ(C().parent(), &P());
  EXPECT_EQ(G().parent(), &C());
  EXPECT_NE(engine::Log::Joined().find("descendant"), std::string::npos);
}

TEST_F(TransformTest, FindWalksRelativePaths) {
  g->SetActive(false);  // inactive children are found too
  EXPECT_EQ(P().Find("C"), &C());
  EXPECT_EQ(P().Find("C/G"), &G());
  EXPECT_EQ(P().Find("G"), nullptr);  // not a direct child
  EXPECT_EQ(P().Find("C/X"), nullptr);
  EXPECT_EQ(C().Find("G"), &G());
  EXPECT_EQ(P().childCount(), 1u);
  EXPECT_EQ(&P().GetChild(0), &C());
}

TEST_F(TransformTest, LookAtAimsForwardInWorldSpace) {
  struct Aim {
    glm::vec3 target;
    glm::vec3 forward;
    glm::vec3 up;
  };
  const float h = 0.70710678f;
  const Aim aims[] = {
      {{12, 0, 5}, {0, 0, 1}, {0, 1, 0}},
      {{20, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{2, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      {{12, 5, 5}, {0, h, h}, {0, h, -h}},
  };
  for (const Aim& a : aims) {
    SCOPED_TRACE(glm::to_string(a.target));
    C().LookAt(a.target);  // C sits at (12,0,0) under the rotated P
    EXPECT_TRUE(Near(C().position(), {12, 0, 0}));
    EXPECT_TRUE(Near(C().forward(), a.forward));
    EXPECT_TRUE(Near(C().up(), a.up));
  }
}

}  // namespace
}  // namespace haulway_test
