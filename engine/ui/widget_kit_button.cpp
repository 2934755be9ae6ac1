/*
 * Turns pointer events into press, click and drag calls, and shows the button's state through a
 * target's scale and tint. The event handlers set flags and call listeners; Update reads the flags
 * and moves the scale towards the base scale times the state's factor. driving_ marks the time in
 * which the button owns the scale: outside it baseScale_ follows what the target has, inside it
 * baseScale_ stays fixed.
 */
#include "engine/ui/widget_kit_button.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"

namespace engine {

GameObject& WidgetKitButton::target() const {
  GameObject* t = tweenTarget.get();
  return t ? *t : gameObject();
}

void WidgetKitButton::OnDisable() {
  pressed_ = hovered_ = false;
  // Only while driving: at rest the scale belongs to others, and writing baseScale_ could undo
  // their last change.
  if (driving_) target().transform().SetLocalScale(baseScale_);
  driving_ = false;
}

void WidgetKitButton::Update() {
  const glm::vec3 factor = !isEnabled ? glm::vec3(1.0f) : pressed_ ? pressed : hovered_ ? hover : glm::vec3(1.0f);
  Transform& t = target().transform();
  // Without the driving_ test, a button on its way back from 1.1 would take, say, 1.06 as its base
  // and grow with each hover.
  if (!driving_ && factor == glm::vec3(1.0f)) {
    baseScale_ = t.localScale();  // at rest the scale is whatever others made it
  } else {
    driving_ = true;
    const glm::vec3 want = baseScale_ * factor;
    // The largest change between two states takes `duration`.
    const float span = std::max(glm::length(pressed - hover), std::max(glm::length(pressed - glm::vec3(1.0f)),
                                                                       glm::length(hover - glm::vec3(1.0f))));
    // A duration of zero or less makes the step the whole remaining way, so the scale jumps in one
    // update.
    const float step = duration > 0.0f ? span * glm::length(baseScale_) * runtime().time().unscaledDeltaTime() / duration
                                       : glm::length(want - t.localScale());
    const glm::vec3 next = MoveTowards(t.localScale(), want, step);
    if (next != t.localScale()) t.SetLocalScale(next);
    if (next == want && factor == glm::vec3(1.0f)) driving_ = false;
  }
  if (Graphic* g = tintTarget.get())
    g->SetTint(!isEnabled ? disabledColor : pressed_ ? pressedColor : hovered_ ? hoverColor : defaultColor);
}

void WidgetKitButton::OnPress(bool down) {
  // A release passes even when pressing is not allowed, so a button disabled by isEnabled while
  // held still lets go.
  if (!CanPress() && down) return;
  if (pressed_ == down) return;
  pressed_ = down;
  (down ? onPress : onRelease).Invoke();
  // A copy, so that a listener may add another one without breaking this loop.
  const auto listeners = pressListeners_;
  for (const auto& l : listeners) l(down);
}

void WidgetKitButton::OnClick() {
  if (CanPress()) onClick.Invoke();
}

void WidgetKitButton::OnDrag(glm::vec2 delta) {
  if (!CanPress()) return;
  const auto listeners = dragListeners_;
  for (const auto& l : listeners) l(delta);
}

void WidgetKitButton::Describe(TypeBuilder<WidgetKitButton>& t) {
  t.Name("WidgetKitButton");
  t.Field("isEnabled", &WidgetKitButton::isEnabled);
  t.Field("tweenTarget", &WidgetKitButton::tweenTarget);
  t.Field("hover", &WidgetKitButton::hover);
  t.Field("pressed", &WidgetKitButton::pressed);
  t.Field("duration", &WidgetKitButton::duration);
  t.Field("tintTarget", &WidgetKitButton::tintTarget);
  t.Field("defaultColor", &WidgetKitButton::defaultColor);
  t.Field("hoverColor", &WidgetKitButton::hoverColor);
  t.Field("pressedColor", &WidgetKitButton::pressedColor);
  t.Field("disabledColor", &WidgetKitButton::disabledColor);
  t.Field("onClick", &WidgetKitButton::onClick);
  t.Field("onPress", &WidgetKitButton::onPress);
  t.Field("onRelease", &WidgetKitButton::onRelease);
}

}  // namespace engine
