#pragma once
// A screen-space canvas: the root of a UI tree. Its object's Transform is set each layout so
// that canvas units map to screen pixels (origin bottom-left, centre of the screen at the
// canvas origin), which makes every UI object's world position a screen position.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Graphic;
class RectMask;
class RectTransform;

// One graphic of a laid-out canvas, in drawing order, with what the tree above says of it.
struct UiNode {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  float alpha = 1.0f;  // canvas groups above
  bool blocksRaycasts = true;
  ClipRect clip;       // screen pixels
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline auto EnumEntries(CanvasScaleMode) {
  using E = CanvasScaleMode;
  return std::array{std::pair<std::string_view, E>{"ConstantPixelSize", E::ConstantPixelSize},
                    std::pair<std::string_view, E>{"ScaleWithScreenSize", E::ScaleWithScreenSize}};
}

class Canvas : public Component {
 public:
  glm::vec2 referenceSize{1920.0f, 1080.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  // 0 follows the width, 1 the height, between blends the two (geometrically).
  float match = 0.5f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only
  int sortingOrder = 0;      // higher draws above and takes pointers first

  // Screen pixels per canvas unit for a screen of this size.
  float ScaleFor(glm::vec2 screenSize) const;
  // Canvas units of the whole screen, after the last layout.
  glm::vec2 size() const { return size_; }
  float scale() const { return scale_; }

  // Places the root for the screen and lays out the tree below it, inactive parts included (so
  // hidden objects still have rects and positions). With `collect`, appends the active graphics
  // in drawing order: parents before children, earlier siblings first. `rebuild` walks the tree
  // anew even when the hierarchy did not change since the last layout.
  void Layout(glm::vec2 screenSize, std::vector<UiNode>* collect = nullptr, bool rebuild = false);

  void Awake() override;
  static void Describe(TypeBuilder<Canvas>& t);

 private:
  // The tree below the canvas, parents before children, with each object's UI components.
  struct Node {
    GameObject* object;
    RectTransform* rect;
    CanvasGroup* group;
    Graphic* graphic;
    RectMask* mask;
    int parent;  // index of the parent node; -1 below the canvas itself
  };
  void RebuildNodes();

  glm::vec2 size_{1920.0f, 1080.0f};
  float scale_ = 1.0f;
  std::vector<Node> nodes_;
  uint64_t cachedStructure_ = ~uint64_t{0};
};

}  // namespace engine
