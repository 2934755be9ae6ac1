// Hold buttons of the driving screen and the scene's set of them.
#include "vehicle/touch_pedal_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "game/steering_wheel_input.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

namespace game {

namespace {

// Moves a hold value one frame's step up while held and down otherwise, at the same rate both
// ways, and the clamp keeps it in 0..1. With sensitivity 5 and dt 0.02 a step is 0.1, so ten
// frames reach full.
float Ramp(float input, bool held, float sensitivity, float dt) {
  const float step = dt * sensitivity;
  return std::clamp(input + (held ? step : -step), 0.0f, 1.0f);
}

// The hold value of whichever button family sits on `o`; 0 without one.
float HeldInput(const engine::Ref<engine::GameObject>& o) {
  // TouchPedalButton is asked first, so it wins on an object that carries both kinds.
  if (!o) return 0.0f;
  if (const auto* b = o->GetComponent<TouchPedalButton>()) return b->input;
  if (const auto* b = o->GetComponent<WidgetKitPedalButton>()) return b->input;
  return 0.0f;
}

void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void TouchPedalButton::Update() {
  // A press and release that both arrive between two updates leave pressing false;
  // pressedSinceUpdate_ still earns them one step up, and is cleared afterwards so that it counts
  // for a single frame.
  input = Ramp(input, pressing || pressedSinceUpdate_, sensitivity, runtime().time().deltaTime());
  pressedSinceUpdate_ = false;
}

void TouchPedalButton::OnDisable() {
  // The flag has to go along with pressing: left set, it would raise input by a step on the first
  // update after the button came back.
  pressing = pressedSinceUpdate_ = false;
  input = 0.0f;
}

// Ramps as TouchPedalButton does, but the default sensitivity of 3 needs a third of a second to
// full.
void WidgetKitPedalButton::Update() {
  input = Ramp(input, pressing || pressedSinceUpdate_, sensitivity, runtime().time().deltaTime());
  pressedSinceUpdate_ = false;
}

void WidgetKitPedalButton::OnDisable() {
  pressing = pressedSinceUpdate_ = false;
  input = 0.0f;
}

void WidgetKitPedalButton::Describe(engine::TypeBuilder<WidgetKitPedalButton>& t) {
  t.Name("WidgetKitPedalButton");
  t.Field("input", &WidgetKitPedalButton::input);
  t.Field("sensitivity", &WidgetKitPedalButton::sensitivity);
  t.Field("pressing", &WidgetKitPedalButton::pressing);
}

void TouchPedalButton::Describe(engine::TypeBuilder<TouchPedalButton>& t) {
  t.Name("TouchPedalButton");
  t.Field("input", &TouchPedalButton::input);
  t.Field("sensitivity", &TouchPedalButton::sensitivity);
  t.Field("pressing", &TouchPedalButton::pressing);
}

void MobileDriveButtons::Awake() { Instance = engine::Ref<MobileDriveButtons>(this); }

void MobileDriveButtons::Start() {
  KDRSettingsInstance = VehicleSettings::Instance(runtime());
  if (!KDRSettingsInstance) {
    // Logged by the settings; the buttons stay as the scene placed them.
    SetEnabled(false);
    return;
  }
  if (KDRSettingsInstance->controllerType == ControllerType::Mobile) {
    // The resting place must be read before the first Update, which can move the brake onto the
    // left arrow and later needs the way back.
    if (brakeButton) orgBrakeButtonPos = brakeButton->transform().position();
    return;
  }
  // Only the driving controls are hidden; boostButton and LightPass stay as they are.
  for (const auto* o : {&gasButton, &leftButton, &rightButton, &brakeButton, &handbrakeButton}) SetShown(*o, false);
  if (SteeringWheel) SteeringWheel->gameObject().SetActive(false);
  SetEnabled(false);
}

void MobileDriveButtons::Update() {
  // Not checked for null here, because Start disables the component when there are no settings.
  VehicleSettings& s = *KDRSettingsInstance;
  engine::GameObject* wheel = SteeringWheel ? &SteeringWheel->gameObject() : nullptr;
  const auto brakeTo = [&](const glm::vec3& p) {
    if (brakeButton) brakeButton->transform().SetPosition(p);
  };
  // Tested before tilt, so the wheel wins when both flags are set: it clears the tilt flag and the
  // next block is skipped.
  if (s.useSteeringWheelForSteering) {
    s.useAccelerometerForSteering = false;
    // The brake goes back only in the frame that brings the wheel up, not on every update.
    if (wheel && !wheel->activeSelf()) {
      wheel->SetActive(true);
      brakeTo(orgBrakeButtonPos);
    }
    SetShown(leftButton, false);
    SetShown(rightButton, false);
  }
  if (s.useAccelerometerForSteering) {
    s.useSteeringWheelForSteering = false;
    // The brake takes the left arrow's place under the thumb.
    if (leftButton) brakeTo(leftButton->transform().position());
    if (wheel) wheel->SetActive(false);
    SetShown(leftButton, false);
    SetShown(rightButton, false);
  }
  if (!s.useSteeringWheelForSteering && !s.useAccelerometerForSteering) {
    if (wheel) wheel->SetActive(false);
    if (leftButton && !leftButton->activeSelf()) brakeTo(orgBrakeButtonPos);
  }
  leftInput = HeldInput(leftButton);
  rightInput = HeldInput(rightButton);
  gasInput = HeldInput(gasButton);
  brakeInput = HeldInput(brakeButton);
  steeringWheelInput = SteeringWheel ? SteeringWheel->input : 0.0f;
  gyroInput =
      s.useAccelerometerForSteering ? engine::Input::Of(runtime()).acceleration().x * s.gyroSensitivity : 0.0f;
  // The four sources add up without a clamp here: left 0.4 and right 1 give 0.6, and equal arrows
  // cancel out. Vehicles that an AI drives or that may not be controlled keep their own
  // steerInput.
  for (const auto& car : carControllers)
    if (car && car->canControl && !car->AIController)
      car->steerInput = -leftInput + rightInput + steeringWheelInput + gyroInput;
}

void MobileDriveButtons::OnDestroy() {
  // A later Awake may have put another object in Instance, which must survive the end of this one.
  if (Instance.get() == this) Instance = {};
}

void MobileDriveButtons::Describe(engine::TypeBuilder<MobileDriveButtons>& t) {
  t.Name("MobileDriveButtons");
  t.Field("gasButton", &MobileDriveButtons::gasButton);
  t.Field("brakeButton", &MobileDriveButtons::brakeButton);
  t.Field("leftButton", &MobileDriveButtons::leftButton);
  t.Field("rightButton", &MobileDriveButtons::rightButton);
  t.Field("handbrakeButton", &MobileDriveButtons::handbrakeButton);
  t.Field("boostButton", &MobileDriveButtons::boostButton);
  t.Field("LightPass", &MobileDriveButtons::LightPass);
  t.Field("SteeringWheel", &MobileDriveButtons::SteeringWheel);
  t.Field("carControllers", &MobileDriveButtons::carControllers);
  t.Field("orgBrakeButtonPos", &MobileDriveButtons::orgBrakeButtonPos);
  t.Field("leftInput", &MobileDriveButtons::leftInput);
  t.Field("rightInput", &MobileDriveButtons::rightInput);
  t.Field("steeringWheelInput", &MobileDriveButtons::steeringWheelInput);
  t.Field("gyroInput", &MobileDriveButtons::gyroInput);
}

}  // namespace game
