#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void DrawContext::Quad(const UiRect& local, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t packed,
                       const Texture* texture) const {
  const glm::vec2 corners[4] = {ToScreen(local.min), ToScreen({local.min.x, local.max.y}), ToScreen(local.max),
                                ToScreen({local.max.x, local.min.y})};
  // Texture rows run from the top, so v grows downwards on screen.
  const glm::vec2 uvs[4] = {{uvMin.x, 1.0f - uvMin.y}, {uvMin.x, 1.0f - uvMax.y}, {uvMax.x, 1.0f - uvMax.y},
                            {uvMax.x, 1.0f - uvMin.y}};
  list.AddQuad(corners, uvs, packed, texture, clip);
}

uint32_t DrawContext::Pack(const Color& c) const { return PackColor({c.r, c.g, c.b, c.a * alpha}); }

RectTransform* Graphic::rectTransform() const {
  // Asked every frame by texts; the answer changes only with the components.
  if (rectStructure_ != GameObject::structureVersion()) {
    rect_ = GetComponent<RectTransform>();
    rectStructure_ = GameObject::structureVersion();
  }
  return rect_;
}

Color Graphic::DrawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

}  // namespace engine
