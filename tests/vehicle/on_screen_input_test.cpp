// On-screen driving: hold buttons ramp, the engine-UI family feeds the five inputs (the reverse
// sign turning the gas pedal into the reverse throttle), the on-screen wheel follows a finger
// round its hub and returns, tilt steers, and keys drive beside the buttons.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_subsystem.h"
#include "game/game_controller.h"
#include "vehicle/touch_pedal_button.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::TouchPedalButton;
using game::VehicleController;
using game::WidgetKitPedalButton;

// Default step for these tests, passed explicitly to Run and Frames because the expected values
// count on it: at a ramp rate of 5 per second, one frame moves a button by 5/60, about 0.083.
constexpr double kFrame = 1.0 / 60.0;

// ---- hold buttons ----

struct RampCase {
  const char* name;
  // Selects which of the two unrelated component types a case builds; the loop hides the
  // difference behind two callables.
  bool widgetKit;     // pressed through the widget kit's press event, at its default rate
  float sensitivity;  // 0: the button's default
  double heldSeconds, releasedSeconds;
  // Value expected after the hold and the release have both run.
  float input;
};

TEST(TouchPedalButton, RampsUpWhileHeldAndDownWhenReleased) {
  // The expected values are rate times time, clamped to 0..1. At the default 5 per second, 0.1 s
  // gives 0.5, while 0.5 s would give 2.5 and stops at 1, from which 0.1 s of release takes 0.5
  // again. A sensitivity of 3 gives 0.6 in 0.2 s. The widget kit's default is 3 per second: a
  // sixth of a second gives 0.5, and 0.1 s of release takes 1 down to 0.7.
  const RampCase cases[] = {
      {"a fifth of a second to full", false, 0, 0.1, 0, 0.5f},
      {"full stays full", false, 0, 0.5, 0, 1.0f},
      {"release ramps down", false, 0, 0.5, 0.1, 0.5f},
      {"slower buttons", false, 3, 0.2, 0, 0.6f},
      {"the widget kit's: a third of a second to full", true, 0, 1.0 / 6.0, 0, 0.5f},
      {"the widget kit's full stays full", true, 0, 0.5, 0, 1.0f},
      {"the widget kit's release ramps down", true, 0, 0.5, 0.1, 0.7f},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    engine::GameObject* o = w.scene->CreateObject("Pedal");
    // The two components share no base used here, so reading the value and holding the button go
    // through these callables, and the run and check below serve both.
    std::function<float()> input;
    std::function<void(bool)> hold;
    if (c.widgetKit) {
      auto* b = o->AddComponent<WidgetKitPedalButton>();
      // Assigned only when the case names a rate, so that a 0 leaves the component's own default
      // under test rather than a rate of zero.
      if (c.sensitivity > 0) b->sensitivity = c.sensitivity;
      input = [b] { return b->input; };
      hold = [b](bool down) { b->OnPress(down); };
    } else {
      auto* b = o->AddComponent<TouchPedalButton>();
      if (c.sensitivity > 0) b->sensitivity = c.sensitivity;
      input = [b] { return b->input; };
      // This family is held through a plain flag, whereas the widget kit's takes a press event
      // with the new state.
      hold = [b](bool down) { b->pressing = down; };
    }
    hold(true);
    w.Run(c.heldSeconds, {}, kFrame);
    hold(false);
    w.Run(c.releasedSeconds, {}, kFrame);
    EXPECT_NEAR(input(), c.input, 1e-3f);
  }
}

// Press and release both arrive before any frame runs, so the button has to remember the press
// until its next update. That frame adds 5/60, about 0.083, and the following one takes the same
// amount off again, ending at exactly 0.
TEST(TouchPedalButton, ATapWithinOneFrameCountsForThatFrame) {
  VehicleWorld w;
  auto* b = w.scene->CreateObject("Pedal")->AddComponent<TouchPedalButton>();
  engine::PointerEventData e;
  b->OnPointerDown(e);
  b->OnPointerUp(e);
  w.Frames(1, kFrame);
  EXPECT_NEAR(b->input, 5.0f * static_cast<float>(kFrame), 1e-4f);
  w.Frames(1, kFrame);
  EXPECT_FLOAT_EQ(b->input, 0.0f);
}

