// Hold buttons of the driving screen and the scene's set of them.
#include "vehicle/touch_pedal_button.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"

namespace game {

namespace {

float Ramp(float input, bool held, float sensitivity, float dt) {
  const float step = dt * sensitivity;
  return std::clamp(input + (held ? step : -step), 0.0f, 1.0f);
}

}  // namespace

void TouchPedalButton::Update() {
  input = Ramp(input, pressing || pressedSinceUpdate_, sensitivity, runtime().time().deltaTime());
  pressedSinceUpdate_ = false;
}

void TouchPedalButton::OnDisable() {
  pressing = pressedSinceUpdate_ = false;
  input = 0.0f;
}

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

void MobileDriveButtons::OnDestroy() {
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
}

}  // namespace game
