/*
 * Lays out a UI tree for a given screen size and, on request, gathers its drawable graphics.
 * Layout first fits the root transform to the screen, then makes one pass over a flat list of
 * nodes, handing rects, group state and clips down from parent to child. That list is cached and
 * rebuilt when the global structure version changes or the caller asks. The pass relies on parents
 * preceding children in the list.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/type_builder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {
namespace {

// What a node hands to its children while graphics are gathered: group alpha, raycast blocking and
// the clip of the masks above.
struct Inherited {
  float alpha = 1.0f;
  bool blocks = true;
  ClipRect clip;
};

// Axis-aligned box around the four corners, so a rotated mask clips to a box larger than its own
// rect.
UiRect ScreenBounds(const RectTransform& rt) {
  const auto corners = rt.WorldCorners();
  UiRect r{glm::vec2(corners[0]), glm::vec2(corners[0])};
  for (const glm::vec3& c : corners) {
    r.min = glm::min(r.min, glm::vec2(c));
    r.max = glm::max(r.max, glm::vec2(c));
  }
  return r;
}

}  // namespace

// Averages in log space, so doubling one axis and halving the other cancel at match 0.5. For
// 3840x1080 against 1920x1080, w is 1 and h is 0, giving 2^0.5, about 1.41. Sizes of zero or less
// give 1, which also keeps Layout's division valid.
float Canvas::ScaleFor(glm::vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float w = std::log2(screen.x / referenceSize.x), h = std::log2(screen.y / referenceSize.y);
  return std::exp2(w + (h - w) * match);
}

void Canvas::Awake() {
  // Made here, as a scene wakes, rather than first asked for inside some subsystem's pass.
  UiSubsystem::Of(runtime());
  if (gameObject().parent())
    Log::Warning("Canvas on " + gameObject().Path() + " is not on a root object; only root canvases are laid out");
}

void Canvas::Layout(glm::vec2 screen, std::vector<UiNode>* collect, bool rebuild) {
  scale_ = ScaleFor(screen);
  size_ = screen / scale_;
  Transform& t = transform();
  const glm::vec3 place(screen * 0.5f, 0.0f), scale(scale_, scale_, 1.0f);
  // Each value is written only when it differs, so a repeated layout at the same size leaves the
  // transform alone.
  if (t.localPosition() != place) t.SetLocalPosition(place);
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  UiRect rect{-size_ * 0.5f, size_ * 0.5f};
  if (RectTransform* rt = GetComponent<RectTransform>()) {
    // The canvas drives its own rect: anchors, pivot, position and size set elsewhere are
    // overwritten on every layout.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.5f);
    rt->anchoredPosition = glm::vec2(0.0f);
    rt->sizeDelta = size_;
    rt->SetRootRect(size_);
  }
  Inherited root;
  const bool gather = collect && gameObject().activeInHierarchy() && isActiveAndEnabled();
  if (gather)
    if (const CanvasGroup* g = GetComponent<CanvasGroup>(); g && g->enabled()) {
      root.alpha = g->alpha;
      root.blocks = g->blocksRaycasts;
    }
  if (rebuild || cachedStructure_ != GameObject::structureVersion()) RebuildNodes();
  // Parents come before their children: each node reads what its parent left in `below`.
  thread_local std::vector<Inherited> below;
  thread_local std::vector<UiRect> rects;
  below.resize(nodes_.size());
  rects.resize(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    const UiRect& parentRect = n.parent < 0 ? rect : rects[static_cast<std::size_t>(n.parent)];
    // A copy, so what this node's group or mask changes reaches its descendants but not its
    // siblings.
    Inherited state = n.parent < 0 ? root : below[static_cast<std::size_t>(n.parent)];
    if (n.rect) n.rect->Layout(parentRect);
    if (gather && n.object->activeInHierarchy()) {
      if (n.group && n.group->enabled()) {
        // Under an alpha of 0.5, a group of 0.5 yields 0.25, or 0.5 when it ignores its parents.
        state.alpha = n.group->ignoreParentGroups ? n.group->alpha : state.alpha * n.group->alpha;
        state.blocks = n.group->ignoreParentGroups ? n.group->blocksRaycasts : state.blocks && n.group->blocksRaycasts;
      }
      if (n.graphic && n.graphic->enabled() && n.rect) collect->push_back({n.graphic, n.rect, state.alpha, state.blocks, state.clip});
      // A mask clips what is below it, not itself.
      if (n.rect && n.mask && n.mask->enabled()) state.clip = state.clip.Intersect(ScreenBounds(*n.rect));
    }
    below[i] = state;
    // A child without a RectTransform sits at its parent's origin with no size.
    rects[i] = n.rect ? n.rect->rect() : UiRect{};
  }
}

// GetComponent is a type test per component per node: done once per change of the tree.
void Canvas::RebuildNodes() {
  nodes_.clear();
  // Depth-first: a node's index is taken before its children are added, so they can refer to it.
  const auto add = [&](auto& self, GameObject& o, int parent) -> void {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back({&o, o.GetComponent<RectTransform>(), o.GetComponent<CanvasGroup>(), o.GetComponent<Graphic>(),
                      o.GetComponent<RectMask>(), parent});
    for (const auto& child : o.children()) self(self, *child, index);
  };
  for (const auto& child : gameObject().children()) add(add, *child, -1);
  cachedStructure_ = GameObject::structureVersion();
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Name("Canvas");
  t.Field("referenceSize", &Canvas::referenceSize);
  t.Field("scaleMode", &Canvas::scaleMode);
  t.Field("match", &Canvas::match);
  t.Field("scaleFactor", &Canvas::scaleFactor);
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
