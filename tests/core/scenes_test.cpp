// Scene loads through a scripted scene source: when they take effect, what survives them, how an
// asynchronous load reports progress, and what a failed build leaves behind.
#include <algorithm>

#include "core/core_test_support.h"
#include "engine/core/preload.h"

namespace haulway_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Scene;

const std::string kBrokenError = "broken.scene.json: /Doomed: unknown field \"speed\"";

// One slice of work per Step(); fails at the end when told to.
class ScriptedBuild : public engine::SceneBuild {
 public:
  using Slice = std::function<void(Scene&)>;
  ScriptedBuild(Scene& target, std::vector<Slice> slices, std::string failure)
      : target_(target), slices_(std::move(slices)), failure_(std::move(failure)) {}
  bool Step() override {
    if (next_ < slices_.size()) slices_[next_++](target_);
    if (next_ < slices_.size()) return false;
    error_ = failure_;
    return true;
  }
  float Progress() const override { return static_cast<float>(next_) / static_cast<float>(slices_.size()); }
  const std::string& Error() const override { return error_; }

 private:
  Scene& target_;
  std::vector<Slice> slices_;
  std::string failure_;
  std::string error_;
  std::size_t next_ = 0;
};

// Work that takes `slices` preload calls; each call and the Awake go into the journal.
class Prepared : public engine::Component, public engine::Preloaded {
 public:
  int slices = 3, calls = 0;
  bool Preload() override {
    Journal::Add(gameObject().name() + ".Preload");
    return ++calls >= slices;
  }
  void Awake() override { Journal::Add(gameObject().name() + ".Awake"); }
};

// "next": Root, then Late, then a last slice with nothing in it. "broken": Doomed, then failure.
// "prepared": in one slice, Prep with preload work, and the same under an inactive Hidden.
class ScriptedSource : public engine::SceneSource {
 public:
  const std::vector<std::string>& BuildOrder() const override { return order_; }
  std::unique_ptr<engine::SceneBuild> Begin(const std::string& name, Scene& target) override {
    const auto make = [](const char* object) {
      return [object](Scene& s) { s.CreateObject(object)->AddComponent<Rec>(); };
    };
    if (name == "prepared")
      return std::make_unique<ScriptedBuild>(target, std::vector<ScriptedBuild::Slice>{[](Scene& s) {
                                               s.CreateObject("Prep")->AddComponent<Prepared>();
                                               GameObject* hidden = s.CreateObject("Hidden");
                                               hidden->SetActive(false);
                                               s.CreateObject("Inside", hidden)->AddComponent<Prepared>();
                                             }},
                                             "");
    if (name == "next")
      return std::make_unique<ScriptedBuild>(
          target, std::vector<ScriptedBuild::Slice>{make("Root"), make("Late"), [](Scene&) {}}, "");
    return std::make_unique<ScriptedBuild>(target, std::vector<ScriptedBuild::Slice>{make("Doomed"), [](Scene&) {}},
                                           kBrokenError);
  }

 private:
  std::vector<std::string> order_{"next", "broken", "prepared"};
};

class SceneTest : public CoreTest {
 protected:
  SceneTest() {
    rt.scenes().SetSource(std::make_unique<ScriptedSource>());
    old = Make("Old");
    keeper = Make("Keeper");
    keeperChild = Make("KeeperChild", keeper);
    keeperRec = keeper->GetComponent<Rec>();
    rt.DontDestroyOnLoad(keeperChild);  // takes its root along
    oldRef = old;
    Journal::On("Root.Awake", [this] { rootAwakeSawLate = rt.Find("Late") != nullptr; });
  }
  void ExpectLoaded() {
    ASSERT_NE(rt.scenes().active(), nullptr);
    EXPECT_EQ(rt.scenes().active()->name(), "next");
    EXPECT_EQ(rt.scenes().active()->buildIndex(), 0);
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(rootAwakeSawLate);
    EXPECT_NE(rt.Find("Root"), nullptr);
    // The survivors are untouched: same component, still live, never disabled.
    EXPECT_EQ(rt.Find("Keeper"), keeper);
    EXPECT_EQ(rt.Find("/Keeper/KeeperChild"), keeperChild);
    EXPECT_EQ(&keeperChild->scene(), &rt.scenes().persistent());
    EXPECT_EQ(keeper->GetComponent<Rec>(), keeperRec);
    EXPECT_TRUE(keeperRec->isActiveAndEnabled());
    EXPECT_FALSE(Journal::Saw("Keeper.OnDisable"));
    EXPECT_FALSE(Journal::Saw("KeeperChild.OnDisable"));
  }

