/*
 * Turns a pointer click into onClick calls while the button is interactable, and describes its
 * data members.
 */
#include "engine/ui/button.h"

#include "engine/ui/selectable_fields.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.Name("Button");
  DescribeSelectable(t);
  t.Field("onClick", &Button::onClick);
  t.Method("Press", &Button::Press);
}

}  // namespace engine
