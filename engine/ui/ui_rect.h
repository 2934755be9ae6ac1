#pragma once
// Axis-aligned rectangles of the UI: layout rects in canvas units, clip rects in screen pixels
// (origin bottom-left).
#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  static UiRect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  // Edges included, so a rect of zero size still holds its own point.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Overlaps(const UiRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  UiRect Intersect(const UiRect& o) const {
    UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// A scissor box; `enabled` false means nothing is clipped.
struct ClipRect {
  UiRect rect;
  bool enabled = false;

  bool Contains(glm::vec2 p) const { return !enabled || rect.Contains(p); }
  ClipRect Intersect(const UiRect& r) const { return {enabled ? rect.Intersect(r) : r, true}; }
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

}  // namespace engine
