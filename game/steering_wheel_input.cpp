// The canvas steering wheel.
#include "game/steering_wheel_input.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

// Degrees between straight up and `v`, 0..180.
float AngleFromUp(glm::vec2 v) {
  // Only the size of the angle comes out, the same left and right of the centre: (3, 4) and (-3,
  // 4) both give about 36.9. Update adds the sign from the side the finger is on.
  const float len = glm::length(v);
  // A point exactly on the centre has no direction; returning 0 avoids a division by zero.
  if (len <= 0.0f) return 0.0f;
  // Rounding can push the ratio slightly past 1, where acos would return NaN; the clamp prevents
  // that.
  return glm::degrees(std::acos(std::clamp(v.y / len, -1.0f, 1.0f)));
}

}  // namespace

void SteeringWheelInput::Awake() { steeringWheelTexture = engine::Ref<engine::Image>(GetComponent<engine::Image>()); }

// Runs once, from the first Update with the wheel switched on. The flag is set before the image
// test, so a missing image is not looked for again.
void SteeringWheelInput::Hook() {
  hooked_ = true;
  if (!steeringWheelTexture) return;
  engine::GameObject& o = steeringWheelTexture->gameObject();
  steeringWheelObject = engine::Ref<engine::GameObject>(&o);
  steeringWheelRect = engine::Ref<engine::RectTransform>(o.GetComponent<engine::RectTransform>());
  steeringWheelCanvasGroup = engine::Ref<engine::CanvasGroup>(o.GetComponent<engine::CanvasGroup>());
  if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->ScreenCenter();
  engine::EventTrigger* trigger = o.GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = o.AddComponent<engine::EventTrigger>();
  eventTrigger = engine::Ref<engine::EventTrigger>(trigger);
  using T = engine::EventTriggerType;
  // The listeners hold a reference they test on each event, not a bare pointer, because the
  // trigger may still fire after this component is gone.
  const engine::Ref<SteeringWheelInput> self(this);
  trigger->AddListener(T::PointerDown, [self](const engine::PointerEventData& e) {
    if (!self) return;
    self->steeringWheelPressed = true;
    self->steeringWheelTouchPos = e.position;
    // Taking the angle at the press makes the first movement count from where the finger landed; a
    // leftover angle from the previous grip would make the wheel jump.
    self->steeringWheelTempAngle = AngleFromUp(e.position - self->steeringWheelCenter);
  });
  trigger->AddListener(T::Drag, [self](const engine::PointerEventData& e) {
    // The drag only records the position; Update does the turning, once a frame.
    if (self) self->steeringWheelTouchPos = e.position;
  });
  trigger->AddListener(T::PointerUp, [self](const engine::PointerEventData&) {
    if (self) self->steeringWheelPressed = false;
  });
}

void SteeringWheelInput::Update() {
  if (!useSteeringWheelForSteering) {
    if (steeringWheelObject) steeringWheelObject->SetActive(false);
    return;
  }
  if (!hooked_) Hook();
  if (steeringWheelObject && !steeringWheelObject->activeSelf()) {
    steeringWheelObject->SetActive(true);
    return;
  }
  if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->ScreenCenter();  // follows the layout
  if (!steeringWheelPressed) {
    // A fixed step a frame, as the wheel was tuned.
    if (std::abs(steeringWheelAngle) > 1e-4f) {
      // A remainder smaller than one step goes straight to zero, or the wheel would swing back and
      // forth around the middle. With a step of 20, an angle of 50 goes to 30, 10 and then 0.
      if (std::abs(steeringWheelAngle) < steeringWheelResetPosSpeed)
        steeringWheelAngle = 0.0f;
      else
        steeringWheelAngle -= std::copysign(steeringWheelResetPosSpeed, steeringWheelAngle);
    }
  } else {
    steeringWheelNewAngle = AngleFromUp(steeringWheelTouchPos - steeringWheelCenter);
    // Close to the centre a tiny movement is a large change of angle, so the turn is ignored
    // there. The last angle is still updated below, so leaving the zone causes no jump.
    if (glm::distance(steeringWheelTouchPos, steeringWheelCenter) > steeringWheelCenterDeadZoneRadius) {
      const float d = steeringWheelNewAngle - steeringWheelTempAngle;
      // Clockwise movement increases the angle from up on the right half and decreases it on the
      // left. Going from 30 to 40 on the right adds 10, and so does going from 40 to 30 on the
      // left.
      steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? d : -d;
      steeringWheelAngle =
          std::clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
    }
    steeringWheelTempAngle = steeringWheelNewAngle;
  }
  // A positive turn about z is counterclockwise, so the angle is negated to show a right turn
  // clockwise.
  if (steeringWheelRect)
    steeringWheelRect->transform().SetLocalRotation(
        glm::angleAxis(glm::radians(-steeringWheelAngle), glm::vec3(0.0f, 0.0f, 1.0f)));
  input = GetSteeringWheelInput();
}

// The maximum angle is the divisor and must not be zero. With 270, an angle of 100 gives 0.37.
float SteeringWheelInput::GetSteeringWheelInput() const {
  // Hundredths, halves to the even neighbour (the default rounding mode).
  return std::nearbyint(steeringWheelAngle / steeringWheelMaximumsteerAngle * 100.0f) / 100.0f;
}

// Clears the input so that no steering stays applied while the wheel is off. The angle is kept,
// and the wheel springs back from it once updates resume.
void SteeringWheelInput::OnDisable() {
  steeringWheelPressed = false;
  input = 0.0f;
}

// The object, rect, canvas group and trigger references are not registered: Awake and Hook fetch
// them at run time.
void SteeringWheelInput::Describe(engine::TypeBuilder<SteeringWheelInput>& t) {
  t.Name("SteeringWheelInput");
  t.Field("useSteeringWheelForSteering", &SteeringWheelInput::useSteeringWheelForSteering);
  t.Field("input", &SteeringWheelInput::input);
  t.Field("steeringWheelAngle", &SteeringWheelInput::steeringWheelAngle);
  t.Field("steeringWheelMaximumsteerAngle", &SteeringWheelInput::steeringWheelMaximumsteerAngle);
  t.Field("steeringWheelResetPosSpeed", &SteeringWheelInput::steeringWheelResetPosSpeed);
  t.Field("steeringWheelCenterDeadZoneRadius", &SteeringWheelInput::steeringWheelCenterDeadZoneRadius);
  t.Field("steeringWheelPressed", &SteeringWheelInput::steeringWheelPressed);
}

}  // namespace game
