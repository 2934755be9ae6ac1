/*
 * Chooses a texture and writes it into the draw context as one quad, nine slices, a trimmed quad
 * or a radial fan. Populate and DrawsAsBefore both go through Resolve, so the comparison sees the
 * same texture that would be drawn. DrawsAsBefore keeps a snapshot of the inputs and tells the
 * caller whether drawing again would change anything.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite_library.h"

namespace engine {

// A texture set in code wins over the sprite, and white stands in when neither is there, so the
// result is never null.
const Texture* Image::Resolve(SpriteLibrary& sprites) {
  if (texture_) return texture_;
  // The lookup is kept until the name changes, but a named sprite that was not found is asked for
  // again on each call, so it can still appear later.
  if (sprite != resolvedName_ || (!resolved_ && !sprite.empty())) {
    resolvedName_ = sprite;
    resolved_ = sprite.empty() ? nullptr : sprites.Get(sprite);
  }
  return resolved_ ? resolved_ : &sprites.white();
}

void Image::Populate(DrawContext& ctx) {
  const Texture* tex = Resolve(ctx.sprites);
  const Color c = DrawColor();
  // A sliced image without borders has nothing to slice and falls through to the plain quad below.
  if (type == ImageType::Sliced && border != glm::vec4(0.0f)) {
    PopulateSliced(ctx, *tex, c);
    return;
  }
  if (type == ImageType::Filled) {
    PopulateFilled(ctx, tex, c);
    return;
  }
  UiRect r = ctx.rect;
  if (preserveAspect && tex->width() > 0 && tex->height() > 0 && r.height() > 0.0f) {
    const float picture = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    const glm::vec2 size = r.size();
    // The side that runs out first sets the size: a square picture in a 200 by 100 rect is drawn
    // 100 by 100, centred.
    const glm::vec2 fit = size.x / size.y > picture ? glm::vec2(size.y * picture, size.y) : glm::vec2(size.x, size.x / picture);
    r = {r.center() - fit * 0.5f, r.center() + fit * 0.5f};
  }
  ctx.Quad(r, {0, 0}, {1, 1}, c, tex);
}

bool Image::DrawsAsBefore(DrawContext& ctx) {
  const Texture* tex = Resolve(ctx.sprites);
  // Values follow the member order of Inputs. Anything new that Populate reads must be added in
  // both places, or a change to it would go unnoticed. The texture's size is included because it
  // can change behind the same pointer.
  const Inputs now{tex,       tex->width(),   tex->height(),  color,          tint(),         type,
                   border,    pixelsPerUnit,  fillAmount,     preserveAspect, fillClockwise,  fillMethod,
                   fillOrigin};
  const bool same = everDrawn_ && now == drawn_;
  // The snapshot is replaced even when it differs, so the next call compares with this one.
  drawn_ = now;
  everDrawn_ = true;
  return same;
}

void Image::PopulateSliced(DrawContext& ctx, const Texture& tex, const Color& c) {
  const UiRect& r = ctx.rect;
  const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  // Only the drawn size is scaled; the uvs below use the raw border. With 2 pixels per unit, a
  // 16-pixel border covers 8 units but still shows 16 pixels of the sprite.
  glm::vec4 b = border / ppu;  // canvas units
  // Borders that do not fit shrink together rather than overlap.
  if (b.x + b.z > r.width() && b.x + b.z > 0.0f) {
    // With 16 and 16 in a width of 20, k is 0.625 and each border becomes 10, which leaves no
    // middle column.
    const float k = r.width() / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.height() && b.y + b.w > 0.0f) {
    const float k = r.height() / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
  const auto tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  const float us[4] = {0.0f, border.x / tw, 1.0f - border.z / tw, 1.0f};
  const float vs[4] = {0.0f, border.y / th, 1.0f - border.w / th, 1.0f};
  const uint32_t packed = ctx.Pack(c);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
      ctx.Quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, packed, &tex);
    }
}

void Image::PopulateFilled(DrawContext& ctx, const Texture* tex, const Color& c) {
  const float amount = Clamp01(fillAmount);
  if (amount <= 0.0f) return;
  const UiRect& r = ctx.rect;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    UiRect part = r;
    glm::vec2 uvMin{0, 0}, uvMax{1, 1};
    // The uvs are trimmed along with the rect, so the picture is uncovered rather than squeezed.
    // From the far side, 0.25 of a rect from 0 to 200 draws 150 to 200 with uv 0.75 to 1. Any
    // origin other than 0 counts as the far side.
    if (fillOrigin == 0) {
      part.max[axis] = r.min[axis] + (r.max[axis] - r.min[axis]) * amount;
      uvMax[axis] = amount;
    } else {
      part.min[axis] = r.max[axis] - (r.max[axis] - r.min[axis]) * amount;
      uvMin[axis] = 1.0f - amount;
    }
    ctx.Quad(part, uvMin, uvMax, c, tex);
    return;
  }
  // Radial: a fan from the centre to the rect's edge, swept from the origin side.
  const float startDegrees[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float start = startDegrees[std::clamp(fillOrigin, 0, 3)] * kDeg2Rad;
  // Local y runs up, so clockwise is a negative sweep: a quarter from the top goes from 90 degrees
  // to 0.
  const float sweep = amount * 2.0f * std::numbers::pi_v<float> * (fillClockwise ? -1.0f : 1.0f);
  const glm::vec2 centre = r.center(), half = r.size() * 0.5f;
  const auto onEdge = [&](float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts the direction on a square, which `half` then stretches
    // to the rect. Whatever the rect's shape, 45 degrees therefore lands exactly on its corner.
    return centre + d / std::max(std::abs(d.x), std::abs(d.y)) * half;
  };
  // The centre, both ends and the four corners a whole turn can pass: no allocation per frame.
  std::array<glm::vec2, 8> points;
  std::size_t count = 0;
  points[count++] = centre;
  points[count++] = onEdge(start);
  // The rect's corners sit at 45 degrees plus whole quarter turns; add those strictly inside the sweep.
  const float quarter = std::numbers::pi_v<float> * 0.5f, eighth = quarter * 0.5f, end = start + sweep;
  // Starting at 90 degrees clockwise, k begins at 0, the corner at 45. A quarter sweep adds just
  // that one; a whole turn adds four. Stopping at 7 points leaves room in the array for the end
  // point.
  if (fillClockwise) {
    for (float k = std::ceil((start - eighth) / quarter) - 1.0f; eighth + k * quarter > end && count < 7; k -= 1.0f)
      points[count++] = onEdge(eighth + k * quarter);
  } else {
    for (float k = std::floor((start - eighth) / quarter) + 1.0f; eighth + k * quarter < end && count < 7; k += 1.0f)
      points[count++] = onEdge(eighth + k * quarter);
  }
  points[count++] = onEdge(start + sweep);
  std::array<UiVertex, 8> fan;
  const uint32_t packed = ctx.Pack(c);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec2 p = points[i];
    // A rect with no area takes the middle of the texture instead of dividing by zero.
    const glm::vec2 uv = r.width() > 0.0f && r.height() > 0.0f ? (p - r.min) / r.size() : glm::vec2(0.5f);
    // These vertices go straight to the list without ctx.Quad, so the mapping to the screen and
    // the flip of v are done here.
    fan[i] = {ctx.ToScreen(p), {uv.x, 1.0f - uv.y}, packed};
  }
  ctx.list.AddFan(fan.data(), count, tex, ctx.clip);
}

// A texture given through SetTexture is not described, so it has to be set in code.
void Image::Describe(TypeBuilder<Image>& t) {
  t.Name("Image");
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("raycastTarget", &Image::raycastTarget);
  t.Field("imageType", &Image::type);  // "type" names the component in scene data
  t.Field("border", &Image::border);
  t.Field("pixelsPerUnit", &Image::pixelsPerUnit);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("fillClockwise", &Image::fillClockwise);
}

}  // namespace engine
