#pragma once
// The 2D layout of a UI object. It sits beside the object's Transform instead of replacing it:
// the Transform keeps rotation, scale and the local position that other code reads and writes,
// and each layout pass puts the pivot where the anchors say, in the parent's local space:
//
//   anchor box = parent rect's [min + size * anchorMin, min + size * anchorMax]
//   rect size  = anchor box size + sizeDelta
//   pivot at   = the anchor box's point at `pivot` + anchoredPosition
//
// Units are canvas units; the canvas root's Transform scales them to screen pixels, so world
// positions of UI objects are screen pixels (origin bottom-left). Before an object's first
// layout the anchored position rules; afterwards a write to its Transform's local x, y moves the
// anchored position by the same amount, so both ways of placing an object keep working.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};  // also read from data as "size": equal to it where anchors meet

  void Awake() override;

  // The rect corners' distances from the anchor box corners.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Resizes with the anchors as they are, using the parent size of the last layout.
  void SetSize(glm::vec2 size);

  // ---- results of the last layout ----
  // Local space, relative to the pivot.
  const UiRect& rect() const { return rect_; }
  glm::vec2 size() const { return rect_.size(); }
  bool laidOut() const { return laidOut_; }
  // Screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> WorldCorners() const;
  glm::vec2 ScreenCenter() const;
  // Where a screen point falls in the rect's local space, looking straight down the screen's z;
  // false when the rect is turned edge-on.
  bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // One layout step inside the parent's rect (parent-local space); children follow from the
  // canvas pass. Does not touch the Transform when nothing moved.
  void Layout(const UiRect& parentRect);
  // The canvas root's rect, set by its Canvas.
  void SetRootRect(glm::vec2 size);

  static void Describe(TypeBuilder<RectTransform>& t);

 private:
  UiRect rect_;
  glm::vec2 parentSize_{0.0f};
  glm::vec2 written_{0.0f};  // the local x, y the last layout wrote
  glm::vec2 awakePosition_{0.0f};
  bool laidOut_ = false;
};

}  // namespace engine
