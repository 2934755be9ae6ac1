// Handles that read null once their target is gone, and the runtime's lookups by name, path,
// tag and type.
#include "core/core_test_support.h"

namespace haulway_test {
namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

class Marker : public Component {};

TEST_F(CoreTest, RefFollowsItsTarget) {
  const Ref<GameObject> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_TRUE(none == nullptr);

  GameObject* a = Make("A");
  GameObject* b = Make("B");
  const Ref<GameObject> ra(a), ra2(a), rb(b);
  EXPECT_TRUE(ra);
  EXPECT_EQ(ra->name(), "A");
  EXPECT_EQ(&*ra, a);
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == a);
  EXPECT_FALSE(ra == nullptr);
  EXPECT_FALSE(ra == none);

  Rec* rec = a->GetComponent<Rec>();
  const Ref<Rec> rr(rec);
  const Ref<Component> rc = rr;  // from a handle to a derived type
  EXPECT_EQ(rc.get(), static_cast<Component*>(rec));
  EXPECT_TRUE(rc == Ref<Component>(rec));

  rt.Destroy(a);
  EXPECT_TRUE(ra) << "still there until the end of the frame";
  rt.Step(0.02);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rr);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(ra == nullptr);
  EXPECT_TRUE(ra == none);  // like the pointer it stands for
  EXPECT_TRUE(rb);

  // New objects may take the freed slots; the old handles must not come back to life.
  std::vector<Ref<GameObject>> fresh;
  for (int i = 0; i < 8; ++i) fresh.emplace_back(Make("N" + std::to_string(i)));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rr);
  for (const auto& f : fresh) EXPECT_FALSE(f == ra);
  const Ref<Component> fromDead = Ref<Rec>(rr);
  EXPECT_FALSE(fromDead);
}

TEST_F(CoreTest, RefToARemovedComponent) {
  GameObject* a = Make("A");
  Marker* m = a->AddComponent<Marker>();
  const Ref<Marker> rm(m);
  rt.Destroy(m);
  EXPECT_TRUE(m->destroyed());
  EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
  EXPECT_TRUE(rm);
  rt.Step(0.02);
  EXPECT_FALSE(rm);
  EXPECT_EQ(a->components().size(), 1u);
  EXPECT_EQ(a->GetComponent<Rec>()->gameObject().name(), "A");

  GameObject* b = Make("B");
  const Ref<GameObject> rb(b);
  rt.DestroyImmediate(b);
  EXPECT_FALSE(rb);  // at once
}

// A:  A/B (tag Player, Marker)
// Hidden (inactive, tag Player):  Hidden/C (Marker, active itself)
// Dead (destroyed, not yet freed, Marker);  Kept (in the persistent scene, Marker)
class LookupTest : public CoreTest {
 protected:
  LookupTest() {
    a = scene.CreateObject("A");
    b = scene.CreateObject("B", a);
    b->SetTag("Player");
    b->AddComponent<Marker>();
    hidden = scene.CreateObject("Hidden");
    hidden->SetTag("Player");
    c = scene.CreateObject("C", hidden);
    c->AddComponent<Marker>();
    hidden->SetActive(false);
    dead = scene.CreateObject("Dead");
    dead->AddComponent<Marker>();
    dead->SetTag("Player");
    rt.Destroy(dead);
    kept = scene.CreateObject("Kept");
    kept->AddComponent<Marker>();
    rt.DontDestroyOnLoad(kept);
  }
  GameObject* Named(const char* name) {
    const std::string n = name ? name : "";
    for (GameObject* o : {a, b, hidden, c, dead, kept})
      if (o->name() == n) return o;
    return nullptr;
  }
  GameObject *a = nullptr, *b = nullptr, *hidden = nullptr, *c = nullptr, *dead = nullptr, *kept = nullptr;
};

TEST_F(LookupTest, FindByNameAndPath) {
  struct Row {
    const char* query;
    bool includeInactive;
    const char* found;  // null: nothing
  };
  const Row rows[] = {
      {"A", false, "A"},
      {"B", false, "B"},
      {"/A/B", false, "B"},
      {"A/B", false, "B"},
      {"Hidden", false, nullptr},
      {"Hidden", true, "Hidden"},
      {"C", false, nullptr},
      {"C", true, "C"},
      {"/Hidden/C", false, nullptr},
      {"/Hidden/C", true, "C"},
      {"Dead", true, nullptr},
      {"/Dead", true, nullptr},
      {"Kept", false, "Kept"},
      {"/Kept", false, "Kept"},
      {"Missing", true, nullptr},
      {"/A/Missing", true, nullptr},
      {"/B", true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.query << (r.includeInactive ? " (with inactive)" : ""));
    EXPECT_EQ(rt.Find(r.query, r.includeInactive), Named(r.found));
  }
  EXPECT_EQ(scene.Find("Hidden/C"), c);  // the scene's own walk includes inactive objects
}

TEST_F(LookupTest, FindByTagAndType) {
  EXPECT_EQ(rt.FindWithTag("Player"), b);
  EXPECT_EQ(rt.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{b});
  EXPECT_EQ(rt.FindWithTag("Enemy"), nullptr);

  EXPECT_EQ(rt.FindAnyOfType<Marker>(), b->GetComponent<Marker>());
  EXPECT_EQ(rt.FindObjectsOfType<Marker>().size(), 2u);      // B, Kept
  EXPECT_EQ(rt.FindObjectsOfType<Marker>(true).size(), 3u);  // and C; never Dead

  b->SetActive(false);
  EXPECT_EQ(rt.FindWithTag("Player"), nullptr);
  EXPECT_EQ(rt.FindAnyOfType<Marker>(), kept->GetComponent<Marker>());
  EXPECT_EQ(rt.FindAnyOfType<Marker>(true), b->GetComponent<Marker>());

  EXPECT_EQ(a->GetComponentInChildren<Marker>(true), b->GetComponent<Marker>());
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);  // B is inactive now
  EXPECT_EQ(c->GetComponentInParent<Marker>(), c->GetComponent<Marker>());
  EXPECT_EQ(hidden->GetComponentsInChildren<Marker>(true).size(), 1u);
}

}  // namespace
}  // namespace haulway_test
