#pragma once
// The widget kit's button: press, release, click and drag events, with a target that scales
// (and tints) by state, the kit's feel. It shares the canvas tree and hit testing with the
// engine's widgets; the kit's own event routing (OnPress / OnDrag, ClickNotification) is in
// pointer_events.h.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/data/event.h"
#include "engine/math/color.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class GameObject;
class Graphic;

class WidgetKitButton : public Component, public WidgetKitListener {
 public:
  bool isEnabled = true;
  Ref<GameObject> tweenTarget;  // scaled by state; its own object when not set
  glm::vec3 hover{1.1f, 1.1f, 1.1f};
  glm::vec3 pressed{1.05f, 1.05f, 1.05f};
  float duration = 0.2f;  // seconds of unscaled time to reach a state's scale
  Ref<Graphic> tintTarget;  // tinted by state when set
  Color defaultColor = Color::White();
  Color hoverColor{0.88f, 0.88f, 0.88f, 1.0f};
  Color pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  Event onClick, onPress, onRelease;

  // Listeners in code: pressed true / false, and drag deltas in screen pixels.
  void AddPressListener(std::function<void(bool)> fn) { pressListeners_.push_back(std::move(fn)); }
  void AddDragListener(std::function<void(glm::vec2)> fn) { dragListeners_.push_back(std::move(fn)); }
  bool isPressed() const { return pressed_; }
  bool CanPress() const { return isEnabled && isActiveAndEnabled(); }

  void Update() override;
  void OnDisable() override;
  void OnPress(bool down) override;
  void OnClick() override;
  void OnDrag(glm::vec2 delta) override;
  void OnHover(bool over) override { hovered_ = over; }

  static void Describe(TypeBuilder<WidgetKitButton>& t);

 private:
  GameObject& target() const;

  std::vector<std::function<void(bool)>> pressListeners_;
  std::vector<std::function<void(glm::vec2)>> dragListeners_;
  glm::vec3 baseScale_{1.0f};
  bool pressed_ = false;
  bool hovered_ = false;
  bool driving_ = false;  // away from the resting scale
};

}  // namespace engine
