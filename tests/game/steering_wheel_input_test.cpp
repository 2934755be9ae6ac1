// The canvas steering wheel: a finger turns it round its centre, outside a small dead zone and
// within its lock; released it springs back by a fixed step a frame; its input is in hundredths.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/steering_wheel_input.h"
#include "tests/game/hub_fixture.h"

namespace haulway_test {
namespace {

// Builds a 300 by 300 wheel, feeds it pointer events and lets the tests read its angle, input and
// rotation. Events go through the wheel's own event trigger at offsets from its centre, and each
// one is followed by a frame, so the events themselves count towards any number of frames a test
// expects.
struct CanvasWheel {
  Hub h;
  game::SteeringWheelInput* wheel = nullptr;
  glm::vec2 centre{0.0f};
  CanvasWheel() {
    engine::GameObject* o = h.scene->CreateObject("Wheel");
    o->AddComponent<engine::RectTransform>()->sizeDelta = {300.0f, 300.0f};
    o->AddComponent<engine::Image>();
    wheel = o->AddComponent<game::SteeringWheelInput>();
    h.Frames(1);
    // Read only after a frame has run; every later pointer position is measured from it.
    centre = wheel->steeringWheelCenter;
  }
  engine::EventTrigger& trigger() { return *wheel->eventTrigger; }
  void Pointer(engine::EventTriggerType type, glm::vec2 offset) {
    engine::PointerEventData e;
    e.position = centre + offset;
    if (type == engine::EventTriggerType::PointerDown) trigger().OnPointerDown(e);
    if (type == engine::EventTriggerType::Drag) trigger().OnDrag(e);
    if (type == engine::EventTriggerType::PointerUp) trigger().OnPointerUp(e);
    h.Frames(1);
  }
  // Ends with the finger still down, so callers can check a held wheel.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 10) {
    Pointer(engine::EventTriggerType::PointerDown, from);
    // Starts at 1 because the press already stands at the start; the last step lands exactly on
    // the end point.
    for (int i = 1; i <= steps; ++i)
      Pointer(engine::EventTriggerType::Drag, from + (to - from) * (static_cast<float>(i) / steps));
  }
};

TEST(SteeringWheelInput, FollowsTheFingerRoundItsCentre) {
  struct Case {
    const char* name;
    glm::vec2 from, to;
    float angle;
  };
  const float top = 2.0f * glm::degrees(std::atan(0.5f));  // −26.6° to +26.6° round the top
  // The last path sweeps 90 degrees but stays within about 4.2 of the centre, so only the dead
  // zone keeps the wheel still.
  const Case cases[] = {
      {"across the top from left to right turns right", {-50, 100}, {50, 100}, top},
      {"down the right side turns right", {100, 50}, {100, -50}, top},
      {"down the left side turns left", {-100, 50}, {-100, -50}, -top},
      {"within the dead zone nothing turns", {-3, 3}, {3, 3}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasWheel w;
    w.Drag(c.from, c.to);
    EXPECT_TRUE(w.wheel->isSteeringWheelPressed());
    EXPECT_NEAR(w.wheel->steeringWheelAngle, c.angle, 0.5f);
    // Input is the share of the 270 degree lock, rounded to hundredths: 53.13 / 270 = 0.197
    // becomes 0.20.
    EXPECT_FLOAT_EQ(w.wheel->input, std::nearbyint(w.wheel->steeringWheelAngle / 270.0f * 100.0f) / 100.0f);
    const glm::quat turned = w.wheel->transform().localRotation();
    // Roll grows anticlockwise while the wheel's angle grows to the right, hence the minus.
    EXPECT_NEAR(glm::degrees(glm::roll(turned)), -w.wheel->steeringWheelAngle, 0.01f);
  }
}

TEST(SteeringWheelInput, LockedAtItsLimitAndBackByAFixedStepAFrame) {
  CanvasWheel w;
  const float r = 120.0f;
  w.Pointer(engine::EventTriggerType::PointerDown, {0.0f, r});
  for (int i = 1; i <= 150; ++i) {  // two and a half turns clockwise
    const float a = glm::radians(6.0f * static_cast<float>(i));
    // Sine for x and cosine for y put angle 0 at the top and turn clockwise from there. The finger
    // goes on to 900 degrees, far past the lock.
    w.Pointer(engine::EventTriggerType::Drag, r * glm::vec2(std::sin(a), std::cos(a)));
  }
  EXPECT_FLOAT_EQ(w.wheel->steeringWheelAngle, 270.0f);
  EXPECT_FLOAT_EQ(w.wheel->input, 1.0f);
  w.Pointer(engine::EventTriggerType::PointerUp, {0.0f, r});  // one step back already
  EXPECT_FALSE(w.wheel->isSteeringWheelPressed());
  w.h.Frames(12);
  EXPECT_FLOAT_EQ(w.wheel->steeringWheelAngle, 10.0f);  // 270 − 13 × 20
  w.h.Frames(1);
  EXPECT_FLOAT_EQ(w.wheel->steeringWheelAngle, 0.0f);  // closer than a step: snapped
  EXPECT_FLOAT_EQ(w.wheel->input, 0.0f);
}

TEST(SteeringWheelInput, HiddenWhenNotChosenAndReleasedWhenDisabled) {
  CanvasWheel w;
  w.Drag({-50, 100}, {50, 100});
  w.wheel->SetEnabled(false);
  // No pointer-up was sent and no frame has run: disabling alone must drop the press and the
  // input.
  EXPECT_FALSE(w.wheel->isSteeringWheelPressed());
  EXPECT_FLOAT_EQ(w.wheel->input, 0.0f);
  w.wheel->SetEnabled(true);
  w.wheel->useSteeringWheelForSteering = false;
  w.h.Frames(1);
  // With the steering option off, the wheel switches off its whole object on the next frame.
  EXPECT_FALSE(w.wheel->gameObject().activeSelf());
}

}  // namespace
}  // namespace haulway_test
