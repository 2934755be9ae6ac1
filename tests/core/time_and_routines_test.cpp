// The frame clock and what runs on it: fixed steps, routines and their waits, delayed calls and
// delayed destruction, against the time scale.
#include <cmath>

#include "core/core_test_support.h"

namespace haulway_test {
namespace {

using engine::GameObject;
using engine::Routine;

// How far the current frame has got, as seen from the Probe: a resumed routine copies it to show
// which part of the frame it woke in.
enum class Phase { FrameStart, AfterUpdate, AfterLateUpdate };
// Shared by all the tests in this file and put back to FrameStart only by PhaseMark, so a runtime
// whose phases are checked must have that subsystem added. Without it, the value left by the last
// LateUpdate would carry over into the next frame.
Phase gPhase = Phase::FrameStart;

// Marks the start of every frame, so a resumption can tell where in the frame it happened.
class PhaseMark : public engine::Subsystem {
 public:
  void BeginFrame(engine::Runtime&) override { gPhase = Phase::FrameStart; }
};

// Counts its callbacks and advances gPhase from them. Anything that resumes between this Update
// and this LateUpdate therefore reads AfterUpdate, and anything later in the frame reads
// AfterLateUpdate.
class Probe : public engine::Component {
 public:
  int fixedSteps = 0;
  int updates = 0;
  // Starts true and can only be cleared, so one bad step anywhere in a run shows at the end, and a
  // paused run with no fixed steps still passes.
  bool fixedClockSeen = true;  // deltaTime() read the fixed step inside every FixedUpdate
  std::function<void(Probe&)> onUpdate;

