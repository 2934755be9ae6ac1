/*
 * Derives a widget's state from its flags and eases the target graphic's tint towards that state's
 * color. Pointer events just set or clear the pressed and hovered flags; Update reads them through
 * state(), so the handlers never touch the graphic. Interactability is worked out again on each
 * query, so a change above the object shows at the next Update. A derived class that overrides
 * Update or OnPointerDown must call the version here to keep the tint and the pressed flag
 * working.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
}  // namespace

void ColorBlock::Describe(TypeBuilder<ColorBlock>& t) {
  t.Name("ColorBlock");
  t.Field("normalColor", &ColorBlock::normalColor);
  t.Field("highlightedColor", &ColorBlock::highlightedColor);
  t.Field("pressedColor", &ColorBlock::pressedColor);
  t.Field("disabledColor", &ColorBlock::disabledColor);
  t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
  t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAbove(gameObject()).interactable;
}

SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(true); }

// Clears both flags so that the widget does not come back still pressed or highlighted when it is
// enabled again.
void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  ApplyTint(true);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::Update() { ApplyTint(false); }

void Selectable::ApplyTint(bool instant) {
  Graphic* g = target();
  if (!g) return;
  Color want;
  switch (state()) {
    case SelectionState::Normal: want = colors.normalColor; break;
    case SelectionState::Highlighted: want = colors.highlightedColor; break;
    case SelectionState::Pressed: want = colors.pressedColor; break;
    case SelectionState::Disabled: want = colors.disabledColor; break;
  }
  want = Scaled(want, colors.colorMultiplier);
  // The first tint has no earlier color to fade from, and a zero duration must not reach the
  // division below.
  if (instant || !tinted_ || colors.fadeDuration <= 0.0f) {
    shown_ = want;
  } else {
    const float dt = gameObject().scene().live() ? runtime().time().unscaledDeltaTime() : 0.0f;
    // With dt 0.02 and fadeDuration 0.1 the step is 0.2, so a channel going from 1 to 0.78 passes
    // 0.8 and arrives on the second update.
    const float step = dt / colors.fadeDuration;  // channels run 0..1, so a whole fade takes fadeDuration
    shown_ = {MoveTowards(shown_.r, want.r, step), MoveTowards(shown_.g, want.g, step),
              MoveTowards(shown_.b, want.b, step), MoveTowards(shown_.a, want.a, step)};
  }
  tinted_ = true;
  g->SetTint(shown_);
}

}  // namespace engine
