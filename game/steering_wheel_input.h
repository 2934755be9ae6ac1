#pragma once
// The steering wheel as a canvas image: a finger turns it round its centre, it springs back by a
// fixed step a frame, and its `input` (−1..1, in hundredths) steers the scene's vehicles through
// MobileDriveButtons.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class EventTrigger;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class SteeringWheelInput : public engine::Component {
 public:
  // The vehicle settings' choice of the wheel for steering; off hides the wheel.
  bool useSteeringWheelForSteering = true;
  engine::Ref<engine::GameObject> steeringWheelObject;
  engine::Ref<engine::Image> steeringWheelTexture;
  engine::Ref<engine::RectTransform> steeringWheelRect;
  engine::Ref<engine::CanvasGroup> steeringWheelCanvasGroup;
  engine::Ref<engine::EventTrigger> eventTrigger;
  float input = 0.0f;                                // −1..1
  float steeringWheelAngle = 0.0f;                   // degrees, positive turned right
  float steeringWheelMaximumsteerAngle = 270.0f;
  float steeringWheelResetPosSpeed = 20.0f;          // degrees a frame
  float steeringWheelCenterDeadZoneRadius = 5.0f;    // pixels
  float steeringWheelTempAngle = 0.0f, steeringWheelNewAngle = 0.0f;
  bool steeringWheelPressed = false;
  glm::vec2 steeringWheelCenter{0.0f}, steeringWheelTouchPos{0.0f};  // screen pixels

  float GetSteeringWheelInput() const;
  bool isSteeringWheelPressed() const { return steeringWheelPressed; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<SteeringWheelInput>& t);

 private:
  void Hook();
  bool hooked_ = false;
};

}  // namespace game