  void FixedUpdate() override {
    ++fixedSteps;
    const engine::Time& t = runtime().time();
    if (!t.inFixedStep() || t.deltaTime() != t.fixedDeltaTime()) fixedClockSeen = false;
  }
  void Update() override {
    ++updates;
    // Set before onUpdate runs, so the hook and whatever it starts already see the new phase.
    gPhase = Phase::AfterUpdate;
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { gPhase = Phase::AfterLateUpdate; }
};

// The Probe sits on a child object, so tests can act on its component, its own object or its
// parent and compare what each does to routines and delayed calls.
class ClockTest : public CoreTest {
 protected:
  ClockTest() {
    rt.AddSubsystem(std::make_unique<PhaseMark>());
    object = scene.CreateObject("P");
    child = scene.CreateObject("C", object);
    probe = child->AddComponent<Probe>();
  }
  // A quarter second, and the eighth it becomes at half speed, are exact in binary. Four frames
  // add up to exactly 1.0, so a one second wait falls due on frame 4 with no rounding to push it
  // to frame 5.
  void Frames(int n, double seconds = 0.25) {
    for (int i = 0; i < n; ++i) rt.Step(seconds);
  }
  GameObject* object = nullptr;
  GameObject* child = nullptr;
  Probe* probe = nullptr;
};

// ---- the clock ----------------------------------------------------------------------------------

struct ClockCase {
  const char* name;
  float scale;
  double frameSeconds;
  int frames;
  float deltaTime;  // of each frame
  int fixedSteps;   // over all frames
  double gameTime;  // at the end
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of the struct's raw bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

const ClockCase kClockCases[] = {
    {"SixtyHertz", 1.0f, 1.0 / 60, 60, 1.0f / 60, 50, 1.0},
    {"HalfSpeed", 0.5f, 1.0 / 60, 60, 1.0f / 120, 25, 0.5},
    {"Paused", 0.0f, 1.0 / 60, 60, 0.0f, 0, 0.0},
    {"LongFrameIsCapped", 1.0f, 1.0, 1, 1.0f / 3, 16, 1.0 / 3},
    {"FastScaleIsCapped", 4.0f, 0.25, 3, 1.0f / 3, 50, 1.0},
    {"SlowScaleLongFrame", 0.25f, 1.0, 1, 0.25f, 12, 0.25},
};

class ClockTable : public ClockTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTable, DeltaTimeAndFixedSteps) {
  const ClockCase& c = GetParam();
  rt.time().SetTimeScale(c.scale);
  Frames(c.frames, c.frameSeconds);
  const engine::Time& t = rt.time();
  EXPECT_FLOAT_EQ(t.deltaTime(), c.deltaTime);
  // The unscaled delta is neither scaled nor capped: the one second frame still reads 1.0 here
  // while deltaTime() reads 1/3.
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), static_cast<float>(c.frameSeconds));
  EXPECT_EQ(probe->fixedSteps, c.fixedSteps);
  EXPECT_TRUE(probe->fixedClockSeen);
  EXPECT_NEAR(t.time(), c.gameTime, 1e-6);
  EXPECT_NEAR(t.unscaledTime(), c.frameSeconds * c.frames, 1e-9);
  EXPECT_EQ(t.frameCount(), static_cast<uint64_t>(c.frames));
}

// The generator makes the case name part of the test name, so names must be unique within a table
// and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ClockTable, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale is clamped to zero when set, so game time stands still rather than running backwards.
TEST_F(ClockTest, NegativeScaleReadsAsPause) {
  rt.time().SetTimeScale(-2.0f);
  Frames(4);
  EXPECT_EQ(rt.time().timeScale(), 0.0f);
  EXPECT_EQ(rt.time().time(), 0.0);
  EXPECT_EQ(probe->fixedSteps, 0);
  EXPECT_EQ(probe->updates, 4);  // frames still run
}

// ---- where each wait resumes ------------------------------------------------------------------

enum class Wait { GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct Resumed {
  uint64_t frame = 0;  // 0: not resumed
  Phase phase = Phase::FrameStart;
};

// Records the frame and phase only once the wait is over, so a wait that never ends leaves
// out->frame at 0. Both pointers must stay valid until then, as the coroutine keeps the pointers
// and not what they point to.
Routine WaitOnce(Wait kind, Probe* probe, Resumed* out) {
  switch (kind) {
    case Wait::GameSeconds:
      co_await engine::WaitSeconds(1.0);
      break;
    case Wait::RealSeconds:
      co_await engine::WaitRealSeconds(1.0);
      break;
    case Wait::NextFrame:
      co_await engine::NextFrame();
      break;
    case Wait::EndOfFrame:
      co_await engine::EndOfFrame();
      break;
    case Wait::Until:
      // The condition turns true within frame 3, when the Probe's Update raises the count. The
      // routine is expected to resume in that same frame, not one later.
      co_await engine::WaitUntil([probe] { return probe->updates >= 3; });
      break;
  }
  out->frame = probe->runtime().time().frameCount();
  out->phase = gPhase;
}

struct WaitCase {
  const char* name;
  Wait kind;
  int startFrame;        // 0: started by the test before frame 1; else in that frame's Update
  uint64_t resumeAt[3];  // frame at time scale 1, 0.5 and 0 (frames of 0.25 s); 0 for never
  Phase phase;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// Game waits count from the clock at the start. From frame 2's Update at scale 1, that is 0.5 s,
// so one second more is reached at 1.5 s, frame 6. At scale 0.5 the clock reads 0.25 there and
// gains 0.125 a frame, reaching 1.25 at frame 10. Real waits ignore the scale. NextFrame started
// before frame 1 resumes in frame 1, and EndOfFrame started in an Update resumes in that same
// frame.
const WaitCase kWaitCases[] = {
    {"GameSecondsFromTest", Wait::GameSeconds, 0, {4, 8, 0}, Phase::AfterUpdate},
    {"GameSecondsFromUpdate", Wait::GameSeconds, 2, {6, 10, 0}, Phase::AfterUpdate},
    {"RealSecondsFromTest", Wait::RealSeconds, 0, {4, 4, 4}, Phase::AfterUpdate},
    {"RealSecondsFromUpdate", Wait::RealSeconds, 2, {6, 6, 6}, Phase::AfterUpdate},
    {"NextFrameFromTest", Wait::NextFrame, 0, {1, 1, 1}, Phase::AfterUpdate},
    {"NextFrameFromUpdate", Wait::NextFrame, 2, {3, 3, 3}, Phase::AfterUpdate},
    {"EndOfFrameFromTest", Wait::EndOfFrame, 0, {1, 1, 1}, Phase::AfterLateUpdate},
    {"EndOfFrameFromUpdate", Wait::EndOfFrame, 2, {2, 2, 2}, Phase::AfterLateUpdate},
    {"UntilFromTest", Wait::Until, 0, {3, 3, 3}, Phase::AfterUpdate},
    {"UntilFromUpdate", Wait::Until, 2, {3, 3, 3}, Phase::AfterUpdate},
};

// Each scale gets a runtime of its own, so the fixture's is not used.
class WaitTable : public RuntimeTest<::testing::TestWithParam<WaitCase>> {};

TEST_P(WaitTable, ResumesAtItsPointInTheFrame) {
  const WaitCase& c = GetParam();
  const float scales[] = {1.0f, 0.5f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "time scale " << scales[i]);
    engine::Runtime runtime;
    runtime.AddSubsystem(std::make_unique<PhaseMark>());
    Probe* p = runtime.scenes().CreateScene("w").CreateObject("O")->AddComponent<Probe>();
    runtime.time().SetTimeScale(scales[i]);
    Resumed resumed;
    if (c.startFrame == 0) {
      EXPECT_NE(p->StartCoroutine(WaitOnce(c.kind, p, &resumed)), 0u);
    } else {
      // The hook runs in every Update, but the frame number matches once, so just one routine is
      // started.
      p->onUpdate = [&](Probe& self) {
        if (self.runtime().time().frameCount() == static_cast<uint64_t>(c.startFrame))
          self.StartCoroutine(WaitOnce(c.kind, &self, &resumed));
      };
    }
    // Twelve frames reach past the latest expected resumption, frame 10, so a result of 0 means
    // the wait did not end and not that the run was too short.
    for (int f = 0; f < 12; ++f) runtime.Step(0.25);
    EXPECT_EQ(resumed.frame, c.resumeAt[i]);
    if (resumed.frame != 0) {
      EXPECT_EQ(resumed.phase, c.phase);
    }
    // A finished routine leaves the scheduler, while one that waits on a stopped clock stays
    // registered.
    EXPECT_EQ(runtime.scheduler().Count(), resumed.frame != 0 ? 0u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTable, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what ends a routine -----------------------------------------------------------------------

Routine CountFrames(int* n) {
  while (true) {
    ++*n;
    co_await engine::NextFrame();
  }
}

// Declared early because the two types need each other: LifeCase takes the fixture in its function
// pointers, and the fixture takes LifeCase as its parameter type.
class RoutineLifeTest;

struct LifeCase {
  const char* name;
  void (*afterFrame2)(RoutineLifeTest& t);
  void (*afterFrame3)(RoutineLifeTest& t);  // may be null
  int count;                                // after five frames; one per frame plus the first run
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the protected members public, since the lambdas in the table are not
// members of the class. Those lambdas become plain function pointers and cannot capture, so they
// reach everything, the routine's id included, through the fixture.
class RoutineLifeTest : public ClockTest, public ::testing::WithParamInterface<LifeCase> {
 public:
  using ClockTest::child;
  using ClockTest::object;
  using ClockTest::probe;
  using ClockTest::rt;
  engine::RoutineId id = 0;
};

// The first run and five frames give 6; a routine ended after frame 2 stays at 1 + 2 = 3. The rows
// that reactivate the object after frame 3 also expect 3, because an ended routine does not pick
// up again. In DestroyedInUpdateBeforeItsTurn the object is destroyed during frame 3's Update, and
// the routine must not resume later in that frame although the object is not yet freed.
const LifeCase kLifeCases[] = {
    {"Untouched", [](RoutineLifeTest&) {}, nullptr, 6},
    {"ComponentDisabledKeepsRunning", [](RoutineLifeTest& t) { t.probe->SetEnabled(false); }, nullptr, 6},
    {"ObjectDeactivatedStaysEnded", [](RoutineLifeTest& t) { t.child->SetActive(false); },
     [](RoutineLifeTest& t) { t.child->SetActive(true); }, 3},
    {"ParentDeactivated", [](RoutineLifeTest& t) { t.object->SetActive(false); },
     [](RoutineLifeTest& t) { t.object->SetActive(true); }, 3},
    {"ObjectDestroyed", [](RoutineLifeTest& t) { t.rt.Destroy(t.child); }, nullptr, 3},
    {"ParentDestroyed", [](RoutineLifeTest& t) { t.rt.Destroy(t.object); }, nullptr, 3},
    {"DestroyedInUpdateBeforeItsTurn",
     [](RoutineLifeTest& t) { t.probe->onUpdate = [&t](Probe&) { t.rt.Destroy(t.child); }; }, nullptr, 3},
    {"StopCoroutine", [](RoutineLifeTest& t) { t.probe->StopCoroutine(t.id); }, nullptr, 3},
    {"StopAllCoroutines", [](RoutineLifeTest& t) { t.probe->StopAllCoroutines(); }, nullptr, 3},
};

TEST_P(RoutineLifeTest, EndsWhenItShould) {
  int n = 0;
  id = probe->StartCoroutine(CountFrames(&n));
  EXPECT_EQ(n, 1);  // ran at once up to its first wait
  EXPECT_TRUE(rt.scheduler().IsRunning(id));
  Frames(2);
  ASSERT_EQ(n, 3);
  GetParam().afterFrame2(*this);
  Frames(1);
  if (GetParam().afterFrame3) GetParam().afterFrame3(*this);
  Frames(2);
  EXPECT_EQ(n, GetParam().count);
  // A count of 6 is reached only by rows whose routine was left alone, so it doubles as the mark
  // of one still running.
  EXPECT_EQ(rt.scheduler().IsRunning(id), GetParam().count == 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineLifeTest, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ends its own object while its own body is executing. The code up to the next co_await still
// runs, and the routine is dropped at that wait: n is 1 at the start, 2 after frame 1, and never
// 3.
Routine EndOwnObject(GameObject* self, bool destroy, int* n) {
  ++*n;
  co_await engine::NextFrame();
  ++*n;
  if (destroy)
    self->runtime().Destroy(self);
  else
    self->SetActive(false);
  co_await engine::NextFrame();
  ++*n;  // never reached
}

TEST_F(ClockTest, RoutineMayEndItsOwnObject) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    GameObject* o = scene.CreateObject(destroy ? "D" : "I");
    Probe* p = o->AddComponent<Probe>();
    int n = 0;
    const engine::RoutineId id = p->StartCoroutine(EndOwnObject(o, destroy, &n));
    Frames(3);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(rt.scheduler().IsRunning(id));
  }
}

TEST_F(ClockTest, InactiveObjectStartsNoRoutine) {
  child->SetActive(false);
  int n = 0;
  // An id of 0 means nothing was started. The body does not run even to its first wait, so n stays
  // 0, and activating the object later does not make up for it.
  EXPECT_EQ(probe->StartCoroutine(CountFrames(&n)), 0u);
  child->SetActive(true);
  Frames(2);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(rt.scheduler().Count(), 0u);
}

// ---- delayed calls and delayed destruction -----------------------------------------------------

struct DelayCase {
  const char* name;
  bool destroy;  // Destroy(obj, 1) instead of Invoke(fn, 1)
  float scale;
  int frame;  // of 0.25 s, at which it happens; 0 for never within 12
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

const DelayCase kDelayCases[] = {
    {"InvokeScale1", false, 1.0f, 4}, {"InvokeHalf", false, 0.5f, 8}, {"InvokePaused", false, 0.0f, 0},
    {"DestroyScale1", true, 1.0f, 4}, {"DestroyHalf", true, 0.5f, 8}, {"DestroyPaused", true, 0.0f, 0},
};

class DelayTable : public ClockTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTable, HappensAfterGameTime) {
  const DelayCase& c = GetParam();
  rt.time().SetTimeScale(c.scale);
  // The handle is taken before the call, so its turning null shows the frame in which the object
  // was really freed.
  engine::Ref<GameObject> target(child);
  int calledAt = 0;
  if (c.destroy)
    rt.Destroy(child, 1.0f);
  else
    probe->Invoke([&] { calledAt = static_cast<int>(rt.time().frameCount()); }, 1.0f);
  int happened = 0;
  // One second of game time takes 4 frames at scale 1 and 8 at half speed. The loop stops at the
  // first sign of the event, and happened stays 0 if twelve frames pass without it.
  for (int f = 1; f <= 12 && happened == 0; ++f) {
    if (!c.destroy) {
      EXPECT_TRUE(probe->IsInvoking());
    }
    rt.Step(0.25);
    if (c.destroy ? !target : calledAt != 0) happened = f;
  }
  EXPECT_EQ(happened, c.frame);
  if (!c.destroy) {
    EXPECT_EQ(calledAt, c.frame);
    EXPECT_EQ(probe->IsInvoking(), c.frame == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayTable, ::testing::ValuesIn(kDelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTest, InvokeRepeatingUntilCancelled) {
  struct Row {
    float scale;
    std::vector<uint64_t> frames;  // of 0.25 s with a call, over eight frames
  };
  // The first call comes after 0.5 s and the rest every 0.25 s. At half speed a frame adds 0.125
  // s, so the calls land on frame 4 and then on every second frame.
  const Row rows[] = {{1.0f, {2, 3, 4, 5, 6, 7, 8}}, {0.5f, {4, 6, 8}}, {0.0f, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "time scale " << row.scale);
    rt.time().SetTimeScale(row.scale);
    // The rows share one runtime whose frame count keeps rising, so frames are counted from the
    // start of each row.
    const uint64_t first = rt.time().frameCount();
    std::vector<uint64_t> frames;
    probe->InvokeRepeating([&] { frames.push_back(rt.time().frameCount() - first); }, 0.5f, 0.25f);
    Frames(8);
    EXPECT_EQ(frames, row.frames);
    EXPECT_TRUE(probe->IsInvoking());
    // The callback refers to this row's local vector, so the repetition has to be cancelled before
    // the row ends.
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking());
    rt.time().SetTimeScale(1.0f);
    // At full speed these frames add 0.75 s, enough for any call still pending to fall due, even
    // the paused row's first one at 0.5 s.
    Frames(3);
    EXPECT_EQ(frames.size(), row.frames.size());
  }
}

TEST_F(ClockTest, DelayedCallsDieWithTheirComponent) {
  int calls = 0;
  probe->Invoke([&] { ++calls; }, 0.5f);
  probe->InvokeRepeating([&] { ++calls; }, 0.25f, 0.25f);
  // Destroyed before the first frame, ahead of the earliest due time of 0.25 s, so neither the
  // single call nor the repeating one gets a turn.
  rt.Destroy(child);
  Frames(4);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rt.scheduler().Count(), 0u);
}

}  // namespace
}  // namespace haulway_test