// ---- the engine-UI family on a truck ----

struct OnScreen {
  VehicleWorld w;
  VehicleController* v = nullptr;
  game::GameController* gc = nullptr;
  // Non-owning pointers to components that live in the scene of `w`; cases write their `input`
  // directly instead of pressing them.
  TouchPedalButton *gas, *brake, *left, *right, *handbrake, *boost;

  OnScreen() {
    engine::GameObject* hub = w.scene->CreateObject("GameController");
    // The object stays inactive while GFI and GBI are assigned, so the controller first becomes
    // active with both references in place.
    hub->SetActive(false);
    gc = hub->AddComponent<game::GameController>();
    gc->GFI = game::GameController::ObjectRef(w.scene->CreateObject("GFI"));
    gc->GBI = game::GameController::ObjectRef(w.scene->CreateObject("GBI"));
    hub->SetActive(true);
    v = w.Truck();
    auto make = [&](const char* name, engine::Ref<TouchPedalButton>& slot) {
      auto* b = w.scene->CreateObject(name)->AddComponent<TouchPedalButton>();
      // With no rate the ramp neither adds nor removes anything. At the default 5 per second, an
      // unpressed button set to 0.7 would already have dropped by about 0.083 in the one frame
      // that a case runs.
      b->sensitivity = 0.0f;  // holds whatever a case sets
      slot = engine::Ref<TouchPedalButton>(b);
      return b;
    };
    gas = make("Gas", v->gasPedalUI);
    brake = make("Brake", v->brakePedalUI);
    left = make("Left", v->leftArrowUI);
    right = make("Right", v->rightArrowUI);
    handbrake = make("Handbrake", v->handbrakeUI);
    boost = make("Boost", v->boostUI);
    // Long enough for the engine start, which is still going on after half a second, to finish
    // before a case looks at the inputs.
    w.Run(2.5, {}, kFrame);
    // Puts the controller in forward, so that only a case that calls GoBack drives in reverse.
    gc->GoOn();
  }
};

// What each button holds, and the five inputs the vehicle takes from them.
struct Press {
  float gas, brake, left, right, handbrake, boost;
};
struct Inputs {
  // Steer is signed, positive to the right; boost rests at 1, not 0, because it is a multiplier.
  float gas, brake, steer, handbrake, boost;
};

struct ButtonCase {
  const char* name;
  Press press;
  // When set, GoBack is called before the frame, after the fixture has already chosen forward.
  bool reverse;
  Inputs want;
};

// One frame with the buttons of either family holding `p`.
template <class Family>
void ExpectInputs(Family& s, const Press& p, const Inputs& want) {
  // Works for both fixtures because OnScreen and OnScreenKit use the same member names and both
  // button types have an `input` field. A new fixture needs the six buttons, `v` and `w`, and
  // buttons with zero sensitivity.
  s.gas->input = p.gas;
  s.brake->input = p.brake;
  s.left->input = p.left;
  s.right->input = p.right;
  s.handbrake->input = p.handbrake;
  s.boost->input = p.boost;
  // The vehicle copies the buttons into its inputs during its update, so the values must be set
  // before this frame and compared after it.
  s.w.Frames(1, kFrame);
  EXPECT_FLOAT_EQ(s.v->gasInput, want.gas);
  EXPECT_FLOAT_EQ(s.v->brakeInput, want.brake);
  EXPECT_FLOAT_EQ(s.v->steerInput, want.steer);
  EXPECT_FLOAT_EQ(s.v->handbrakeInput, want.handbrake);
  EXPECT_FLOAT_EQ(s.v->boostInput, want.boost);
}

