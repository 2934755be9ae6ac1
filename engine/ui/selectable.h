#pragma once
// What the player can press: the base of Button, Toggle, Slider and Dropdown. It tints its
// target graphic by state (normal, highlighted under the mouse, pressed, disabled) and takes
// part in pointer routing. Not interactable means: shown disabled, and presses do nothing
// (they are still taken, so nothing under it reacts either).
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds of unscaled time

  static void Describe(TypeBuilder<ColorBlock>& t);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the graphic tinted; the one on this object when not set
  ColorBlock colors;

  // Interactable, live, and no canvas group above says otherwise.
  bool IsInteractable() const;
  SelectionState state() const;
  bool pressed() const { return pressed_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  uint32_t PointerEvents() const override { return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick; }
  void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
  void OnPointerExit(PointerEventData&) override { hovered_ = false; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  template <class T>
  static void DescribeSelectable(TypeBuilder<T>& t);
  Graphic* target() const;

 private:
  void ApplyTint(bool instant);

  Color shown_ = Color::White();
  bool pressed_ = false;
  bool hovered_ = false;
  bool tinted_ = false;
};

}  // namespace engine
