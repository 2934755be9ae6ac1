/*
 * Turns drag events into rotation and, on release, truck browsing. OnDrag rotates the object that
 * Turned() picks afresh for each event, so it follows a change of CurrentTruck. OnEndDrag hands
 * the travel since the press to SwipeStep, whose sign selects TruckNext or TruckPrev. A swipe has
 * therefore already turned the truck before it browses.
 */
#include "game/garage_drag_rotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/ui/ui_subsystem.h"
#include "game/game_controller.h"

namespace game {

int SwipeStep(float dx, float width, float swipeDistance) {
  if (width <= 0.0f) return 0;
  // Scaled to a 1920-wide screen: -250 on a width of 960 becomes -500, past the default 400, so
  // the result is 1. Travel equal to the limit already counts as a swipe.
  const float reference = dx * 1920.0f / width;
  if (std::abs(reference) < swipeDistance) return 0;
  return reference < 0.0f ? 1 : -1;
}

void GarageDragRotator::Awake() { own_ = &gameObject(); }

engine::GameObject* GarageDragRotator::Turned() const {
  if (target) return target.get();
  // Unset in the garage: the truck on show, which changes as the player browses.
  if (GameController* gc = GameController::instance.get())
    if (gc->CurrentTruck >= 0 && static_cast<std::size_t>(gc->CurrentTruck) < gc->playerTruck.size())
      if (const auto& truck = gc->playerTruck[static_cast<std::size_t>(gc->CurrentTruck)]) return truck.get();
  return own_;
}

void GarageDragRotator::OnBeginDrag(engine::PointerEventData& e) { e.eligibleForClick = false; }

void GarageDragRotator::OnDrag(engine::PointerEventData& e) {
  // A drag is never a click on what lies under it.
  e.eligibleForClick = false;
  engine::GameObject* turned = Turned();
  if (!turned) return;
  engine::Transform& t = turned->transform();
  // Degrees, with no scaling by screen width: 10 pixels to the right at speed 1 give -5.
  const glm::quat turn = glm::angleAxis(glm::radians(-0.5f * e.delta.x * speed), glm::vec3(0.0f, 1.0f, 0.0f));
  // Multiplying from the left turns about the parent's vertical axis, even when the object itself
  // is tilted.
  t.SetLocalRotation(turn * t.localRotation());
}

void GarageDragRotator::OnEndDrag(engine::PointerEventData& e) {
  GameController* gc = GameController::instance.get();
  if (!swipeBrowses || !gc) return;
  const int step = SwipeStep(e.position.x - e.pressPosition.x, engine::UiSubsystem::Of(runtime()).screenSize().x, swipeDistance);
  if (step > 0) gc->TruckNext();
  if (step < 0) gc->TruckPrev();
}

void GarageDragRotator::Describe(engine::TypeBuilder<GarageDragRotator>& t) {
  t.Name("GarageDragRotator");
  t.Field("target", &GarageDragRotator::target);
  t.Field("speed", &GarageDragRotator::speed);
  t.Field("swipeDistance", &GarageDragRotator::swipeDistance);
  t.Field("swipeBrowses", &GarageDragRotator::swipeBrowses);
}

}  // namespace game
