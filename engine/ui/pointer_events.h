#pragma once
// Pointer events of the UI: what handlers receive, and the two handler families. A component
// takes part by also deriving from PointerHandler (engine widgets, event triggers, game
// components such as hold buttons) or WidgetKitListener (the widget kit). Events go to the
// nearest object, from the hit graphic's object up, that has a handler for them.
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class GameObject;

enum PointerEventBits : uint32_t {
  kPointerEnter = 1u << 0,
  kPointerExit = 1u << 1,
  kPointerDown = 1u << 2,
  kPointerUp = 1u << 3,
  kPointerClick = 1u << 4,
  kBeginDrag = 1u << 5,
  kDrag = 1u << 6,
  kEndDrag = 1u << 7,
  kAllPointerEvents = 0xffu,
};

// Screen pixels, origin bottom-left; one per finger (the mouse is finger 0).
struct PointerEventData {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 delta{0.0f};          // since the previous event of this finger
  GameObject* hit = nullptr;      // the object under the pointer now (valid during the call)
  GameObject* pressed = nullptr;  // the object that took the press
  bool dragging = false;
  bool eligibleForClick = true;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Which events this handler takes; the object that takes an event stops it from going up.
  virtual uint32_t PointerEvents() const = 0;
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

// How the widget kit decides whether a release is a click.
enum class ClickNotification {
  None,          // no click for this touch
  Always,        // a click when released over the pressed object
  BasedOnDelta,  // only when released within the drag threshold of the press (set once a drag starts)
};

// The touch the widget kit is delivering, readable and adjustable by its listeners.
struct WidgetKitTouch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 delta{0.0f};
  bool dragStarted = false;
  ClickNotification clickNotification = ClickNotification::Always;
};

class WidgetKitListener {
 public:
  virtual ~WidgetKitListener() = default;
  virtual void OnPress(bool /*pressed*/) {}
  virtual void OnClick() {}
  virtual void OnDrag(glm::vec2 /*delta*/) {}
  virtual void OnHover(bool /*over*/) {}
};

}  // namespace engine