TEST(OnScreenControls, ButtonsFeedTheFiveInputs) {
  // Steer is right minus left: 1.0 - 0.25 = 0.75. The handbrake switches just above 0.1, so 0.1
  // gives 0 and 0.11 gives 1. Boost is twice the button, kept within 1 to 1.5: 0.4 gives 0.8 and
  // is raised to 1, 0.6 gives 1.2, and 1.0 gives 2 and is cut to 1.5. In reverse the gas pedal's
  // 0.8 arrives as brake input, gas is 0 and the brake pedal's own 0.3 does not show.
  const ButtonCase cases[] = {
      {"gas", {0.7f, 0, 0, 0, 0, 0}, false, {0.7f, 0, 0, 0, 1}},
      {"brake pedal brakes", {0, 0.6f, 0, 0, 0, 0}, false, {0, 0.6f, 0, 0, 1}},
      {"reverse: the gas pedal is the reverse throttle", {0.8f, 0.3f, 0, 0, 0, 0}, true, {0, 0.8f, 0, 0, 1}},
      {"arrows steer", {0, 0, 0.25f, 1.0f, 0, 0}, false, {0, 0, 0.75f, 0, 1}},
      {"handbrake is all or nothing", {0, 0, 0, 0, 0.11f, 0}, false, {0, 0, 0, 1, 1}},
      {"a light touch is no handbrake", {0, 0, 0, 0, 0.1f, 0}, false, {0, 0, 0, 0, 1}},
      {"boost acts from half a press", {0, 0, 0, 0, 0, 0.4f}, false, {0, 0, 0, 0, 1}},
      {"boost doubles", {0, 0, 0, 0, 0, 0.6f}, false, {0, 0, 0, 0, 1.2f}},
      {"boost at most 1.5", {0, 0, 0, 0, 0, 1.0f}, false, {0, 0, 0, 0, 1.5f}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreen s;
    // Every case but the first expects 0 gas, so this value must be overwritten by the buttons; in
    // reverse that matters most, as the gas pedal then feeds the other input.
    s.v->gasInput = 0.9f;  // left over from driving forward
    if (c.reverse) s.gc->GoBack();
    ExpectInputs(s, c.press, c.want);
  }
}

// ---- the widget kit's family, taken from the scene's set ----

struct OnScreenKit {
  VehicleWorld w;
  VehicleController* v = nullptr;
  WidgetKitPedalButton *gas, *brake, *left, *right, *handbrake, *boost;

  OnScreenKit() {
    // The set and its buttons exist before the truck is built, because the truck is not handed any
    // button here and has to take them from the scene.
    auto* set = w.scene->CreateObject("Buttons")->AddComponent<game::MobileDriveButtons>();
    auto make = [&](const char* name, engine::Ref<engine::GameObject>& slot) {
      engine::GameObject* o = w.scene->CreateObject(name);
      auto* b = o->AddComponent<WidgetKitPedalButton>();
      b->sensitivity = 0.0f;  // holds whatever a case sets
      // The set refers to game objects, not to button components, so the slot gets the object
      // while the fixture keeps the component.
      slot = engine::Ref<engine::GameObject>(o);
      return b;
    };
    gas = make("Gas", set->gasButton);
    brake = make("Brake", set->brakeButton);
    left = make("Left", set->leftButton);
    right = make("Right", set->rightButton);
    handbrake = make("Handbrake", set->handbrakeButton);
    boost = make("Boost", set->boostButton);
    // The controller type goes in through the configure callback, so it is already chosen when
    // Truck returns and before any frame runs.
    v = w.Truck({}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                [](VehicleController& c) { c._mobileControllerType = game::MobileGUIType::WidgetKitController; });
    w.Run(2.5, {}, kFrame);
  }
};

struct KitCase {
  const char* name;
  Press press;
  // Written straight into the vehicle's flag before the frame, without going through a real shift.
  bool changingGear;
  Inputs want;
};

TEST(OnScreenControls, TheWidgetKitFamilyFeedsTheFiveInputs) {
  // Unlike the engine-UI cases, there is no reverse sign here: gas 0.5 and brake 0.6 pass through
  // side by side. A gear change holds the gas at 0 although the pedal reads 0.7. Steer is again
  // right minus left, 0.25 - 1.0 = -0.75.
  const KitCase cases[] = {
      {"gas", {0.7f, 0, 0, 0, 0, 0}, false, {0.7f, 0, 0, 0, 1}},
      {"no gas while the gear changes", {0.7f, 0, 0, 0, 0, 0}, true, {0, 0, 0, 0, 1}},
      {"the brake pedal brakes beside the gas", {0.5f, 0.6f, 0, 0, 0, 0}, false, {0.5f, 0.6f, 0, 0, 1}},
      {"arrows steer", {0, 0, 1.0f, 0.25f, 0, 0}, false, {0, 0, -0.75f, 0, 1}},
      {"handbrake is all or nothing", {0, 0, 0, 0, 0.11f, 0}, false, {0, 0, 0, 1, 1}},
      {"a light touch is no handbrake", {0, 0, 0, 0, 0.1f, 0}, false, {0, 0, 0, 0, 1}},
      {"boost doubles, at most 1.5", {0, 0, 0, 0, 0, 0.6f}, false, {0, 0, 0, 0, 1.2f}},
  };
  for (const KitCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreenKit s;
    // Shows that the truck really picked up this family; otherwise the comparison below would say
    // nothing about these buttons.
    ASSERT_EQ(s.v->gasPedal.get(), s.gas);  // the set's buttons of this family
    ASSERT_EQ(s.v->gasPedalUI.get(), nullptr);
    s.v->changingGear = c.changingGear;
    ExpectInputs(s, c.press, c.want);
  }
}

TEST(OnScreenControls, TiltHidesTheWidgetKitArrows) {
  OnScreenKit s;
  // The mode is applied during the vehicle's update, hence the frame after each change. The
  // handbrake button is the control: only the arrows may go, and they must come back when tilt is
  // switched off.
  s.v->useAccelerometerForSteer = true;
  s.w.Frames(1, kFrame);
  EXPECT_FALSE(s.left->gameObject().activeSelf());
  EXPECT_FALSE(s.right->gameObject().activeSelf());
  EXPECT_TRUE(s.handbrake->gameObject().activeSelf());
  s.v->useAccelerometerForSteer = false;
  s.w.Frames(1, kFrame);
  EXPECT_TRUE(s.left->gameObject().activeSelf());
}

TEST(OnScreenControls, TiltSteersAndHidesTheArrows) {
  OnScreen s;
  s.v->useAccelerometerForSteer = true;
  // Both modes are requested at once to see which one gives way.
  s.v->steeringWheelControl = true;
  s.w.input->InjectAcceleration(glm::vec3(0.3f, 0.0f, 0.0f));
  s.w.Frames(2, kFrame);
  // Steer is twice the sideways acceleration: 0.3 gives 0.6.
  EXPECT_FLOAT_EQ(s.v->steerInput, 0.6f);
  EXPECT_FALSE(s.v->steeringWheelControl);  // tilt wins
  EXPECT_FALSE(s.left->gameObject().activeSelf());
  EXPECT_FALSE(s.right->gameObject().activeSelf());
  EXPECT_TRUE(s.handbrake->gameObject().activeSelf());
  s.v->useAccelerometerForSteer = false;
  s.w.Frames(1, kFrame);
  EXPECT_TRUE(s.left->gameObject().activeSelf());
}

TEST(OnScreenControls, KeysDriveBesideTheButtons) {
  OnScreen s;
  s.gas->input = 0.0f;
  // Asserted, so that a key the input system does not take fails here and not as a puzzling gas
  // value below.
  ASSERT_TRUE(s.w.input->InjectKey("W", true));
  s.w.Run(0.5, {}, kFrame);
  // The button still reads 0, so the idle pedal must not overwrite what the key gives.
  EXPECT_GT(s.v->gasInput, 0.99f);
  s.w.input->InjectKey("W", false);
  s.w.Run(0.5, {}, kFrame);
  EXPECT_FLOAT_EQ(s.v->gasInput, 0.0f);  // the pedal again
}

TEST(OnScreenControls, KHeldFlashesTheHeadLights) {
  OnScreen s;
  engine::GameObject* lamp = s.w.scene->CreateObject("Lamp");
  lamp->SetActive(false);  // head lights off
  // The list is replaced by a single lamp whose active flag then shows the flash. It starts
  // inactive and must end inactive, since a flash leaves the lights as they were.
  s.v->headLights = {engine::Ref<engine::GameObject>(lamp)};
  s.w.Frames(1, kFrame);
  ASSERT_TRUE(s.w.input->InjectKey("K", true));
  s.w.Frames(1, kFrame);
  EXPECT_TRUE(lamp->activeSelf());
  s.w.input->InjectKey("K", false);
  s.w.Frames(2, kFrame);
  EXPECT_FALSE(lamp->activeSelf());
}

// ---- the drive values overlay ----

TEST(DemoOverlay, ItsTogglesSwitchTheSteeringModes) {
  struct Case {
    const char* name;
    // Counts from 0 at the top; used below to work out the height of the tap.
    int row;  // of the two toggles under the values
    bool tilt, wheel;
  };
  const Case cases[] = {
      {"accelerometer", 0, true, false},
      {"steering wheel", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnScreen s;
    s.v->demoGUI = true;
    engine::UiSubsystem& ui = engine::UiSubsystem::Of(s.w.rt);
    // Both halves are needed: the vehicle's update fills or applies its values, and the GUI pass
    // is what lets the toggles see the pointer.
    auto frame = [&] {  // a frame and its GUI pass, which the fixture has no window to run
      s.w.Frames(1, kFrame);
      ui.Render(s.w.rt);
    };
    frame();
    // Read after a first complete frame, so the overlay has been drawn once before it is tapped.
    const glm::vec2 screen = ui.screenSize();
    // The box stands top right, 460 wide: eleven rows of 34, then the toggles 54 high each.
    const float fromTop = 20.0f + 16.0f + 11 * 34.0f + 54.4f * (static_cast<float>(c.row) + 0.5f);
    // The offset is measured from the top but the pointer's y runs up from the bottom, hence the
    // subtraction. Row 0 is hit 20 + 16 + 374 + 27.2 = 437.2 below the top, and row 1 at 491.6,
    // each in the middle of its toggle.
    const glm::vec2 at(screen.x - 400.0f, screen.y - fromTop);
    // Press and release fall in separate frames with the same pointer id, so that the GUI sees a
    // complete tap.
    ui.PointerDown(3, at);
    frame();
    ui.PointerUp(3, at);
    frame();
    EXPECT_EQ(s.v->useAccelerometerForSteer, c.tilt);
    // Both flags are compared in each case, so a tap that lands on the wrong row fails as well.
    EXPECT_EQ(s.v->steeringWheelControl, c.wheel);
  }
}

// ---- the on-screen wheel ----

struct Wheel {
  OnScreen s;
  glm::vec2 centre;
  Wheel() {
    s.v->steeringWheelControl = true;
    s.w.Frames(1, kFrame);
    // The vehicle places the wheel during its update, so the centre can only be read after a frame
    // with the wheel switched on.
    centre = s.v->steeringWheelWheelCenter;
  }
  void Finger(engine::FingerAction a, glm::vec2 p) {
    // The id stays the same for down, move and up, which makes them one touch. Each call costs a
    // frame, so no event is merged with the next.
    s.w.input->InjectFinger(a, 7, p);
    s.w.Frames(1, kFrame);
  }
  // A finger put down at `from` and moved to `to` in `steps` frames, still down.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 10) {
    Finger(engine::FingerAction::Down, from);
    // The last step has i equal to `steps` and so ends exactly on `to`. With the default 10, each
    // frame moves the finger a tenth of the way.
    for (int i = 1; i <= steps; ++i) Finger(engine::FingerAction::Move, from + (to - from) * (float(i) / steps));
  }
};

TEST(SteeringWheel, SitsBottomLeftSizedByTheScreen) {
  Wheel wh;
  const glm::vec2 screen = engine::UiSubsystem::Of(wh.s.w.rt).screenSize();
  // A screen 1350 wide gives a wheel of 500, whose centre then lies 30 + 250 = 280 above the
  // bottom edge.
  const float size = screen.x / 2.7f;
  EXPECT_FLOAT_EQ(wh.s.v->steeringWheelTextureRect.z, size);
  EXPECT_FLOAT_EQ(wh.centre.y, 30.0f + size * 0.5f);
}

TEST(SteeringWheel, ADragAcrossTheTopFromLeftToRightSteersRight) {
  Wheel wh;
  const float r = 150.0f;
  wh.Drag(wh.centre + glm::vec2(-r * 0.5f, r), wh.centre + glm::vec2(r * 0.5f, r));
  EXPECT_TRUE(wh.s.v->steeringWheelIsTouching);
  const float expected = -2.0f * glm::degrees(std::atan(0.5f));  // from −26.6° to +26.6° round the top
  EXPECT_NEAR(wh.s.v->steeringWheelsteerAngle, expected, 0.5f);
  // Right is a negative wheel angle but a positive steer input, scaled by the 180° lock: about
  // -53.1° gives 0.295.
  EXPECT_NEAR(wh.s.v->steerInput, -expected / 180.0f, 0.01f);
}

TEST(SteeringWheel, NearTheHubTheFingerDoesNotTurnIt) {
  Wheel wh;
  // The finger stays between 12 and 17 units from the centre. So close to the hub a small movement
  // would swing the angle widely, so the touch is taken but the wheel stays put.
  wh.Drag(wh.centre + glm::vec2(-12.0f, 12.0f), wh.centre + glm::vec2(12.0f, 12.0f));
  EXPECT_TRUE(wh.s.v->steeringWheelIsTouching);
  EXPECT_FLOAT_EQ(wh.s.v->steeringWheelsteerAngle, 0.0f);
}

TEST(SteeringWheel, LockedAtItsLimitAndBackToCentreAt200DegreesASecond) {
  Wheel wh;
  const float r = 150.0f;
  // Nearly three half turns round the hub, clockwise: far past the 180° lock.
  wh.Finger(engine::FingerAction::Down, wh.centre + glm::vec2(0.0f, r));
  // 88 steps of 6° make 528°, or 2.93 half turns. Sine for x and cosine for y start at the top and
  // go clockwise; the small steps keep the direction of each move unambiguous.
  for (int i = 1; i <= 88; ++i) {
    const float a = glm::radians(6.0f * static_cast<float>(i));
    wh.Finger(engine::FingerAction::Move, wh.centre + r * glm::vec2(std::sin(a), std::cos(a)));
  }
  EXPECT_FLOAT_EQ(wh.s.v->steeringWheelsteerAngle, -180.0f);
  wh.Finger(engine::FingerAction::Up, wh.centre + glm::vec2(0.0f, r));
  EXPECT_FALSE(wh.s.v->steeringWheelIsTouching);
  // From 180° at 200° a second the return takes 0.9 s. After 0.85 s some 10° are left, or about 7°
  // if the frame of the release counts too; a further 0.1 s is more than enough for the rest.
  wh.s.w.Run(0.85, {}, kFrame);
  EXPECT_GT(std::abs(wh.s.v->steeringWheelsteerAngle), 0.0f);
  wh.s.w.Run(0.1, {}, kFrame);
  EXPECT_NEAR(wh.s.v->steeringWheelsteerAngle, 0.0f, 1e-3f);
  EXPECT_NEAR(wh.s.v->steerInput, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace haulway_test
