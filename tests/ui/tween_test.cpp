// Tween piece timing and events. Each case scripts a piece that moves x from 0 to 100 over one
// second (linear) and lists the events seen: S step, c the completion action's listener (the
// bound event), C and R the complete and rewind listeners added in code.
#include <cmath>
#include <sstream>

#include "engine/data/messages.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/tween_piece.h"
#include "engine/ui/ui_types.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::TweenPiece;

struct Step {
  enum Op { Advance, Forward, Backwards, Restart, Rewind, Complete } op;
  // Read for Advance alone; the other steps take no time and leave it 0.
  float seconds = 0.0f;
};

// One scripted run and the state it must end in. elapsed leaves the delay out and counts on
// through loops: a delay of 0.25 with steps of 0.2 and 0.3 gives 0.25, and two full loops end at
// 2.
struct TweenCase {
  const char* name;
  float delay;
  int loops;
  engine::LoopType loopType;
  std::vector<Step> script;
  const char* events;
  float elapsed;  // seconds into the animation at the end
  float x;        // the object's local x at the end
  bool playing;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// TweenCase; failures then show the name in place of raw bytes.
void PrintTo(const TweenCase& c, std::ostream* os) { *os << c.name; }

using S = Step;
const auto R = engine::LoopType::Restart;
const auto Y = engine::LoopType::Yoyo;

// Playing to a loop's end gives S, and the last end gives S and then cC; a jump with Complete
// gives cC alone. Played backwards, the start gives S and then R. One large step still reports
// each loop: 5 s over two loops gives S S cC and stops at 2. In a yoyo the second loop runs back,
// so 1.25 s is 0.25 s into it and x is 75. An endless piece has no end to jump to, so Complete
// leaves it playing at 2.5.
const TweenCase kCases[] = {
    {"forwards to the end", 0, 1, R, {{S::Forward}, {S::Advance, 0.5f}, {S::Advance, 0.6f}}, "S cC ", 1, 100, false},
    {"half way", 0, 1, R, {{S::Forward}, {S::Advance, 0.5f}}, "", 0.5f, 50, true},
    {"the delay comes first", 0.25f, 1, R, {{S::Forward}, {S::Advance, 0.2f}, {S::Advance, 0.3f}}, "", 0.25f, 25, true},
    {"delay, then to the end", 0.25f, 1, R, {{S::Forward}, {S::Advance, 0.2f}, {S::Advance, 1.1f}}, "S cC ", 1, 100, false},
    {"backwards from the end", 0.25f, 1, R, {{S::Complete}, {S::Backwards}, {S::Advance, 0.4f}, {S::Advance, 0.7f}},
     "cC S R ", 0, 0, false},
    {"backwards part way: no delay", 0.25f, 1, R, {{S::Complete}, {S::Backwards}, {S::Advance, 0.4f}}, "cC ", 0.6f, 60, true},
    {"rewind from the middle", 0, 1, R, {{S::Forward}, {S::Advance, 0.3f}, {S::Rewind}, {S::Rewind}, {S::Advance, 1}},
     "R ", 0, 0, false},
    {"backwards at the start does nothing", 0, 1, R, {{S::Backwards}, {S::Advance, 1}}, "", 0, 0, false},
    {"forwards when complete does nothing", 0, 1, R, {{S::Complete}, {S::Forward}, {S::Advance, 1}, {S::Complete}},
     "cC ", 1, 100, false},
    {"restart from the middle: no rewind", 0, 1, R, {{S::Forward}, {S::Advance, 0.5f}, {S::Restart}, {S::Advance, 0.25f}},
     "", 0.25f, 25, true},
    {"turned round mid-way", 0, 1, R,
     {{S::Forward}, {S::Advance, 0.6f}, {S::Backwards}, {S::Advance, 0.3f}, {S::Forward}, {S::Advance, 0.8f}}, "S cC ", 1,
     100, false},
    {"two yoyo loops", 0, 2, Y, {{S::Forward}, {S::Advance, 1.25f}}, "S ", 1.25f, 75, true},
    {"two yoyo loops to the end", 0, 2, Y, {{S::Forward}, {S::Advance, 1.25f}, {S::Advance, 1}}, "S S cC ", 2, 0, false},
    {"two loops passed in one step", 0, 2, R, {{S::Forward}, {S::Advance, 5}}, "S S cC ", 2, 100, false},
    {"backwards over a loop end", 0, 2, R, {{S::Complete}, {S::Backwards}, {S::Advance, 1.5f}, {S::Advance, 1}},
     "cC S S R ", 0, 0, false},
    {"looping forever", 0, -1, R, {{S::Forward}, {S::Advance, 2.5f}, {S::Complete}}, "S S ", 2.5f, 50, true},
};

class TweenTiming : public UiTest, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(TweenTiming, EventsAndValues) {
  const TweenCase& c = GetParam();
  engine::GameObject* go = scene->CreateObject("Piece");
  auto* piece = go->AddComponent<TweenPiece>();
  // With autoPlay off and no frames run, the piece moves by the script's steps alone.
  piece->autoPlay = false;
  piece->to = {100, 0, 0};
  piece->ease = engine::Ease::Linear;
  piece->delay = c.delay;
  piece->loops = c.loops;
  piece->loopType = c.loopType;
  std::ostringstream events;
  piece->onComplete.AddListener([&] { events << "c"; });
  // The space comes after C and not after c, so the expected strings also fix that the bound event
  // fires before the listeners added in code.
  piece->AddCompleteListener([&] { events << "C "; });
  piece->AddRewindListener([&] { events << "R "; });
  piece->AddStepListener([&] { events << "S "; });
  for (const Step& s : c.script) {
    switch (s.op) {
      case S::Advance: piece->Advance(s.seconds); break;
      case S::Forward: piece->PlayForward(); break;
      case S::Backwards: piece->PlayBackwards(); break;
      case S::Restart: piece->Restart(); break;
      case S::Rewind: piece->Rewind(); break;
      case S::Complete: piece->Complete(); break;
    }
  }
  EXPECT_EQ(events.str(), c.events);
  EXPECT_NEAR(piece->elapsed(), c.elapsed, 1e-5f);
  // x runs to 100 where elapsed stays near 1, so its tolerance is a hundred times wider.
  EXPECT_NEAR(go->transform().localPosition().x, c.x, 1e-3f);
  EXPECT_EQ(piece->isPlaying(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Ui, TweenTiming, ::testing::ValuesIn(kCases));

// Listeners are removed while they are being called. On the first Complete, once runs and takes
// out itself and later, so later is skipped in that same pass although it was still due, and
// always gets its turn. Rewind is needed before the second Complete, which would do nothing on a
// piece already at its end. That pass calls always alone.
TEST_F(UiTest, TweenListenersMayRemoveThemselvesAndOthers) {
  auto* piece = scene->CreateObject("Fade")->AddComponent<TweenPiece>();
  piece->autoPlay = false;
  std::string seen;
  // Captured by reference, since the listener that uses the ids is made before either is assigned.
  TweenPiece::ListenerId once = 0, later = 0;
  once = piece->AddCompleteListener([&] {
    seen += "once ";
    piece->RemoveCompleteListener(once);
    piece->RemoveCompleteListener(later);
  });
  piece->AddCompleteListener([&] { seen += "always "; });
  later = piece->AddCompleteListener([&] { seen += "later "; });
  piece->Complete();
  piece->Rewind();
  piece->Complete();
  EXPECT_EQ(seen, "once always always ");
}

TEST_F(UiTest, TweenCompletionActionComesFromData) {
  // The text set below names a component type and its method, so the types are registered first.
  engine::RegisterUiTypes();
  engine::GameObject* go = scene->CreateObject("Fade");
  auto* piece = go->AddComponent<TweenPiece>();
  engine::GameObject* other = scene->CreateObject("Other");
  auto* follower = other->AddComponent<TweenPiece>();
  follower->autoPlay = false;
  EXPECT_FALSE(piece->hasOnComplete());
  piece->onComplete.AddListener([] {});  // a listener in code is no completion action
  EXPECT_FALSE(piece->hasOnComplete());
  engine::SetFieldFromText(*piece, "onComplete", R"([{"target": "/Other", "call": "TweenPiece.Restart"}])");
  EXPECT_TRUE(piece->hasOnComplete());
  piece->Complete();
  EXPECT_TRUE(follower->isPlaying());
}

// Frames drive the pieces: on the game clock unless told otherwise, and on hidden objects too.
TEST_F(UiTest, FramesAdvancePlayingPieces) {
  engine::GameObject* panel = MakeCanvas();
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  auto* fade = panel->AddComponent<TweenPiece>();
  fade->kind = engine::TweenKind::Fade;
  fade->fromAlpha = 1;
  fade->toAlpha = 0;
  fade->duration = 0.5f;
  fade->ease = engine::Ease::Linear;
  Frame();  // Start plays it (autoPlay), and the frame's late pass moves it on
  // One frame of 1/60 s is a thirtieth of the 0.5 s fade, so alpha is about 0.967.
  EXPECT_NEAR(group->alpha, 1 - (1.0f / 60) / 0.5f, 1e-4f);
  rt.time().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(group->alpha, 1 - (1.0f / 60) / 0.5f, 1e-4f) << "game time stopped";
  fade->ignoreTimeScale = true;
  panel->SetActive(false);
  bool done = false;
  fade->AddCompleteListener([&] { done = true; });
  // Thirty frames are 0.5 s, on top of the one frame already played, so the fade passes its end
  // and rounding cannot leave it short.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(done) << "unscaled time, on an inactive object";
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST(TweenEase, CurvesFromTweeny) {
  const struct {
    engine::Ease ease;
    float t, want;
  } cases[] = {
      {engine::Ease::Linear, 0.3f, 0.3f},
      {engine::Ease::InQuad, 0.5f, 0.25f},
      {engine::Ease::OutQuad, 0.5f, 0.75f},
      {engine::Ease::InCubic, 0.5f, 0.125f},
      {engine::Ease::InOutSine, 0.5f, 0.5f},
      {engine::Ease::OutBounce, 1.0f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(engine::Eased(c.ease, c.t), c.want, 1e-5f) << static_cast<int>(c.ease);
  // Eased may return values outside 0 to 1, so code that uses it must not count on that range.
  EXPECT_GT(engine::Eased(engine::Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
}

}  // namespace
}  // namespace haulway_test
