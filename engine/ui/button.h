#pragma once
#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// Calls onClick (bound calls from data, then listeners added in code) when clicked while
// interactable.
class Button : public Selectable {
 public:
  Event onClick;

  void OnPointerClick(PointerEventData& e) override;
  // A click from code: the same as the player's, interactable or not.
  void Press() { onClick.Invoke(); }

  static void Describe(TypeBuilder<Button>& t);
};

}  // namespace engine