  GameObject* old = nullptr;
  GameObject* keeper = nullptr;
  GameObject* keeperChild = nullptr;
  Rec* keeperRec = nullptr;
  Ref<GameObject> oldRef;
  bool rootAwakeSawLate = false;
};

engine::Routine CountFrames(int* n) {
  while (true) {
    ++*n;
    co_await engine::NextFrame();
  }
}

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrame) {
  int keeperFrames = 0, oldFrames = 0;
  keeperRec->StartCoroutine(CountFrames(&keeperFrames));
  old->GetComponent<Rec>()->StartCoroutine(CountFrames(&oldFrames));
  Frame();
  Journal::On("Old.Update", [this] { rt.scenes().LoadScene("next"); });
  Frame();
  Frame();
  const auto& lines = Journal::Lines();
  const std::vector<std::string> seen(std::find(lines.begin(), lines.end(), "#2"), lines.end());
  const std::vector<std::string> expected = {
      "#2", "Old.FixedUpdate", "Keeper.FixedUpdate", "KeeperChild.FixedUpdate", "Old.Update", "Keeper.Update",
      "KeeperChild.Update", "Old.LateUpdate", "Keeper.LateUpdate", "KeeperChild.LateUpdate", "Old.OnDisable",
      "Old.OnDestroy",
      // the whole scene exists before the first Awake
      "Root.Awake", "Root.OnEnable", "Late.Awake", "Late.OnEnable", "#3", "Root.Start", "Late.Start",
      "Keeper.FixedUpdate", "KeeperChild.FixedUpdate", "Root.FixedUpdate", "Late.FixedUpdate", "Keeper.Update",
      "KeeperChild.Update", "Root.Update", "Late.Update", "Keeper.LateUpdate", "KeeperChild.LateUpdate",
      "Root.LateUpdate", "Late.LateUpdate"};
  EXPECT_EQ(seen, expected);
  ExpectLoaded();
  EXPECT_EQ(keeperFrames, 4);  // its routine runs on through the load
  EXPECT_EQ(oldFrames, 3);
}

struct AsyncCase {
  const char* name;
  int holdFrames;               // frames with allowSceneActivation false
  std::vector<float> progress;  // after each frame; the last one is done
};

void PrintTo(const AsyncCase& c, std::ostream* os) { *os << c.name; }

const AsyncCase kAsyncCases[] = {
    {"Activates", 0, {0.3f, 0.6f, 1.0f}},
    {"HeldAtNinetyPercent", 5, {0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 1.0f}},
};

class AsyncLoad : public SceneTest, public ::testing::WithParamInterface<AsyncCase> {};

