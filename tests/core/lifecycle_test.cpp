// Hook order of components through creation, activation, enabling, destruction and execution
// order. Each case scripts a few frames (each frame is one fixed step) and lists the hooks seen.
#include <sstream>

#include "core/core_test_support.h"

namespace haulway_test {
namespace {

using engine::GameObject;
using Early = Recorder<1>;  // its type runs before the others (order -10)

class LifecycleTest;

struct LifecycleCase {
  const char* name;
  void (*script)(LifecycleTest& t);
  const char* expected;  // journal lines separated by spaces; "#N" opens frame N
};

void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleTest : public RuntimeTest<::testing::TestWithParam<LifecycleCase>> {
 public:
  using RuntimeTest::Frame;
  using RuntimeTest::Make;
  using RuntimeTest::rt;
  using RuntimeTest::scene;
};

Rec* R(GameObject* o) { return o->GetComponent<Rec>(); }

std::vector<std::string> Split(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

const LifecycleCase kCases[] = {
    {"AwakeAndEnableAtOnceStartNextFrame",
     [](LifecycleTest& t) {
       t.Make("A");
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable "
     "#1 A.Start A.FixedUpdate A.Update A.LateUpdate "
     "#2 A.FixedUpdate A.Update A.LateUpdate"},

    {"CreatedDuringFrameStartsNextFrame",
     [](LifecycleTest& t) {
       t.Make("A");
       Journal::On("A.Start", [&t] { t.Make("B"); });
       Journal::On("A.FixedUpdate", [&t] { t.Make("C"); });
       Journal::On("A.Update", [&t] { t.Make("D"); });
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable "
     "#1 A.Start B.Awake B.OnEnable A.FixedUpdate C.Awake C.OnEnable A.Update D.Awake D.OnEnable A.LateUpdate "
     "#2 B.Start C.Start D.Start A.FixedUpdate B.FixedUpdate C.FixedUpdate D.FixedUpdate "
     "A.Update B.Update C.Update D.Update A.LateUpdate B.LateUpdate C.LateUpdate D.LateUpdate"},

    {"InactiveObjectWakesWhenActivatedAndOnlyOnce",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A", nullptr, false);
       t.Frame();
       a->SetActive(true);
       t.Frame();
       a->SetActive(false);
       t.Frame();
       a->SetActive(true);
       t.Frame();
     },
     "#1 A.Awake A.OnEnable "
     "#2 A.Start A.FixedUpdate A.Update A.LateUpdate A.OnDisable "
     "#3 A.OnEnable "
     "#4 A.FixedUpdate A.Update A.LateUpdate"},

    {"ParentDeactivationReachesLiveSubtreeOnly",
     [](LifecycleTest& t) {
       GameObject* p = t.Make("P");
       GameObject* c = t.Make("C", p);
       GameObject* g = t.Make("G", c, false);
       t.Frame();
       p->SetActive(false);
       t.Frame();
       p->SetActive(true);
       t.Frame();
       g->SetActive(true);
     },
     "P.Awake P.OnEnable C.Awake C.OnEnable "
     "#1 P.Start C.Start P.FixedUpdate C.FixedUpdate P.Update C.Update P.LateUpdate C.LateUpdate "
     "P.OnDisable C.OnDisable "
     "#2 P.OnEnable C.OnEnable "
     "#3 P.FixedUpdate C.FixedUpdate P.Update C.Update P.LateUpdate C.LateUpdate "
     "G.Awake G.OnEnable"},

    {"ChildCreatedUnderInactiveParent",
     [](LifecycleTest& t) {
       GameObject* p = t.scene.CreateObject("P");
       p->SetActive(false);
       t.Make("C", p);
       t.Frame();
       p->SetActive(true);
       t.Frame();
     },
     "#1 C.Awake C.OnEnable #2 C.Start C.FixedUpdate C.Update C.LateUpdate"},

    {"DisabledComponentGetsNoUpdates",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       t.Make("B");
       t.Frame();
       R(a)->SetEnabled(false);
       EXPECT_FALSE(R(a)->isActiveAndEnabled());
       t.Frame();
       R(a)->SetEnabled(true);
       t.Frame();
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable "
     "#1 A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate A.OnDisable "
     "#2 B.FixedUpdate B.Update B.LateUpdate A.OnEnable "
     "#3 A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate"},

    {"DisabledInAwakeStartsOnceEnabled",
     [](LifecycleTest& t) {
       Journal::On("A.Awake", [&t] { R(t.rt.Find("A"))->SetEnabled(false); });
       GameObject* a = t.Make("A");
       t.Frame();
       R(a)->SetEnabled(true);
       t.Frame();
       R(a)->SetEnabled(false);
       R(a)->SetEnabled(true);
       t.Frame();
     },
     "A.Awake #1 A.OnEnable "
     "#2 A.Start A.FixedUpdate A.Update A.LateUpdate A.OnDisable A.OnEnable "
     "#3 A.FixedUpdate A.Update A.LateUpdate"},

    {"DestroyAnotherDuringUpdate",
     [](LifecycleTest& t) {
       t.Make("A");
       GameObject* b = t.Make("B");
       t.Make("C");
       engine::Ref<GameObject> ref(b);
       Journal::On("A.Update", [&t, b] {
         t.rt.Destroy(b);
         EXPECT_TRUE(b->destroyed());
         EXPECT_EQ(b->GetComponent<Rec>(), nullptr);
         EXPECT_EQ(t.rt.Find("B"), nullptr);
       });
       t.Frame();
       EXPECT_FALSE(ref);
       t.Frame();
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable C.Awake C.OnEnable "
     "#1 A.Start B.Start C.Start A.FixedUpdate B.FixedUpdate C.FixedUpdate A.Update C.Update "
     "A.LateUpdate C.LateUpdate B.OnDisable B.OnDestroy "
     "#2 A.FixedUpdate C.FixedUpdate A.Update C.Update A.LateUpdate C.LateUpdate"},

    {"DestroyImmediateDuringUpdateAndLateUpdate",
     [](LifecycleTest& t) {
       t.Make("A");
       GameObject* b = t.Make("B");
       GameObject* c = t.Make("C");
       Journal::On("A.Update", [&t, b] { t.rt.DestroyImmediate(b); });
       Journal::On("A.LateUpdate", [&t, c] { t.rt.DestroyImmediate(c); });
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable C.Awake C.OnEnable "
     "#1 A.Start B.Start C.Start A.FixedUpdate B.FixedUpdate C.FixedUpdate "
     "A.Update B.OnDisable B.OnDestroy C.Update A.LateUpdate C.OnDisable C.OnDestroy "
     "#2 A.FixedUpdate A.Update A.LateUpdate"},

    {"DestroyImmediateDuringStart",
     [](LifecycleTest& t) {
       t.Make("A");
       GameObject* b = t.Make("B");
       Journal::On("A.Start", [&t, b] { t.rt.DestroyImmediate(b); });
       t.Frame();
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable "
     "#1 A.Start B.OnDisable B.OnDestroy A.FixedUpdate A.Update A.LateUpdate"},

    {"DestroySelfInUpdate",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       t.Make("B");
       Journal::On("A.Update", [&t, a] { t.rt.Destroy(a); });
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable "
     "#1 A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update B.LateUpdate A.OnDisable A.OnDestroy "
     "#2 B.FixedUpdate B.Update B.LateUpdate"},

    {"DestroyTakesTheSubtree",
     [](LifecycleTest& t) {
       GameObject* p = t.Make("P");
       GameObject* c = t.Make("C", p);
       t.Frame();
       t.rt.Destroy(p);
       EXPECT_TRUE(c->destroyed());
       t.Frame();
     },
     "P.Awake P.OnEnable C.Awake C.OnEnable "
     "#1 P.Start C.Start P.FixedUpdate C.FixedUpdate P.Update C.Update P.LateUpdate C.LateUpdate "
     "#2 P.OnDisable P.OnDestroy C.OnDisable C.OnDestroy"},

    {"DestroyComponentOnly",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       t.Make("B");
       t.rt.Destroy(R(a));
       EXPECT_EQ(R(a), nullptr);
       t.Frame();
       EXPECT_EQ(t.rt.Find("A"), a);
       EXPECT_TRUE(a->components().empty());
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable "
     "#1 B.Start B.FixedUpdate B.Update B.LateUpdate A.OnDisable A.OnDestroy"},

    {"RemovedComponentTakesItsObjectInOnDestroy",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       t.Make("B", a);
       engine::Ref<GameObject> ref(a);
       Journal::On("A.OnDestroy", [&t, a] { t.rt.DestroyImmediate(a); });
       t.rt.Destroy(R(a));
       t.Frame();
       EXPECT_FALSE(ref);
     },
     "A.Awake A.OnEnable B.Awake B.OnEnable "
     "#1 B.Start B.FixedUpdate B.Update B.LateUpdate A.OnDisable A.OnDestroy B.OnDisable B.OnDestroy"},

    {"ReparentingChangesActivity",
     [](LifecycleTest& t) {
       GameObject* q = t.Make("Q", nullptr, false);
       GameObject* c = t.Make("C");
       c->transform().SetParent(&q->transform());
       EXPECT_FALSE(c->activeInHierarchy());
       t.Frame();
       c->transform().SetParent(nullptr);
       t.Frame();
     },
     "C.Awake C.OnEnable C.OnDisable #1 C.OnEnable #2 C.Start C.FixedUpdate C.Update C.LateUpdate"},

    {"DestroyDisabledAndNeverWoken",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       R(a)->SetEnabled(false);
       GameObject* b = t.Make("B", nullptr, false);
       t.rt.Destroy(a);
       t.rt.Destroy(b);
       t.Frame();
     },
     "A.Awake A.OnEnable A.OnDisable #1 A.OnDestroy"},

    {"CreateObjectInOnDestroy",
     [](LifecycleTest& t) {
       GameObject* a = t.Make("A");
       Journal::On("A.OnDestroy", [&t] { t.Make("N"); });
       t.rt.Destroy(a);
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable "
     "#1 A.OnDisable A.OnDestroy N.Awake N.OnEnable "
     "#2 N.Start N.FixedUpdate N.Update N.LateUpdate"},

    {"ActivateAndDeactivateDuringUpdate",
     [](LifecycleTest& t) {
       t.Make("A");
       GameObject* b = t.Make("B", nullptr, false);
       GameObject* c = t.Make("C");
       Journal::On("A.Update", [b, c] {
         b->SetActive(true);
         c->SetActive(false);
       });
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable C.Awake C.OnEnable "
     "#1 A.Start C.Start A.FixedUpdate C.FixedUpdate A.Update B.Awake B.OnEnable C.OnDisable A.LateUpdate "
     "#2 B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate"},

    {"TypeOrderThenCreationOrder",
     [](LifecycleTest& t) {
       engine::TypeOf<Early>().order = -10;
       t.Make("A");
       t.Make<Early>("E");
       t.Make("B");
       Journal::On("A.Update", [&t] { t.Make<Early>("D"); });
       t.Frame();
       t.Frame();
     },
     "A.Awake A.OnEnable E.Awake E.OnEnable B.Awake B.OnEnable "
     "#1 E.Start A.Start B.Start E.FixedUpdate A.FixedUpdate B.FixedUpdate "
     "E.Update A.Update D.Awake D.OnEnable B.Update E.LateUpdate A.LateUpdate B.LateUpdate "
     "#2 D.Start E.FixedUpdate D.FixedUpdate A.FixedUpdate B.FixedUpdate "
     "E.Update D.Update A.Update B.Update E.LateUpdate D.LateUpdate A.LateUpdate B.LateUpdate"},
};

TEST_P(LifecycleTest, HooksArriveInOrder) {
  GetParam().script(*this);
  EXPECT_EQ(Journal::Lines(), Split(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every hook of a destroyed subtree has run before the memory goes, and nothing reaches it after.
TEST_F(CoreTest, FreedObjectsLeaveNoHandlesBehind) {
  GameObject* p = Make("P");
  GameObject* c = Make("C", p);
  engine::Ref<GameObject> parent(p), child(c);
  engine::Ref<engine::Component> component(R(c));
  const uint32_t before = engine::Object::LiveCount();
  rt.Destroy(p);
  EXPECT_TRUE(parent && child && component);  // still there until the frame ends
  rt.Step(0.02);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(component);
  EXPECT_EQ(engine::Object::LiveCount(), before - 4);  // two objects, two components
}

}  // namespace
}  // namespace haulway_test
