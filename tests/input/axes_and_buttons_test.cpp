// Named axes: keyboard easing at 60 frames per second, pad sticks and triggers, buttons and
// their mapping, unknown names.
#include <string>
#include <vector>

#include "input/input_test_support.h"

namespace haulway_test {
namespace {

// Checks named axes and buttons by injecting keys, pad controls and mouse moves, running frames
// and reading the results back by name. An injected change is followed by a frame before its
// effect is read. The key ramps replay tables of timed changes and readings against one frame
// counter, while the button table drives one control at a time and looks at all the listed
// buttons. The other tests cover raw values, dead zones, competing sources, button edges,
// unplugged pads, unknown names and redefined axes.
struct KeyChange {
  int frame;  // injected before this frame (frames count from 1)
  const char* key;
  bool down;
};
struct Reading {
  int frame;
  float axis;
};
struct RampCase {
  const char* name;
  const char* axis;
  // Several changes may share a frame; they are then injected in the order listed.
  std::vector<KeyChange> changes;
  // Must not be empty and must rise by frame: the test walks it with one index and stops after the
  // last entry.
  std::vector<Reading> readings;  // after the frame
};

// 3 units per second at 1/60 s a frame: 0.05 a frame both ways.
const std::vector<RampCase> kRampCases = {
    {"held then released",
     "Vertical",
     {{1, "W", true}, {31, "W", false}},
     {{1, 0.05f}, {10, 0.5f}, {19, 0.95f}, {20, 1.0f}, {30, 1.0f}, {31, 0.95f}, {40, 0.5f}, {50, 0.0f}, {60, 0.0f}}},
    {"released halfway", "Vertical", {{1, "Up", true}, {11, "Up", false}}, {{10, 0.5f}, {11, 0.45f}, {20, 0.0f}}},
    {"reversed: snaps to 0 first",
     "Vertical",
     {{1, "W", true}, {11, "W", false}, {11, "S", true}},
     {{10, 0.5f}, {11, -0.05f}, {20, -0.5f}, {40, -1.0f}}},
    {"both directions cancel",
     "Horizontal",
     {{1, "D", true}, {11, "A", true}, {21, "A", false}},
     {{10, 0.5f}, {11, 0.45f}, {20, 0.0f}, {21, 0.05f}}},
    {"two keys of one direction count once",
     "Horizontal",
     {{1, "Left", true}, {1, "A", true}, {11, "Left", false}},
     {{1, -0.05f}, {10, -0.5f}, {20, -1.0f}}},
    {"tilt keys", "Tilt", {{1, ".", true}, {5, ".", false}}, {{4, 0.2f}, {5, 0.15f}, {8, 0.0f}}},
};

// The reversed case shows the snap: 0.5 at frame 10 goes to 0 and takes one step down, giving
// −0.05 at frame 11, where easing alone would give 0.45. With both directions held the target is
// 0, so 0.5 needs ten frames to fade out.
class AxisRamp : public InputTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(AxisRamp, FollowsTimeline) {
  const RampCase& c = GetParam();
  const int last = c.readings.back().frame;
  std::size_t reading = 0;
  for (int frame = 1; frame <= last; ++frame) {
    // Injected ahead of the frame, so a key pressed at frame 1 already reads 0.05 after it.
    for (const KeyChange& k : c.changes) {
      if (k.frame != frame) continue;
      // An unknown key name returns false and ends the case here, before it can pass for a key
      // that does nothing.
      ASSERT_TRUE(input.InjectKey(k.key, k.down)) << k.key;
    }
    Frame();
    if (reading < c.readings.size() && c.readings[reading].frame == frame) {
      EXPECT_NEAR(input.GetAxis(c.axis), c.readings[reading].axis, 1e-5f) << "frame " << frame;
      ++reading;
    }
  }
  // Fails if a reading was passed over, for example because two share a frame or are out of order.
  EXPECT_EQ(reading, c.readings.size());
}

// gtest does not accept spaces or punctuation in these names, so "released halfway" becomes
// "released_halfway".
INSTANTIATE_TEST_SUITE_P(Keyboard, AxisRamp, ::testing::ValuesIn(kRampCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(InputTest, RawAxisJumpsWhileEasedOneRamps) {
  input.InjectKey(engine::Key::Up, true);
  Frame();
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.05f, 1e-6f);
  EXPECT_TRUE(input.GetButton("Vertical"));  // as a button, an axis is its positive side
  input.InjectKey(engine::Key::Up, false);
  input.InjectKey(engine::Key::Down, true);
  Frame();
  // Both changes land before one frame, so raw goes from 1 straight to −1 while the eased value
  // drops its 0.05 and starts down from 0.
  EXPECT_EQ(input.GetAxisRaw("Vertical"), -1.0f);
  EXPECT_NEAR(input.GetAxis("Vertical"), -0.05f, 1e-6f);
  EXPECT_FALSE(input.GetButton("Vertical"));
}

TEST_F(InputTest, PadSticksAndTriggersFeedTheAxesWithoutEasing) {
  struct Row {
    float leftX, leftTrigger, rightTrigger;
    // Vertical is the right trigger less the left, each after its dead zone: in the fourth row 1 −
    // 0.5 = 0.5.
    float horizontal, vertical;
  };
  // Dead zone 0.19; beyond it the rest is rescaled: (0.595 − 0.19) / 0.81 = 0.5.
  const Row rows[] = {
      {0.1f, 0.0f, 0.0f, 0.0f, 0.0f},     {0.595f, 0.0f, 1.0f, 0.5f, 1.0f}, {-0.595f, 1.0f, 0.0f, -0.5f, -1.0f},
      {-1.0f, 0.595f, 1.0f, -1.0f, 0.5f}, {0.19f, 0.1f, 0.0f, 0.0f, 0.0f},  {1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
  };
  const int pad = input.AddVirtualPad();
  for (const Row& r : rows) {
    // The pad is shared by all rows, so each row sets all three controls to replace the previous
    // row's values.
    input.InjectPadAxis(pad, engine::PadAxis::LeftX, r.leftX);
    input.InjectPadAxis(pad, engine::PadAxis::TriggerLeft, r.leftTrigger);
    input.InjectPadAxis(pad, engine::PadAxis::TriggerRight, r.rightTrigger);
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), r.horizontal, 1e-5f) << r.leftX;
    EXPECT_NEAR(input.GetAxis("Vertical"), r.vertical, 1e-5f) << r.leftTrigger << " " << r.rightTrigger;
  }
  EXPECT_EQ(input.padCount(), 1);
  input.RemovePad(pad);
  Frame();
  EXPECT_EQ(input.padCount(), 0);
  // The last row left the stick fully right, so the 0 comes from unplugging the pad.
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, AxisReadsTheSourceFurtherFromZero) {
  const int pad = input.AddVirtualPad();
  input.InjectPadAxis(pad, engine::PadAxis::LeftX, 0.595f);  // 0.5 after the dead zone
  input.InjectKey(engine::Key::A, true);
  Frame();
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-5f);  // stick beats the key's −0.05
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);       // unsmoothed, the key's −1 is further out
  // With the first frame this makes 20 steps of 0.05, which brings the key to −1.
  Frames(19);
  EXPECT_NEAR(input.GetAxis("Horizontal"), -1.0f, 1e-5f);  // now the key is further out
}

