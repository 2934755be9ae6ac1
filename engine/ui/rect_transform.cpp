/*
 * Solves a UI rect from its anchors and offsets, writes the pivot's place to the Transform, and
 * answers corner and hit queries from the result. Layout keeps the rect, the parent size that
 * SetSize works back from, and the position it wrote, which the next pass compares with the
 * Transform to notice moves made elsewhere. A changed anchor or size therefore shows in rect()
 * only after another Layout, while the queries join the stored rect with the Transform's current
 * matrix.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"

namespace engine {

void RectTransform::Awake() { awakePosition_ = glm::vec2(transform().localPosition()); }

// Moves the min corner and leaves the max corner where it is. With pivot 0.5, sizeDelta 100 and
// anchoredPosition 0, setting -30 gives delta 20, sizeDelta 80 and anchoredPosition 10, so the
// offsets become -30 and 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
  const glm::vec2 delta = value - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += delta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 delta = value - offsetMax();
  sizeDelta += delta;
  anchoredPosition += delta * pivot;
}

void RectTransform::SetSize(glm::vec2 size) { sizeDelta = size - parentSize_ * (anchorMax - anchorMin); }

void RectTransform::Layout(const UiRect& parent) {
  const glm::vec2 parentSize = parent.size();
  const glm::vec2 boxMin = parent.min + parentSize * anchorMin;
  const glm::vec2 boxMax = parent.min + parentSize * anchorMax;
  const glm::vec2 anchorPoint = boxMin + (boxMax - boxMin) * pivot;
  const glm::vec3 local = transform().localPosition();
  const glm::vec2 now(local);
  if (laidOut_) {
    // A move made since the last pass is folded into anchoredPosition; otherwise the write below
    // would undo it.
    if (now != written_) anchoredPosition += now - written_;
  } else if (now != awakePosition_) {
    anchoredPosition = now - anchorPoint;  // placed through its Transform before any layout
  }
  const glm::vec2 size = boxMax - boxMin + sizeDelta;
  rect_ = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
  parentSize_ = parentSize;
  const glm::vec2 place = anchorPoint + anchoredPosition;
  if (place != now) transform().SetLocalPosition({place, local.z});
  written_ = place;
  laidOut_ = true;
}

void RectTransform::SetRootRect(glm::vec2 size) {
  rect_ = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
  parentSize_ = size;
  written_ = glm::vec2(transform().localPosition());
  laidOut_ = true;
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
  const glm::mat4& m = transform().localToWorldMatrix();
  const auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(rect_.min.x, rect_.min.y), at(rect_.min.x, rect_.max.y), at(rect_.max.x, rect_.max.y),
          at(rect_.max.x, rect_.min.y)};
}

glm::vec2 RectTransform::ScreenCenter() const {
  const glm::vec2 c = rect_.center();
  return glm::vec2(transform().localToWorldMatrix() * glm::vec4(c, 0.0f, 1.0f));
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
  const glm::mat4 inv = glm::inverse(transform().localToWorldMatrix());
  const glm::vec3 origin(inv * glm::vec4(screen, 0.0f, 1.0f));
  const glm::vec3 dir(inv * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  // The ray runs almost parallel to the rect's plane, so dividing by dir.z would give a useless or
  // infinite t.
  if (std::abs(dir.z) < 1e-6f) return false;
  const float t = -origin.z / dir.z;
  local = glm::vec2(origin + dir * t);
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  return ScreenToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Name("RectTransform");
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("size", &RectTransform::sizeDelta);
}

}  // namespace engine
