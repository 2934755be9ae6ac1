// Driver input: on-screen pedals and arrows, the on-screen steering wheel, tilt, and the keys and
// pads, all written into the five input fields.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/gui.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_subsystem.h"
#include "game/game_controller.h"
#include "vehicle/touch_pedal_button.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;
using engine::Lerp;

namespace {

constexpr float kWheelDeadZone = 20.0f;  // pixels from the hub in which a finger does not turn it

// Degrees between straight up and `v`, 0..180.
float AngleFromUp(glm::vec2 v) {
  // The result has no sign: (1, 0) and (-1, 0) both give 90, and the caller tells left from right
  // itself. A zero vector gives 0 instead of a division by zero.
  const float len = glm::length(v);
  if (len <= 0.0f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  return glm::degrees(std::acos(std::clamp(v.y / len, -1.0f, 1.0f)));
}

template <class Button>
void Show(const engine::Ref<Button>& b, bool on) {
  if (b) b->gameObject().SetActive(on);
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

// One axis feeds both pedals: a Vertical of -0.6 aims gas at 0 and brake at 0.6. Gas, brake and
// steering close dt * 40 of the gap to their target, 40% at 0.01 s, while handbrake and boost are
// taken over at once. A gear change pulls the gas target to 0 and leaves the brake alone.
void VehicleController::KeyboardControlling() {
  const float dt = runtime().time().deltaTime();
  const engine::Input& in = *input_;
  if (in.GetKeyDown("I")) KillOrStartEngine();
  const float vertical = in.GetAxis("Vertical");
  gasInput = Lerp(gasInput, changingGear ? 0.0f : Clamp01(vertical), dt * 40.0f);
  brakeInput = Lerp(brakeInput, -Clamp(vertical, -1.0f, 0.0f), dt * 40.0f);
  handbrakeInput = in.GetAxis("Jump");
  steerInput = Lerp(steerInput, in.GetAxis("Horizontal"), dt * 40.0f);
  ApplySteering(*FrontLeftWheelCollider);
  ApplySteering(*FrontRightWheelCollider);
  boostInput = in.GetButton("Fire2") ? 1.5f : 1.0f;
  // Only the on-screen path switches the head-light objects; without this the key L would
  // change nothing one could see. K held flashes them, as the flash button does.
  const bool flash = in.GetKey("K");
  for (const auto& light : headLights)
    if (light) light->SetActive(headLightsOn || flash);
}

// Tests each axis both raw and as GetAxis gives it, so the keys count as in use until both are
// back at zero.
bool VehicleController::KeysInUse() const {
  const engine::Input& in = *input_;
  for (const char* axis : {"Vertical", "Horizontal", "Jump"})
    if (in.GetAxisRaw(axis) != 0.0f || in.GetAxis(axis) != 0.0f) return true;
  // The frame K lets go counts too, so that the flash ends.
  return in.GetButton("Fire2") || in.GetKeyDown("I") || in.GetKey("K") || in.GetKeyUp("K");
}

// The gas pedal's meaning depends on which of the controller's objects GFI and GBI is active. With
// GFI active or missing, a pedal at 0.8 gives gas 0.8; with only GBI active it gives brake 0.8 and
// gas 0. With neither active, both inputs keep their last values.
void VehicleController::UIControlling() {
  // Without buttons on screen the inputs are written by code (the virtual driver, tests).
  if (!gasPedalUI) return;
  const GameController* gc = GameController::instance.get();
  const float gas = gasPedalUI->input;
  const bool forward = !gc || !gc->GFI || gc->GFI->activeInHierarchy();
  // Not forward implies that gc is set, so gc needs no test of its own here.
  const bool reverse = !forward && gc->GBI && gc->GBI->activeInHierarchy();
  if (forward) {
    gasInput = gas;
    // A brake pedal on screen brakes; the reverse sign alone makes the gas pedal reverse.
    brakeInput = brakePedalUI ? brakePedalUI->input : 0.0f;
  } else if (reverse) {
    brakeInput = gas;  // the reverse throttle
    gasInput = 0.0f;   // no gas left over from driving forward
  }
  // Tilt and the on-screen wheel write steerInput themselves, and the arrows must not overwrite
  // it. Both arrows pressed fully cancel out to 0.
  if (!useAccelerometerForSteer && !steeringWheelControl)
    steerInput = (rightArrowUI ? rightArrowUI->input : 0.0f) - (leftArrowUI ? leftArrowUI->input : 0.0f);
  if (handbrakeUI) handbrakeInput = handbrakeUI->input > 0.1f ? 1.0f : 0.0f;
  // Half a press or less gives no boost: 0.5 gives 1, 0.6 gives 1.2, and 0.75 or more gives 1.5.
  if (boostUI) boostInput = Clamp(2.0f * boostUI->input, 1.0f, 1.5f);
  if (lightPassUI) {
    const bool flash = lightPassUI->input > 0.0f && !(gc && gc->isLightClickOpt);
    for (const auto& light : headLights)
      if (light) light->SetActive(flash || headLightsOn);
  }
}

// Unlike UIControlling, this cuts the gas during a gear change and has no reverse case: the brake
// pedal alone sets brakeInput.
void VehicleController::WidgetKitControlling() {
  if (!gasPedal) return;  // as above: no buttons, inputs written by code
  gasInput = changingGear ? 0.0f : gasPedal->input;
  brakeInput = brakePedal ? brakePedal->input : 0.0f;
  if (!useAccelerometerForSteer && !steeringWheelControl)
    steerInput = (rightArrow ? rightArrow->input : 0.0f) - (leftArrow ? leftArrow->input : 0.0f);
  if (handbrakeGui) handbrakeInput = handbrakeGui->input > 0.1f ? 1.0f : 0.0f;
  if (boostGui) boostInput = Clamp(2.0f * boostGui->input, 1.0f, 1.5f);
}

// Steers the front wheels from steerInput, so the arrows or the on-screen wheel must have written
// it beforehand; tilt is read right here.
void VehicleController::MobileSteeringInputs() {
  if (useAccelerometerForSteer) steerInput = input_->acceleration().x * gyroTiltMultiplier;
  ApplySteering(*FrontLeftWheelCollider);
  ApplySteering(*FrontRightWheelCollider);
}

// Size and place follow the screen at the time of the call, so a change of screen size needs
// another call. A width of 1080 with steeringWheelGuiScale 256 gives 1080 / 2.7 = 400 pixels.
void VehicleController::SteeringWheelInit() {
  const glm::vec2 screen = engine::UiSubsystem::Of(runtime()).screenSize();
  _steeringWheelGuiScale = (screen.x / 2.7f) * steeringWheelGuiScale / 256.0f;
  steeringWheelIsTouching = false;
  steeringWheelTextureRect = {steeringWheelXOffset + _steeringWheelGuiScale / screen.x,
                              screen.y - _steeringWheelGuiScale - steeringWheelYOffset, _steeringWheelGuiScale,
                              _steeringWheelGuiScale};
  // The rect counts y from the top and touches count it from the bottom, so the centre is flipped:
  // with height 800, size 400 and y offset 20 the rect starts at 380 and the centre lies at 800 -
  // 380 - 200 = 220.
  steeringWheelWheelCenter = {steeringWheelTextureRect.x + steeringWheelTextureRect.z * 0.5f,
                              screen.y - steeringWheelTextureRect.y - steeringWheelTextureRect.w * 0.5f};
  steeringWheelsteerAngle = 0.0f;
}

// Works in three steps: a wheel not held looks for a finger landing on it and turns back towards
// straight, a held wheel follows its finger, and the angle becomes steerInput. The state lives in
// members between frames, and SteeringWheelInit must have set the rect and the centre first.
void VehicleController::SteeringWheelControlling() {
  const engine::Input& in = *input_;
  const float screenHeight = engine::UiSubsystem::Of(runtime()).screenSize().y;
  const engine::GuiRect rect{steeringWheelTextureRect.x, steeringWheelTextureRect.y, steeringWheelTextureRect.z,
                             steeringWheelTextureRect.w};
  if (!steeringWheelIsTouching) {
    for (int i = 0; i < in.touchCount(); ++i) {
      const engine::Touch& t = in.GetTouch(i);
      // Only a finger that goes down on the wheel takes hold; one sliding in from elsewhere does
      // not.
      if (t.phase != engine::TouchPhase::Began) continue;
      if (rect.Contains({t.position.x, screenHeight - t.position.y})) {
        steeringWheelIsTouching = true;
        // Measured at the touch itself, so taking hold does not make the wheel jump.
        steeringWheelOldAngle = AngleFromUp(t.position - steeringWheelWheelCenter);
        touchId = t.fingerId;
      }
    }
    // With steeringWheelResetPosspeed 200 and a frame of 0.02 s the step is 4 degrees: -10 becomes
    // -6, and 3 goes straight to 0 instead of swinging past it.
    if (std::abs(steeringWheelsteerAngle) > 1e-4f) {
      const float step = steeringWheelResetPosspeed * runtime().time().deltaTime();
      if (std::abs(steeringWheelsteerAngle) < step) {
        steeringWheelsteerAngle = 0.0f;
        steerInput = 0.0f;
        return;
      }
      steeringWheelsteerAngle -= std::copysign(step, steeringWheelsteerAngle);
    }
  }
  if (steeringWheelIsTouching) {
    for (int i = 0; i < in.touchCount(); ++i) {
      const engine::Touch& t = in.GetTouch(i);
      // Keeps the wheel on the finger that took hold while others press the pedals.
      if (t.fingerId != touchId) continue;
      touchPos = t.position;
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
        steeringWheelIsTouching = false;
    }
    const float a = AngleFromUp(touchPos - steeringWheelWheelCenter);
    // Close to the hub a tiny move swings the angle widely.
    if (glm::distance(touchPos, steeringWheelWheelCenter) > kWheelDeadZone) {
      const float d = a - steeringWheelOldAngle;
      // The angle from up grows away from the top on both sides, so the sign depends on the side.
      // Going from 90 to 80 on the left and from 80 to 90 on the right are both clockwise, and
      // both add -10.
      steeringWheelsteerAngle += touchPos.x <= steeringWheelWheelCenter.x ? d : -d;
      steeringWheelsteerAngle =
          Clamp(steeringWheelsteerAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
      steeringWheelOldAngle = a;
    }
  }
  // Clockwise makes the angle negative, hence the minus: at the negative maximum steerInput is 1.
  // The maximum is a divisor and must not be 0.
  steerInput = -steeringWheelsteerAngle / steeringWheelMaximumsteerAngle;
}

// Fills the slots of the chosen controller type from the shared button set; without a set the
// slots stay as they are. A missing object, or one lacking the component, empties its slot.
void VehicleController::FindDriveButtons() {
  const MobileDriveButtons* set = MobileDriveButtons::Instance.get();
  if (!set) return;
  auto take = [&]<class Button>(engine::Ref<Button>& slot, const engine::Ref<engine::GameObject>& o) {
    slot = engine::Ref<Button>(o ? o->GetComponent<Button>() : nullptr);
  };
  if (_mobileControllerType == MobileGUIType::WidgetKitController) {
    take(gasPedal, set->gasButton);
    take(brakePedal, set->brakeButton);
    take(leftArrow, set->leftButton);
    take(rightArrow, set->rightButton);
    take(handbrakeGui, set->handbrakeButton);
    take(boostGui, set->boostButton);
    return;
  }
  take(gasPedalUI, set->gasButton);
  take(brakePedalUI, set->brakeButton);
  take(leftArrowUI, set->leftButton);
  take(rightArrowUI, set->rightButton);
  take(handbrakeUI, set->handbrakeButton);
  take(boostUI, set->boostButton);
  take(lightPassUI, set->LightPass);
}

void VehicleController::MobileGUI() {
  if (!mobileController) return;
  if (_mobileControllerType == MobileGUIType::WidgetKitController) {
    if (brakePedal) defbrakePedalPosition = brakePedal->transform().position();
  } else if (brakePedalUI) {
    defbrakePedalPosition = brakePedalUI->transform().position();
  }
}

namespace {

// Tilt hides the arrows and leaves the gas button as it was. Otherwise all four are shown, and the
// on-screen wheel then hides the arrows again.
template <class Button>
void ShowFamily(bool tilt, bool wheel, const engine::Ref<Button>& gas, const engine::Ref<Button>& left,
                const engine::Ref<Button>& right, const engine::Ref<Button>& handbrake) {
  if (tilt) {
    Show(left, false);
    Show(right, false);
    Show(handbrake, true);
  } else {
    for (const auto* b : {&gas, &left, &right, &handbrake}) Show(*b, true);
  }
  if (wheel && !tilt) {
    Show(left, false);
    Show(right, false);
  }
}

}  // namespace

void VehicleController::MobileButtonsVisibility() {
  if (!canControl) return;
  if (useAccelerometerForSteer) steeringWheelControl = false;  // tilt wins over the wheel
  if (_mobileControllerType == MobileGUIType::WidgetKitController)
    ShowFamily(useAccelerometerForSteer, steeringWheelControl, gasPedal, leftArrow, rightArrow, handbrakeGui);
  else
    ShowFamily(useAccelerometerForSteer, steeringWheelControl, gasPedalUI, leftArrowUI, rightArrowUI, handbrakeUI);
}

void VehicleController::DemoGUI() {
  engine::Gui& gui = engine::UiSubsystem::Of(runtime()).gui();
  const glm::vec3 tilt = input_->acceleration();
  const engine::WheelCollider* rl = RearLeftWheelCollider.get();
  const engine::WheelCollider* rr = RearRightWheelCollider.get();
  // The getter is a plain function pointer, so the lambdas passed below must not capture. A
  // missing wheel reads 0.
  auto of = [](const engine::WheelCollider* w, float (*get)(const engine::WheelCollider&)) {
    return w ? get(*w) : 0.0f;
  };
  const std::pair<const char*, float> rows[] = {
      {"Engine RPM : ", engineRPM},
      {"speed : ", speed},
      {"Steer Angle : ", FrontLeftWheelCollider ? FrontLeftWheelCollider->steerAngle : 0.0f},
      {"Horizontal Tilt : ", tilt.x},
      {"Vertical Tilt : ", tilt.y},
      {"Left Wheel RPM : ", of(rl, [](const engine::WheelCollider& w) { return w.rpm(); })},
      {"Right Wheel RPM : ", of(rr, [](const engine::WheelCollider& w) { return w.rpm(); })},
      {"Left Wheel Torque : ", of(rl, [](const engine::WheelCollider& w) { return w.motorTorque; })},
      {"Right Wheel Torque : ", of(rr, [](const engine::WheelCollider& w) { return w.motorTorque; })},
      {"Left Wheel brake : ", of(rl, [](const engine::WheelCollider& w) { return w.brakeTorque; })},
      {"Right Wheel brake : ", of(rr, [](const engine::WheelCollider& w) { return w.brakeTorque; })},
  };
  // Top right, clear of the pedals and the wheel; rows sized for a phone held at arm's length.
  constexpr float kRow = 34.0f, kWidth = 460.0f, kPad = 16.0f;
  const float x = gui.screenSize().x - kWidth - 20.0f, y = 20.0f;
  // Follows the row count: 11 rows and two toggles of 1.6 rows each make 32 + 34 * 14.2 = 514.8.
  const float height = kPad * 2 + kRow * (static_cast<float>(std::size(rows)) + 2 * 1.6f);
  engine::GuiStyle box = gui.box;
  box.backgroundColor = engine::Color{0.0f, 0.0f, 0.0f, 0.8f};
  gui.Label({x, y, kWidth, height}, {}, box);
  engine::GuiStyle row = gui.label;
  row.fontSize = 24;
  float ry = y + kPad;
  for (const auto& [name, value] : rows) {
    gui.Label({x + kPad, ry, kWidth - 2 * kPad, kRow}, std::string(name) + Number(value), row);
    ry += kRow;
  }
  useAccelerometerForSteer =
      gui.Toggle({x + kPad, ry, kWidth - 2 * kPad, kRow * 1.6f}, useAccelerometerForSteer, "Use Accelerometer \n For Steer");
  ry += kRow * 1.6f;
  steeringWheelControl = gui.Toggle({x + kPad, ry, kWidth - 2 * kPad, kRow * 1.6f}, steeringWheelControl, "Use Steering Wheel");
}

void VehicleController::OnGUI() {
  if (!canControl || AIController) return;
  if (demoGUI) DemoGUI();
  if (!mobileController || !steeringWheelControl) return;
  engine::UiSubsystem& ui = engine::UiSubsystem::Of(runtime());
  const engine::Texture* wheel = ui.sprites().Get(steeringWheelTextureName);
  if (!wheel) return;  // the wheel still steers, unseen
  engine::Gui& gui = ui.gui();
  // The rotation would also apply to what is drawn later, so the matrix is put back at the end.
  const glm::mat3 before = gui.matrix();
  const engine::GuiRect rect{steeringWheelTextureRect.x, steeringWheelTextureRect.y, steeringWheelTextureRect.z,
                             steeringWheelTextureRect.w};
  gui.RotateAroundPivot(-steeringWheelsteerAngle, rect.center() + steeringWheelPivotPos);
  gui.DrawTexture(rect, wheel);
  gui.SetMatrix(before);
}

// Both button families are listed, and FindDriveButtons may overwrite the chosen one. touchId and
// steeringWheelsteerAngle are listed too, though they change while driving.
void VehicleController::DescribeInput(engine::TypeBuilder<VehicleController>& t) {
  using V = VehicleController;
  t.Field("gasPedalUI", &V::gasPedalUI);
  t.Field("brakePedalUI", &V::brakePedalUI);
  t.Field("leftArrowUI", &V::leftArrowUI);
  t.Field("rightArrowUI", &V::rightArrowUI);
  t.Field("handbrakeUI", &V::handbrakeUI);
  t.Field("boostUI", &V::boostUI);
  t.Field("lightPassUI", &V::lightPassUI);
  t.Field("steeringWheelTextureName", &V::steeringWheelTextureName);
  t.Field("steeringWheelMaximumsteerAngle", &V::steeringWheelMaximumsteerAngle);
  t.Field("steeringWheelGuiScale", &V::steeringWheelGuiScale);
  t.Field("steeringWheelXOffset", &V::steeringWheelXOffset);
  t.Field("steeringWheelYOffset", &V::steeringWheelYOffset);
  t.Field("steeringWheelPivotPos", &V::steeringWheelPivotPos);
  t.Field("steeringWheelResetPosspeed", &V::steeringWheelResetPosspeed);
  t.Field("steeringWheelsteerAngle", &V::steeringWheelsteerAngle);
  t.Field("touchId", &V::touchId);
  t.Field("gasPedal", &V::gasPedal);
  t.Field("brakePedal", &V::brakePedal);
  t.Field("leftArrow", &V::leftArrow);
  t.Field("rightArrow", &V::rightArrow);
  t.Field("handbrakeGui", &V::handbrakeGui);
  t.Field("boostGui", &V::boostGui);
}

}  // namespace game
