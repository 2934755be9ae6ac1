#pragma once
// A value between min and max, set by pressing or dragging along the slider's rect; shows it by
// stretching a fill rect and moving a handle rect (their anchors are set from the value).
// SetValue notifies onValueChanged (listeners read value); writing the field does not.
#include <array>
#include <string_view>
#include <utility>

#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline auto EnumEntries(SliderDirection) {
  using E = SliderDirection;
  using P = std::pair<std::string_view, E>;
  return std::array{P{"LeftToRight", E::LeftToRight}, P{"RightToLeft", E::RightToLeft},
                    P{"BottomToTop", E::BottomToTop}, P{"TopToBottom", E::TopToBottom}};
}

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event onValueChanged;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the direction.
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void Update() override;
  uint32_t PointerEvents() const override { return Selectable::PointerEvents() | kBeginDrag | kDrag | kEndDrag; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  static void Describe(TypeBuilder<Slider>& t);

 private:
  float Constrain(float v) const;
  void FollowPointer(glm::vec2 screen);
  void ShowValue();
};

}  // namespace engine
