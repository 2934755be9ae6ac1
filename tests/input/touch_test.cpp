// Fingers across frames: phases, ids, deltas, taps, the mouse as finger 0, cancellation.
#include <string>
#include <vector>

#include "input/input_test_support.h"

namespace haulway_test {
namespace {

using engine::FingerAction;
using engine::MouseButton;
using engine::Touch;
using engine::TouchPhase;

struct FingerStep {
  FingerAction action;
  int64_t finger;  // the device's own finger key, not the id the frame hands out
  glm::vec2 position;
};
struct Seen {
  int fingerId;
  TouchPhase phase;
  glm::vec2 position;
  glm::vec2 delta;
};
struct FrameRow {
  std::vector<FingerStep> events;  // injected before the frame
  std::vector<Seen> touches;       // what the frame shows, in order
};

std::string Describe(const std::vector<Touch>& touches) {
  std::string out;
  for (const Touch& t : touches)
    out += std::to_string(t.fingerId) + ":" + std::string(engine::TouchPhaseName(t.phase)) + "@" +
           std::to_string(t.position.x) + "," + std::to_string(t.position.y) + " d" +
           std::to_string(t.deltaPosition.x) + "," + std::to_string(t.deltaPosition.y) + "  ";
  return out;
}

TEST_F(InputTest, TwoFingerPhaseSequence) {
  constexpr auto D = FingerAction::Down, M = FingerAction::Move, U = FingerAction::Up;
  constexpr auto B = TouchPhase::Began, Mv = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended;
  const std::vector<FrameRow> rows = {
      {{{D, 10, {100, 100}}}, {{0, B, {100, 100}, {0, 0}}}},
      {{{M, 10, {110, 100}}}, {{0, Mv, {110, 100}, {10, 0}}}},
      {{{D, 20, {500, 300}}}, {{0, S, {110, 100}, {0, 0}}, {1, B, {500, 300}, {0, 0}}}},
      // A finger that lifts keeps its id for this frame, so a new one gets the next free id.
      {{{U, 10, {110, 100}}, {M, 20, {520, 300}}, {D, 30, {900, 100}}},
       {{0, E, {110, 100}, {0, 0}}, {1, Mv, {520, 300}, {20, 0}}, {2, B, {900, 100}, {0, 0}}}},
      // Id 0 is free again.
      {{{U, 30, {900, 100}}, {D, 40, {50, 50}}},
       {{1, S, {520, 300}, {0, 0}}, {2, E, {900, 100}, {0, 0}}, {0, B, {50, 50}, {0, 0}}}},
      // Moved and lifted in one frame: Ended, with the frame's movement.
      {{{M, 20, {525, 305}}, {U, 20, {530, 310}}}, {{1, E, {530, 310}, {10, 10}}, {0, S, {50, 50}, {0, 0}}}},
      // Down and up within one frame: Began now, Ended in the next frame.
      {{{D, 50, {700, 700}}, {U, 50, {700, 700}}}, {{0, S, {50, 50}, {0, 0}}, {1, B, {700, 700}, {0, 0}}}},
      {{}, {{0, S, {50, 50}, {0, 0}}, {1, E, {700, 700}, {0, 0}}}},
      {{{U, 40, {50, 50}}}, {{0, E, {50, 50}, {0, 0}}}},
      {{}, {}},
  };
  for (std::size_t f = 0; f < rows.size(); ++f) {
    for (const FingerStep& s : rows[f].events) input.InjectFinger(s.action, s.finger, s.position);
    Frame();
    SCOPED_TRACE("frame " + std::to_string(f) + ": " + Describe(input.touches()));
    ASSERT_EQ(input.touchCount(), static_cast<int>(rows[f].touches.size()));
    for (std::size_t i = 0; i < rows[f].touches.size(); ++i) {
      const Touch& t = input.GetTouch(static_cast<int>(i));
      const Seen& want = rows[f].touches[i];
      EXPECT_EQ(t.fingerId, want.fingerId);
      EXPECT_EQ(t.phase, want.phase);
      EXPECT_EQ(t.position, want.position);
      EXPECT_EQ(t.deltaPosition, want.delta);
    }
  }
}

TEST_F(InputTest, TouchKeepsWhereItBegan) {
  input.InjectFinger(FingerAction::Down, 1, {10, 20});
  Frame();
  input.InjectFinger(FingerAction::Move, 1, {40, 60});
  Frame();
  EXPECT_EQ(input.GetTouch(0).rawPosition, glm::vec2(10, 20));
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(40, 60));
}

TEST_F(InputTest, TapCount) {
  struct Tap {
    int framesSincePrevious;  // idle frames before this tap goes down
    glm::vec2 at;
    int heldFrames;
    int tapCount;
  };
  const std::vector<Tap> taps = {
      {0, {300, 300}, 2, 1},  {10, {310, 305}, 2, 2},  // quick and near: counts on
      {10, {300, 300}, 2, 3}, {40, {300, 300}, 2, 1},  // 0.67 s later: starts again
      {5, {400, 300}, 2, 1},                           // 100 px away: starts again
      {5, {400, 300}, 40, 2},                          // a long hold still counts on when it goes down...
      {5, {400, 300}, 2, 1},                           // ...but is no tap itself
  };
  int64_t finger = 0;
  for (const Tap& t : taps) {
    Frames(t.framesSincePrevious);
    input.InjectFinger(FingerAction::Down, ++finger, t.at);
    Frame();
    EXPECT_EQ(input.GetTouch(0).tapCount, t.tapCount) << "tap " << finger;
    Frames(t.heldFrames - 1);
    input.InjectFinger(FingerAction::Up, finger, t.at);
    Frame();
  }
}

TEST_F(InputTest, MouseLeftButtonIsFingerZero) {
  input.InjectMouseMove({200, 100});
  input.InjectMouseButton(MouseButton::Right, true);  // not a finger
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));

  input.InjectMouseButton(MouseButton::Left, true);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200, 100));

  input.InjectMouseMove({230, 90});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -10));
  EXPECT_EQ(input.mouseDelta(), glm::vec2(30, -10));

  // A real finger meanwhile takes the next id.
  input.InjectFinger(FingerAction::Down, 5, {10, 10});
  input.InjectMouseButton(MouseButton::Left, false);
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));

  input.SetMouseIsFinger(false);
  input.InjectMouseButton(MouseButton::Left, true);
  Frame();
  EXPECT_EQ(input.touchCount(), 1);  // only the real finger
  EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
}

TEST_F(InputTest, FocusLossCancelsFingersAndLetsGoOfKeys) {
  input.InjectFinger(FingerAction::Down, 1, {10, 10});
  input.InjectKey(engine::Key::W, true);
  input.InjectMouseButton(MouseButton::Left, true);
  Frames(2);
  input.Inject(engine::FocusLostEvent{});
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(input.GetKeyUp(engine::Key::W));
  EXPECT_FALSE(input.GetKey(engine::Key::W));
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
  // The lift that SDL may still send for a cancelled finger changes nothing.
  input.InjectFinger(FingerAction::Up, 1, {10, 10});
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace haulway_test
