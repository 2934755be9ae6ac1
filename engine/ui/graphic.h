#pragma once
// Something a canvas draws and pointers can hit: the base of Image and Text.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class DrawList;
class FontLibrary;
class RectTransform;
class SpriteLibrary;
class Texture;

// Where a graphic draws: its rect in local units and the matrix from there to screen pixels.
struct DrawContext {
  DrawList& list;
  SpriteLibrary& sprites;
  FontLibrary& fonts;
  glm::mat4 localToScreen{1.0f};
  UiRect rect;
  float alpha = 1.0f;        // of the canvas groups above
  ClipRect clip;
  float pixelsPerUnit = 1.0f;  // screen pixels per local unit, for crisp text
  bool cached = true;          // false: draw from scratch, keeping and reading no cache

  // The plane's part of the matrix only: the same sums as the full product, a quarter of the work.
  glm::vec2 ToScreen(glm::vec2 local) const {
    return glm::vec2(localToScreen[0]) * local.x + glm::vec2(localToScreen[1]) * local.y + glm::vec2(localToScreen[3]);
  }
  // A local axis-aligned quad with a texture region (uv min at the bottom-left corner).
  void Quad(const UiRect& local, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color, const Texture* texture) const {
    Quad(local, uvMin, uvMax, Pack(color), texture);
  }
  // The same with a colour already packed (with `Pack`), for graphics drawing many quads.
  void Quad(const UiRect& local, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t packed, const Texture* texture) const;
  uint32_t Pack(const Color& color) const;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // A selectable's transition colour, multiplied into `color` when drawing.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  Color DrawColor() const;

  virtual void Populate(DrawContext& ctx) = 0;
  // Whether Populate would now draw what it drew the last time this was asked, given a context
  // that places and clips it as then; it remembers what it compares. A graphic that cannot tell
  // says false and is drawn every frame.
  virtual bool DrawsAsBefore(DrawContext& /*ctx*/) { return false; }
  // Whether a point in local units takes the pointer (the rect already contains it).
  virtual bool Hits(glm::vec2 /*local*/) const { return true; }

 private:
  Color tint_ = Color::White();
  mutable RectTransform* rect_ = nullptr;
  mutable uint64_t rectStructure_ = ~uint64_t{0};
};

}  // namespace engine