TEST_F(InputTest, MouseAxesFollowMovement) {
  input.InjectMouseMove({100, 100});
  Frame();
  // The first move only sets a starting position. This one is (30, −20) from it, and a tenth of
  // that is the expected 3 and −2.
  input.InjectMouseMove({130, 80});
  Frame();
  EXPECT_NEAR(input.GetAxis("Mouse X"), 3.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxis("Mouse Y"), -2.0f, 1e-5f);
  // The axes report movement within a frame, so a frame without any reads 0.
  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

// ---- buttons --------------------------------------------------------------------------------

struct ButtonCase {
  const char* button;
  const char* control;  // a key name, "mouse N" or "pad NAME"
};

const ButtonCase kButtonCases[] = {
    {"Jump", "Space"},
    {"Jump", "pad a"},
    {"Fire2", "Left Alt"},
    {"Fire2", "mouse 1"},
    {"Fire2", "pad b"},
    {"KDRShiftUp", "Left Shift"},
    {"KDRShiftUp", "pad rightshoulder"},
    {"KDRShiftDown", "Left Ctrl"},
    {"KDRShiftDown", "pad leftshoulder"},
    {"Back", "Escape"},
    {"Back", "AC Back"},
    {"Back", "pad back"},
};
// All of these are checked for each control, so a control that also drove a second button would
// fail. A button used in the table above but absent here would go unchecked.
const char* const kButtons[] = {"Jump", "Fire2", "KDRShiftUp", "KDRShiftDown", "Back"};

class ButtonMapping : public InputTest, public ::testing::WithParamInterface<ButtonCase> {
 protected:
  // The prefix selects the device, and anything without one is taken as a key name. ASSERT_TRUE
  // returns from the function it is in, so this has to be void, and a failure here leaves Press
  // but not the calling test.
  void Press(bool down) {
    const std::string control = GetParam().control;
    if (control.starts_with("pad ")) {
      // 0 stands for no pad yet. The pad is made on the first press and kept, so the release
      // reaches the same one, and key and mouse cases run with no pad added.
      if (pad_ == 0) pad_ = input.AddVirtualPad();
      // An unknown button name has no value, and value() then throws.
      input.InjectPadButton(pad_, engine::PadButtonFromName(control.substr(4)).value(), down);
    } else if (control.starts_with("mouse ")) {
      // Reads the single digit after "mouse ", so only buttons 0 to 9 can be written in the table.
      input.InjectMouseButton(static_cast<engine::MouseButton>(control[6] - '0'), down);
    } else {
      ASSERT_TRUE(input.InjectKey(control, down));
    }
  }
  int pad_ = 0;
};

TEST_P(ButtonMapping, OneControlDrivesOnlyItsButton) {
  const ButtonCase& c = GetParam();
  struct Step {
    int press;  // 1 down, −1 up, 0 nothing, before the frame
    bool held, down, up;
  };
  // Press, hold, release, rest: the down and up edges each last one frame.
  const Step steps[] = {
      {1, true, true, false}, {0, true, false, false}, {-1, false, false, true}, {0, false, false, false}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].press) Press(steps[i].press > 0);
    Frame();
    for (const char* b : kButtons) {
      // Compared as strings, since comparing two char pointers would compare addresses.
      const bool mine = std::string(b) == c.button;
      SCOPED_TRACE(std::string(b) + " at step " + std::to_string(i));
      EXPECT_EQ(input.GetButton(b), mine && steps[i].held);
      EXPECT_EQ(input.GetButtonDown(b), mine && steps[i].down);
      EXPECT_EQ(input.GetButtonUp(b), mine && steps[i].up);
      EXPECT_EQ(input.GetAxis(b), mine && steps[i].held ? 1.0f : 0.0f);  // buttons read 0 or 1 at once
    }
    // GetBack and GetBackDown must agree with the named button, whichever control drives it.
    if (std::string(c.button) == "Back") {
      EXPECT_EQ(input.GetBack(), steps[i].held);
      EXPECT_EQ(input.GetBackDown(), steps[i].down);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Defaults, ButtonMapping, ::testing::ValuesIn(kButtonCases), [](const auto& info) {
  // A button has several rows, so the control is added to keep the names unique, as in
  // "Jump_Space" and "Jump_pad_a".
  std::string n = std::string(info.param.button) + "_" + info.param.control;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(InputTest, ButtonEdgesBelongToTheWholeButton) {
  const int pad = input.AddVirtualPad();
  input.InjectKey(engine::Key::Space, true);
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  input.InjectPadButton(pad, engine::PadButton::A, true);
  Frame();
  EXPECT_FALSE(input.GetButtonDown("Jump"));  // already held through Space
  // The pad's A still holds the button, so letting go of Space gives no up edge; that comes only
  // with the last control released.
  input.InjectKey(engine::Key::Space, false);
  Frame();
  EXPECT_TRUE(input.GetButton("Jump"));
  EXPECT_FALSE(input.GetButtonUp("Jump"));
  input.InjectPadButton(pad, engine::PadButton::A, false);
  Frame();
  EXPECT_TRUE(input.GetButtonUp("Jump"));
}

TEST_F(InputTest, UnplugReleasesThePadsButtons) {
  const int pad = input.AddVirtualPad();
  input.InjectPadButton(pad, engine::PadButton::RightShoulder, true);
  Frame();
  EXPECT_TRUE(input.GetButton("KDRShiftUp"));
  // No release is injected: removing the pad must itself end the hold and give the up edge.
  input.RemovePad(pad);
  Frame();
  EXPECT_TRUE(input.GetButtonUp("KDRShiftUp"));
}

TEST_F(InputTest, UnknownNamesReadZeroAndAreLoggedOnce) {
  // The axis and the button lookup share one unknown name, and together they may log it only once.
  EXPECT_EQ(input.GetAxis("Steer"), 0.0f);
  EXPECT_FALSE(input.GetButtonDown("Steer"));
  EXPECT_FALSE(input.GetKey("NoSuchKey"));
  EXPECT_FALSE(input.GetKey("NoSuchKey"));
  int steer = 0, key = 0;
  for (const auto& line : engine::Log::Lines()) {
    // The comparison adds 1 for each line that holds the quoted name.
    steer += line.text.find("\"Steer\"") != std::string::npos;
    key += line.text.find("\"NoSuchKey\"") != std::string::npos;
  }
  EXPECT_EQ(steer, 1);
  EXPECT_EQ(key, 1);
}

TEST_F(InputTest, DefineAxisReplacesAndRejectsUnknownControls) {
  engine::AxisSettings gas;
  gas.name = "Vertical";
  gas.positive = {"G", "NoSuchKey"};
  // One unknown control rejects the whole definition, even though G is a valid key.
  EXPECT_FALSE(input.DefineAxis(gas));
  input.InjectKey(engine::Key::W, true);  // the old binding still stands
  Frame();
  EXPECT_GT(input.GetAxis("Vertical"), 0.0f);

  gas.positive = {"G"};
  gas.sensitivity = 6.0f;
  EXPECT_TRUE(input.DefineAxis(gas));
  input.InjectKey(engine::Key::W, false);
  input.InjectKey(engine::Key::G, true);
  Frame();
  // 6 units a second over 60 frames is 0.1 a frame. The old axis stood at 0.05, so the new one
  // starts again from 0.
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.1f, 1e-6f);
  EXPECT_FALSE(input.HasAxis("Gas"));
}

}  // namespace
}  // namespace haulway_test
