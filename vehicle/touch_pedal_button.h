#pragma once
// Hold-to-press on-screen controls: a pedal or arrow whose `input` ramps up while a finger is on
// it and back down when it lifts (`sensitivity` per second, so 5 takes 0.2 s to full), and the
// scene's set of them that vehicles take their buttons from.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/widget_kit_button.h"

namespace engine {
class GameObject;
}

namespace game {

class SteeringWheelInput;
class VehicleController;
struct VehicleSettings;

class TouchPedalButton : public engine::Component, public engine::PointerHandler {
 public:
  float input = 0.0f;  // 0..1
  float sensitivity = 5.0f;
  bool pressing = false;

  uint32_t PointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
  void OnPointerDown(engine::PointerEventData&) override { pressing = pressedSinceUpdate_ = true; }
  void OnPointerUp(engine::PointerEventData&) override { pressing = false; }
  void Update() override;
  // A finger that was down when the button went away never lifts here.
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<TouchPedalButton>& t);

 private:
  bool pressedSinceUpdate_ = false;  // a tap within one frame still counts for that frame
};

// The same hold button for the widget kit: its press event says whether a finger is down.
class WidgetKitPedalButton : public engine::Component, public engine::WidgetKitListener {
 public:
  float input = 0.0f;  // 0..1
  float sensitivity = 3.0f;
  bool pressing = false;

  void OnPress(bool pressed) override {
    pressing = pressed;
    if (pressed) pressedSinceUpdate_ = true;
  }
  void Update() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<WidgetKitPedalButton>& t);

 private:
  bool pressedSinceUpdate_ = false;
};

// The driving scene's on-screen buttons; vehicles with on-screen controls take theirs from it.
// With the settings' mobile controls it lays them out for the chosen steering (wheel, tilt or
// arrows) every frame and steers the vehicles of `carControllers`; otherwise it hides them.
class MobileDriveButtons : public engine::Component {
 public:
  static inline engine::Ref<MobileDriveButtons> Instance;
  engine::Ref<engine::GameObject> gasButton, brakeButton, leftButton, rightButton, handbrakeButton, boostButton,
      LightPass;
  VehicleSettings* KDRSettingsInstance = nullptr;
  engine::Ref<SteeringWheelInput> SteeringWheel;
  std::vector<engine::Ref<VehicleController>> carControllers;
  glm::vec3 orgBrakeButtonPos{0.0f};
  // Steering contributions of the last frame, and the pedals as the buttons read.
  float leftInput = 0.0f, rightInput = 0.0f, steeringWheelInput = 0.0f, gyroInput = 0.0f, gasInput = 0.0f,
        brakeInput = 0.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<MobileDriveButtons>& t);
};

}  // namespace game
