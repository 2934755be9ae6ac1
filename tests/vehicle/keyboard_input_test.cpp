// Keyboard and pad driving: keys and sticks through the named axes into the five inputs with the
// ×40 frame-time ease, the engine key, the head lights, and no reading at all without control.
#include <algorithm>
#include <string>
#include <vector>


#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;

// Injects key and pad state into the input service and checks what the vehicle controller makes of
// it. Input is injected first, then the world is stepped at this fixed frame time, and only then
// are the inputs compared, since a key has no effect on the truck until a frame runs. Gas, brake
// and steering ease towards their axes, while handbrake and boost jump straight to their values.
// KeyboardTruck supplies a truck with its engine already running, except in the head light test,
// which configures its own.
constexpr double kFrame = 1.0 / 60.0;

// A keyboard-driven truck at rest with its engine running.
VehicleController* KeyboardTruck(VehicleWorld& w) {
  VehicleController* v = w.Truck({}, {}, [](VehicleController& t) { t.mobileController = false; });
  // The start takes time: the engine key test waits the same 2.5 s before it expects a running
  // engine.
  w.Run(2.5, {}, kFrame);
  // An ASSERT macro returns without a value, so it cannot be used in a function that returns a
  // pointer.
  EXPECT_TRUE(v->engineRunning);
  return v;
}

struct Held {
  float gas, brake, steer, handbrake, boost;
};
Held Inputs(const VehicleController& v) {
  // The order must match the fields of Held; all are floats, so a swap would compile unnoticed.
  return {v.gasInput, v.brakeInput, v.steerInput, v.handbrakeInput, v.boostInput};
}

struct KeyCase {
  const char* name;
  std::vector<const char*> keys;
  float vertical;  // the sign the axis takes: + gas, − brake
  // +1 steers right, -1 steers left.
  float horizontal;
  // Handbrake is 0 or 1; boost is a factor that rests at 1 and rises to 1.5.
  float handbrake, boost;
};