TEST_P(AsyncLoad, BuildsOverFramesThenActivates) {
  const AsyncCase& c = GetParam();
  auto op = rt.scenes().LoadSceneAsync("next");
  op->allowSceneActivation = c.holdFrames == 0;
  for (std::size_t f = 0; f < c.progress.size(); ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f + 1);
    if (static_cast<int>(f) == c.holdFrames) op->allowSceneActivation = true;
    const bool last = f + 1 == c.progress.size();
    rt.Step(0.02);
    EXPECT_NEAR(op->progress(), c.progress[f], 1e-5);
    EXPECT_EQ(op->isDone(), last);
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(rt.scenes().active()->name(), last ? "next" : "t");
    EXPECT_EQ(static_cast<bool>(oldRef), !last);  // the old scene runs on while the new one builds
    EXPECT_EQ(Journal::Saw("Root.Awake"), last);
  }
  ExpectLoaded();
  rt.Step(0.02);
  EXPECT_TRUE(Journal::Saw("Late.Start"));
  EXPECT_FALSE(rt.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Cases, AsyncLoad, ::testing::ValuesIn(kAsyncCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Preload work runs before anything in the new scene wakes, only for active objects: all at once
// for a load that takes effect at the end of the frame; for a background load from the frame
// after the build, a slice of the frame each while the old scene runs on.
TEST_F(SceneTest, PreloadWorkIsDoneBeforeTheSceneWakes) {
  rt.scenes().preloadSliceSeconds = 0.0;  // one call a frame
  struct Case {
    bool async;
    int activationFrame;  // frames stepped when the new scene is live
  };
  for (const Case c : {Case{false, 1}, Case{true, 4}}) {
    SCOPED_TRACE(c.async ? "background" : "at once");
    Journal::Reset();
    rt.scenes().LoadScene("next");  // a fresh old scene for each case
    rt.Step(0.02);
    std::shared_ptr<engine::AsyncOperation> op;
    if (c.async)
      op = rt.scenes().LoadSceneAsync("prepared");
    else
      rt.scenes().LoadScene("prepared");
    for (int f = 1; f <= c.activationFrame; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      const std::size_t before = Journal::Lines().size();
      rt.Step(0.02);
      const bool live = f == c.activationFrame;
      EXPECT_EQ(rt.scenes().active()->name(), live ? "prepared" : "next");
      if (op) {
        EXPECT_EQ(op->isDone(), live);
      }
      // The old scene's objects keep running while the work goes on.
      const auto& lines = Journal::Lines();
      if (!live) {
        EXPECT_NE(std::find(lines.begin() + static_cast<long>(before), lines.end(), "Root.Update"), lines.end());
      }
    }
    const auto& lines = Journal::Lines();
    const std::vector<std::string> seen(std::find(lines.begin(), lines.end(), "Prep.Preload"), lines.end());
    std::vector<std::string> mine;
    for (const std::string& l : seen)
      if (l.rfind("Prep.", 0) == 0 || l.rfind("Inside.", 0) == 0) mine.push_back(l);
    EXPECT_EQ(mine, (std::vector<std::string>{"Prep.Preload", "Prep.Preload", "Prep.Preload", "Prep.Awake"}));
    EXPECT_EQ(rt.Find("Prep")->GetComponent<Prepared>()->calls, 3);
  }
}


struct FailCase {
  const char* name;
  const char* scene;
  bool async;
  std::string message;  // part of failure()
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

const FailCase kFailCases[] = {
    {"BrokenBuild", "broken", false, kBrokenError},
    {"BrokenBuildAsync", "broken", true, kBrokenError},
    {"NotInBuildOrder", "nowhere", false, "nowhere"},
    {"NotInBuildOrderAsync", "nowhere", true, "nowhere"},
};

class FailedLoad : public SceneTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedLoad, EndsTheRunAndKeepsTheOldScene) {
  const FailCase& c = GetParam();
  std::shared_ptr<engine::AsyncOperation> op;
  if (c.async)
    op = rt.scenes().LoadSceneAsync(c.scene);
  else
    rt.scenes().LoadScene(c.scene);
  for (int f = 0; f < 4; ++f) rt.Step(0.02);  // further frames must not reach the dropped objects
  EXPECT_TRUE(rt.quitRequested());
  EXPECT_EQ(rt.exitCode(), 3);
  EXPECT_NE(rt.failure().find(c.message), std::string::npos) << rt.failure();
  EXPECT_NE(engine::Log::Joined().find(c.message), std::string::npos);
  EXPECT_EQ(rt.scenes().active()->name(), "t");
  EXPECT_TRUE(oldRef);
  EXPECT_TRUE(old->GetComponent<Rec>()->isActiveAndEnabled());
  EXPECT_FALSE(Journal::Saw("Old.OnDisable"));
  EXPECT_FALSE(Journal::Saw("Doomed.Awake"));
  EXPECT_EQ(rt.Find("Doomed", true), nullptr);
  EXPECT_FALSE(rt.scenes().loading());
  if (op) {
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(op->isDone());  // a waiting loader must not wait forever
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoad, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace haulway_test
