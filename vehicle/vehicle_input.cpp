// Driver input: on-screen pedals and arrows, the on-screen steering wheel, tilt, and the keys and
// pads, all written into the five input fields.
#include <cmath>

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
  const float len = glm::length(v);
  if (len <= 0.0f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(v.y / len, -1.0f, 1.0f)));
}

void Show(const engine::Ref<TouchPedalButton>& b, bool on) {
  if (b) b->gameObject().SetActive(on);
}

}  // namespace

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
  // change nothing one could see.
  for (const auto& light : headLights)
    if (light) light->SetActive(headLightsOn);
}

bool VehicleController::KeysInUse() const {
  const engine::Input& in = *input_;
  for (const char* axis : {"Vertical", "Horizontal", "Jump"})
    if (in.GetAxisRaw(axis) != 0.0f || in.GetAxis(axis) != 0.0f) return true;
  return in.GetButton("Fire2") || in.GetKeyDown("I");
}

void VehicleController::UIControlling() {
  // Without buttons on screen the inputs are written by code (the virtual driver, tests).
  if (!gasPedalUI) return;
  const GameController* gc = GameController::instance.get();
  const float gas = gasPedalUI->input;
  const bool forward = !gc || !gc->GFI || gc->GFI->activeInHierarchy();
  const bool reverse = !forward && gc->GBI && gc->GBI->activeInHierarchy();
  if (forward) {
    gasInput = gas;
    // A brake pedal on screen brakes; the reverse sign alone makes the gas pedal reverse.
    brakeInput = brakePedalUI ? brakePedalUI->input : 0.0f;
  } else if (reverse) {
    brakeInput = gas;  // the reverse throttle
    gasInput = 0.0f;   // no gas left over from driving forward
  }
  if (!useAccelerometerForSteer && !steeringWheelControl)
    steerInput = (rightArrowUI ? rightArrowUI->input : 0.0f) - (leftArrowUI ? leftArrowUI->input : 0.0f);
  if (handbrakeUI) handbrakeInput = handbrakeUI->input > 0.1f ? 1.0f : 0.0f;
  if (boostUI) boostInput = Clamp(2.0f * boostUI->input, 1.0f, 1.5f);
  if (lightPassUI) {
    const bool flash = lightPassUI->input > 0.0f && !(gc && gc->isLightClickOpt);
    for (const auto& light : headLights)
      if (light) light->SetActive(flash || headLightsOn);
  }
}

// The game's scenes use the engine UI's buttons only.
void VehicleController::WidgetKitControlling() {}

void VehicleController::MobileSteeringInputs() {
  if (useAccelerometerForSteer) steerInput = input_->acceleration().x * gyroTiltMultiplier;
  ApplySteering(*FrontLeftWheelCollider);
  ApplySteering(*FrontRightWheelCollider);
}

void VehicleController::SteeringWheelInit() {
  const glm::vec2 screen = engine::UiSubsystem::Of(runtime()).screenSize();
  _steeringWheelGuiScale = (screen.x / 2.7f) * steeringWheelGuiScale / 256.0f;
  steeringWheelIsTouching = false;
  steeringWheelTextureRect = {steeringWheelXOffset + _steeringWheelGuiScale / screen.x,
                              screen.y - _steeringWheelGuiScale - steeringWheelYOffset, _steeringWheelGuiScale,
                              _steeringWheelGuiScale};
  steeringWheelWheelCenter = {steeringWheelTextureRect.x + steeringWheelTextureRect.z * 0.5f,
                              screen.y - steeringWheelTextureRect.y - steeringWheelTextureRect.w * 0.5f};
  steeringWheelsteerAngle = 0.0f;
}

void VehicleController::SteeringWheelControlling() {
  const engine::Input& in = *input_;
  const float screenHeight = engine::UiSubsystem::Of(runtime()).screenSize().y;
  const engine::GuiRect rect{steeringWheelTextureRect.x, steeringWheelTextureRect.y, steeringWheelTextureRect.z,
                             steeringWheelTextureRect.w};
  if (!steeringWheelIsTouching) {
    for (int i = 0; i < in.touchCount(); ++i) {
      const engine::Touch& t = in.GetTouch(i);
      if (t.phase != engine::TouchPhase::Began) continue;
      if (rect.Contains({t.position.x, screenHeight - t.position.y})) {
        steeringWheelIsTouching = true;
        steeringWheelOldAngle = AngleFromUp(t.position - steeringWheelWheelCenter);
        touchId = t.fingerId;
      }
    }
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
      if (t.fingerId != touchId) continue;
      touchPos = t.position;
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
        steeringWheelIsTouching = false;
    }
    const float a = AngleFromUp(touchPos - steeringWheelWheelCenter);
    if (glm::distance(touchPos, steeringWheelWheelCenter) > kWheelDeadZone) {
      const float d = a - steeringWheelOldAngle;
      steeringWheelsteerAngle += touchPos.x <= steeringWheelWheelCenter.x ? d : -d;
      steeringWheelsteerAngle =
          Clamp(steeringWheelsteerAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
      steeringWheelOldAngle = a;
    }
  }
  steerInput = -steeringWheelsteerAngle / steeringWheelMaximumsteerAngle;
}

void VehicleController::FindDriveButtons() {
  const MobileDriveButtons* set = MobileDriveButtons::Instance.get();
  if (!set) return;
  auto take = [](const engine::Ref<engine::GameObject>& o) {
    return engine::Ref<TouchPedalButton>(o ? o->GetComponent<TouchPedalButton>() : nullptr);
  };
  gasPedalUI = take(set->gasButton);
  brakePedalUI = take(set->brakeButton);
  leftArrowUI = take(set->leftButton);
  rightArrowUI = take(set->rightButton);
  handbrakeUI = take(set->handbrakeButton);
  boostUI = take(set->boostButton);
  lightPassUI = take(set->LightPass);
}

void VehicleController::MobileGUI() {
  if (mobileController && brakePedalUI) defbrakePedalPosition = brakePedalUI->transform().position();
}

void VehicleController::MobileButtonsVisibility() {
  if (!canControl) return;
  if (useAccelerometerForSteer) {
    Show(leftArrowUI, false);
    Show(rightArrowUI, false);
    Show(handbrakeUI, true);
    steeringWheelControl = false;  // tilt wins over the wheel
  } else {
    for (const auto* b : {&gasPedalUI, &leftArrowUI, &rightArrowUI, &handbrakeUI}) Show(*b, true);
  }
  if (steeringWheelControl) {
    Show(leftArrowUI, false);
    Show(rightArrowUI, false);
  }
}

void VehicleController::OnGUI() {
  if (!canControl || !mobileController || !steeringWheelControl || AIController) return;
  engine::UiSubsystem& ui = engine::UiSubsystem::Of(runtime());
  const engine::Texture* wheel = ui.sprites().Get(steeringWheelTextureName);
  if (!wheel) return;  // the wheel still steers, unseen
  engine::Gui& gui = ui.gui();
  const glm::mat3 before = gui.matrix();
  const engine::GuiRect rect{steeringWheelTextureRect.x, steeringWheelTextureRect.y, steeringWheelTextureRect.z,
                             steeringWheelTextureRect.w};
  gui.RotateAroundPivot(-steeringWheelsteerAngle, rect.center() + steeringWheelPivotPos);
  gui.DrawTexture(rect, wheel);
  gui.SetMatrix(before);
}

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
}

}  // namespace game