TEST(Keyboard, KeysDriveTheInputsThroughTheAxesEasedByFrameTimeTimesForty) {
  const KeyCase cases[] = {
      {"W", {"W"}, 1, 0, 0, 1},
      {"Up", {"Up"}, 1, 0, 0, 1},
      {"S", {"S"}, -1, 0, 0, 1},
      {"Down", {"Down"}, -1, 0, 0, 1},
      {"D steers right", {"D"}, 0, 1, 0, 1},
      {"Left steers left", {"Left"}, 0, -1, 0, 1},
      {"Space is the handbrake", {"Space"}, 0, 0, 1, 1},
      {"Fire2 boosts", {"Left Alt"}, 0, 0, 0, 1.5f},
      {"gas, right and boost at once", {"W", "Right", "Left Alt"}, 1, 1, 0, 1.5f},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    VehicleController* v = KeyboardTruck(w);
    for (const char* k : c.keys) ASSERT_TRUE(w.input->InjectKey(k, true));
    // 40/60 is about 0.667, so each frame covers two thirds of the remaining way: towards a steady
    // 1 an input goes 0, 0.667, 0.889, 0.963.
    const float ease = static_cast<float>(kFrame) * 40.0f;
    for (int frame = 0; frame < 30; ++frame) {
      // Taken before the step, because the expected values are exactly one ease away from the
      // previous frame's inputs.
      const Held before = Inputs(*v);
      w.rt.Step(kFrame);
      // The axes read in this frame are the ones the input service holds now.
      const float vertical = w.input->GetAxis("Vertical");
      const float horizontal = w.input->GetAxis("Horizontal");
      // A negative axis is clamped to 0, so braking gives no gas; during a shift the target is 0
      // whatever the axis says.
      EXPECT_NEAR(v->gasInput, engine::Lerp(before.gas, v->changingGear ? 0.0f : engine::Clamp01(vertical), ease),
                  1e-6f);
      // Only the negative half counts, with its sign turned: an axis of -0.5 aims at a brake of
      // 0.5, a positive one at 0.
      EXPECT_NEAR(v->brakeInput, engine::Lerp(before.brake, -engine::Clamp(vertical, -1.0f, 0.0f), ease), 1e-6f);
      EXPECT_NEAR(v->steerInput, engine::Lerp(before.steer, horizontal, ease), 1e-6f);
      // Compared exactly from the first frame on, as these two are not eased.
      EXPECT_EQ(v->handbrakeInput, c.handbrake);
      EXPECT_EQ(v->boostInput, c.boost);
    }
    // Half a second in, the eased axis is at full and the input has followed it there.
    EXPECT_NEAR(v->gasInput, std::max(c.vertical, 0.0f), 1e-3f);
    EXPECT_NEAR(v->brakeInput, std::max(-c.vertical, 0.0f), 1e-3f);
    EXPECT_NEAR(v->steerInput, c.horizontal, 1e-3f);
    // Both front wheels turn by the input times the lock.
    for (engine::WheelCollider* wc : {v->FrontLeftWheelCollider.get(), v->FrontRightWheelCollider.get()})
      EXPECT_NEAR(wc->steerAngle, engine::Clamp(v->steerAngle * v->steerInput, -v->steerAngle, v->steerAngle), 1e-4f);
    if (c.horizontal != 0.0f) {
      // The check above would also hold if both sides were 0, so this one demands a real turn of
      // the wheel.
      EXPECT_GT(std::abs(v->FrontRightWheelCollider->steerAngle), 1.0f);
    }

    // Releasing must bring everything back to neutral, which is 1 for boost and 0 for the others.
    for (const char* k : c.keys) w.input->InjectKey(k, false);
    w.Run(1.0, {}, kFrame);
    EXPECT_NEAR(v->gasInput, 0.0f, 1e-3f);
    EXPECT_NEAR(v->brakeInput, 0.0f, 1e-3f);
    EXPECT_NEAR(v->steerInput, 0.0f, 1e-3f);
    EXPECT_EQ(v->handbrakeInput, 0.0f);
    EXPECT_EQ(v->boostInput, 1.0f);
  }
}

TEST(Keyboard, APadsTriggersAndStickReadAsTheSameAxes) {
  VehicleWorld w;
  VehicleController* v = KeyboardTruck(w);
  const int pad = w.input->AddVirtualPad();
  w.input->InjectPadAxis(pad, engine::PadAxis::TriggerRight, 1.0f);
  w.input->InjectPadAxis(pad, engine::PadAxis::LeftX, -1.0f);
  w.input->InjectPadButton(pad, engine::PadButton::B, true);
  w.Run(0.5, {}, kFrame);
  EXPECT_NEAR(v->gasInput, 1.0f, 1e-3f);
  EXPECT_NEAR(v->steerInput, -1.0f, 1e-3f);
  EXPECT_EQ(v->boostInput, 1.5f);
  // Both triggers act on the vertical axis, so the right one is let go before the left one is
  // pulled.
  w.input->InjectPadAxis(pad, engine::PadAxis::TriggerRight, 0.0f);
  w.input->InjectPadAxis(pad, engine::PadAxis::TriggerLeft, 1.0f);
  w.input->InjectPadButton(pad, engine::PadButton::A, true);
  w.Run(0.5, {}, kFrame);
  EXPECT_NEAR(v->gasInput, 0.0f, 1e-3f);
  EXPECT_NEAR(v->brakeInput, 1.0f, 1e-3f);
  EXPECT_EQ(v->handbrakeInput, 1.0f);
}

