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

struct Inherited {
  float alpha = 1.0f;
  bool blocks = true;
  ClipRect clip;
};

UiRect ScreenBounds(const RectTransform& rt) {
  const auto corners = rt.WorldCorners();
  UiRect r{glm::vec2(corners[0]), glm::vec2(corners[0])};
  for (const glm::vec3& c : corners) {
    r.min = glm::min(r.min, glm::vec2(c));
    r.max = glm::max(r.max, glm::vec2(c));
  }
  return r;
}

void Visit(GameObject& o, const UiRect& parentRect, Inherited state, std::vector<UiNode>* collect) {
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (rt) rt->Layout(parentRect);
  const bool gather = collect && o.activeInHierarchy();
  if (gather) {
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
      state.alpha = g->ignoreParentGroups ? g->alpha : state.alpha * g->alpha;
      state.blocks = g->ignoreParentGroups ? g->blocksRaycasts : state.blocks && g->blocksRaycasts;
    }
    if (Graphic* gr = o.GetComponent<Graphic>(); gr && gr->enabled() && rt)
      collect->push_back({gr, rt, state.alpha, state.blocks, state.clip});
    // A mask clips what is below it, not itself.
    if (rt)
      if (const RectMask* m = o.GetComponent<RectMask>(); m && m->enabled()) state.clip = state.clip.Intersect(ScreenBounds(*rt));
  }
  // A child without a RectTransform sits at its parent's origin with no size.
  const UiRect rect = rt ? rt->rect() : UiRect{};
  std::vector<UiNode>* next = gather ? collect : nullptr;
  for (const auto& child : o.children()) Visit(*child, rect, state, next);
}

}  // namespace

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

void Canvas::Layout(glm::vec2 screen, std::vector<UiNode>* collect) {
  scale_ = ScaleFor(screen);
  size_ = screen / scale_;
  Transform& t = transform();
  const glm::vec3 place(screen * 0.5f, 0.0f), scale(scale_, scale_, 1.0f);
  if (t.localPosition() != place) t.SetLocalPosition(place);
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  UiRect rect{-size_ * 0.5f, size_ * 0.5f};
  if (RectTransform* rt = GetComponent<RectTransform>()) {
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
  for (const auto& child : gameObject().children()) Visit(*child, rect, root, gather ? collect : nullptr);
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
