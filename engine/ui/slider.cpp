/*
 * Keeps a number within its range and maps it both ways, from value to the anchors of fill and
 * handle and from pointer position to value. Pointer input ends in SetValue, the path that
 * notifies; Update constrains and shows the value again, so direct writes to the fields take
 * effect without an event.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable_fields.h"

namespace engine {

float Slider::Constrain(float v) const {
  // The bounds are put in order first, because a slider may run from a high minValue to a low
  // maxValue.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Constrain(v);
  // Compared after constraining, so a drag from 3.2 to 3.4 on a whole-number slider stays at 3 and
  // sends nothing.
  if (v == value) return;
  value = v;
  ShowValue();
  onValueChanged.Invoke();
}

void Slider::SetValueWithoutNotify(float v) {
  value = Constrain(v);
  ShowValue();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return InverseLerp(minValue, maxValue, value);
}

void Slider::ShowValue() {
  const float t = normalizedValue();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    glm::vec2 min{0.0f}, max{1.0f};
    // At t 0.25 a reversed fill spans 0.75 to 1 of its parent, a normal one 0 to 0.25; the other
    // axis stays fully stretched.
    if (reversed) min[axis] = 1.0f - t;
    else max[axis] = t;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.get()) {
    glm::vec2 min{0.0f}, max{1.0f};
    // Both anchors meet on this axis, so the handle keeps its own sizeDelta there and only its
    // place follows the value.
    min[axis] = max[axis] = reversed ? 1.0f - t : t;
    handle->SetAnchors(min, max);
  }
}

void Slider::Update() {
  Selectable::Update();
  value = Constrain(value);
  ShowValue();
}

void Slider::FollowPointer(glm::vec2 screen) {
  const RectTransform* rt = GetComponent<RectTransform>();
  glm::vec2 local;
  if (!rt || !rt->ScreenToLocal(screen, local)) return;
  const UiRect& r = rt->rect();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // For a rect from -100 to 100, a local x of 50 gives 0.75, or 0.25 when reversed, which on a 0
  // to 10 range sets 2.5.
  float t = vertical ? InverseLerp(r.min.y, r.max.y, local.y) : InverseLerp(r.min.x, r.max.x, local.x);
  if (reversed) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Name("Slider");
  DescribeSelectable(t);
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("value", &Slider::value);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Method("SetValue", &Slider::SetValue);
}

}  // namespace engine
