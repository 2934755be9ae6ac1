/*
 * Holds a switch state that clicks and code can change, and keeps the check graphic's enabled flag
 * equal to it.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/selectable_fields.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  // Before the event, so listeners find the graphic already updated.
  ShowGraphic();
  onValueChanged.Invoke();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->SetEnabled(isOn);
}

void Toggle::Update() {
  Selectable::Update();
  // isOn is public and may be written directly; this catches up.
  ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Name("Toggle");
  DescribeSelectable(t);
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