TEST(Keyboard, NoGasWhileTheGearboxShifts) {
  VehicleWorld w;
  VehicleController* v = KeyboardTruck(w);
  w.input->InjectKey("W", true);
  w.Run(0.5, {}, kFrame);
  // Gas has to be up first, or its drop during the shift would prove nothing.
  ASSERT_GT(v->gasInput, 0.99f);
  // Held on by hand so that no real shift ends it in between.
  v->changingGear = true;
  // Twelve frames, each leaving a third of the gas, bring it down to about 0.000002, well below
  // the limit.
  w.Run(0.2, {}, kFrame);
  EXPECT_LT(v->gasInput, 1e-3f);
  // The axis is still at full, so it is the controller that cuts the gas, not the input service.
  EXPECT_EQ(w.input->GetAxis("Vertical"), 1.0f);
  v->changingGear = false;
  w.Run(0.3, {}, kFrame);
  EXPECT_GT(v->gasInput, 0.99f);
}

// The second step runs with the key up, so that a following Tap counts as a new press and not as
// the same key still held.
void Tap(VehicleWorld& w, const char* key) {
  w.input->InjectKey(key, true);
  w.rt.Step(kFrame);
  w.input->InjectKey(key, false);
  w.rt.Step(kFrame);
}

TEST(Keyboard, TheIKeyStopsAndStartsTheEngine) {
  VehicleWorld w;
  VehicleController* v = KeyboardTruck(w);
  Tap(w, "I");
  EXPECT_FALSE(v->engineRunning);
  EXPECT_FALSE(v->engineStarting);
  Tap(w, "I");
  EXPECT_TRUE(v->engineStarting);
  // A press during the start is ignored.
  Tap(w, "I");
  EXPECT_TRUE(v->engineStarting);
  w.Run(2.5, {}, kFrame);
  EXPECT_TRUE(v->engineRunning);
  EXPECT_FALSE(v->engineStarting);
}

TEST(Keyboard, TheHeadLightObjectsFollowTheLKey) {
  VehicleWorld w;
  std::vector<engine::GameObject*> lamps;
  VehicleController* v = w.Truck({}, {}, [&](VehicleController& t) {
    t.mobileController = false;
    for (const char* name : {"HeadLeft", "HeadRight"}) {
      engine::GameObject* lamp = w.scene->CreateObject(name, &t.gameObject());
      // The lamps start inactive, so the first tap has a change to show.
      lamp->SetActive(false);
      t.headLights.emplace_back(lamp);
      lamps.push_back(lamp);
    }
  });
  w.Run(0.1, {}, kFrame);
  // The expected states alternate, so each tap must toggle the lights; a key that only switched
  // them on would fail the second round.
  for (bool on : {true, false, true}) {
    Tap(w, "L");
    // One more frame runs before the comparison, so lamps that follow the flag a frame later still
    // pass.
    w.rt.Step(kFrame);
    EXPECT_EQ(v->headLightsOn, on);
    for (engine::GameObject* lamp : lamps) EXPECT_EQ(lamp->activeSelf(), on) << lamp->name();
  }
}

struct QuietCase {
  const char* name;
  bool canControl, mobileController;
};

TEST(Keyboard, NothingIsReadWithoutControl) {
  const QuietCase cases[] = {{"no control", false, false}, {"no control, on-screen controls", false, true}};
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    VehicleController* v = KeyboardTruck(w);
    v->canControl = c.canControl;
    v->mobileController = c.mobileController;
    // A value that is neither neutral nor what D would give: easing towards the axis or resetting
    // to 0 would both change it.
    v->steerInput = 0.25f;
    v->handbrakeInput = 0.0f;
    for (const char* k : {"W", "D", "Space", "Left Alt"}) w.input->InjectKey(k, true);
    w.Run(0.5, {}, kFrame);
    Tap(w, "I");
    EXPECT_TRUE(v->engineRunning);
    EXPECT_EQ(v->gasInput, 0.0f);
    EXPECT_EQ(v->steerInput, 0.25f);
    EXPECT_EQ(v->handbrakeInput, 0.0f);
    EXPECT_EQ(v->boostInput, 1.0f);
  }
}

}  // namespace
}  // namespace haulway_test
