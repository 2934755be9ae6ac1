#pragma once
// The garage's drag handler: a finger dragged across the showcase turns the shown truck about the
// vertical axis; a long sideways swipe, once let go, shows the next or previous truck instead.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class GameObject;
}

namespace game {

class GarageDragRotator : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<engine::GameObject> target;  // turned; else the truck on show, else its own object
  float speed = 1.0f;
  // Screen pixels of sideways travel, relative to a 1920-wide screen, that make a drag a swipe.
  float swipeDistance = 400.0f;
  bool swipeBrowses = true;

  uint32_t PointerEvents() const override { return engine::kBeginDrag | engine::kDrag | engine::kEndDrag; }
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;
  static void Describe(engine::TypeBuilder<GarageDragRotator>& t);

 private:
  engine::GameObject* Turned() const;
  engine::GameObject* own_ = nullptr;
};

// What a finished drag of `dx` screen pixels on a screen `width` wide does: -1 previous truck,
// +1 next, 0 nothing (a turn only). Dragging left brings the next truck, as a page turns.
int SwipeStep(float dx, float width, float swipeDistance);

}  // namespace game
