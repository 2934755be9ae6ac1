/*
 * Lays text out in its rect and emits one textured quad per visible glyph, keeping the result of
 * each step. Layout runs again when text, font, rect or settings differ from the last pass, and
 * then raises a revision number. Populate rebuilds its kept quads when that revision, the pixel
 * size, the font or the atlas generation changes, and DrawsAsBefore compares similar values plus
 * the color. Color is applied as quads are emitted, so changing it costs no new layout. Both call
 * Layout first, which also sets the font_ they use.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {

// Keeps the font until its name differs from the one last laid out. Layout records that name after
// calling this, so the order there matters: recorded earlier, a changed name would go unnoticed.
// An unknown name falls back to the default font.
Font& Text::ResolveFont() {
  if (!font_ || laidFont_ != font) {
    FontLibrary& fonts = UiSubsystem::Of(runtime()).fonts();
    Font* f = fonts.Get(font);
    font_ = f ? f : &fonts.Default();
  }
  return *font_;
}

TextSettings Text::Settings(float size) const {
  TextSettings s;
  s.fontSize = size;
  s.alignment = alignment;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  s.lineSpacing = lineSpacing;
  return s;
}

const TextLayout& Text::Layout() {
  Font& f = ResolveFont();
  const RectTransform* rt = rectTransform();
  const UiRect rect = rt ? rt->rect() : UiRect{};
  // Every property that affects layout has to be in this array; one left out could change without
  // a new layout.
  const std::array<float, 8> settings{static_cast<float>(fontSize), static_cast<float>(alignment),
                                      static_cast<float>(horizontalOverflow), static_cast<float>(verticalOverflow),
                                      lineSpacing, resizeTextForBestFit ? 1.0f : 0.0f,
                                      static_cast<float>(resizeTextMinSize), static_cast<float>(resizeTextMaxSize)};
  if (laid_ && laidText_ == text && laidFont_ == font && laidRect_ == rect && laidSettings_ == settings) return layout_;
  if (!laid_ || laidText_ != text) decoded_ = DecodeUtf8(text);
  laidText_ = text;
  laidFont_ = font;
  laidRect_ = rect;
  laidSettings_ = settings;
  laid_ = true;
  ++layoutRevision_;
  if (!resizeTextForBestFit) {
    layout_ = LayoutText(f, decoded_, Settings(static_cast<float>(fontSize)), rect);
    return layout_;
  }
  // Fitting only gets harder as the size grows, so the largest size that fits is a boundary.
  int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
  TextSettings s = Settings(static_cast<float>(hi));
  // Sizes are tried with truncation off, so the test is on the whole text; the final layout below
  // uses the real setting.
  s.truncate = false;
  if (!LayoutText(f, decoded_, s, rect).fits) {
    while (lo < hi) {
      // Rounds up so that lo = mid always advances, even when hi is lo + 1. For 10 to 40 with 23
      // the largest that fits, mid goes 25, 17, 21, 23, 24 and the search ends at 23. If nothing
      // fits, the minimum size is used.
      const int mid = (lo + hi + 1) / 2;
      s.fontSize = static_cast<float>(mid);
      if (LayoutText(f, decoded_, s, rect).fits) lo = mid;
      else hi = mid - 1;
    }
  } else {
    lo = hi;
  }
  layout_ = LayoutText(f, decoded_, Settings(static_cast<float>(lo)), rect);
  return layout_;
}

// Measured without wrapping and at fontSize, even when best fit would pick another size.
float Text::preferredWidth() {
  Font& f = ResolveFont();
  float widest = 0.0f;
  for (const TextLine& l : BreakLines(f, DecodeUtf8(text), static_cast<float>(fontSize), 0.0f, false))
    widest = std::max(widest, l.width);
  return widest;
}

// Wraps at the width of the last layout, so the answer is only as current as the rect.
float Text::preferredHeight() {
  Font& f = ResolveFont();
  const RectTransform* rt = rectTransform();
  const float width = rt ? rt->rect().width() : 0.0f;
  const auto lines = BreakLines(f, DecodeUtf8(text), static_cast<float>(fontSize), width,
                                horizontalOverflow == HorizontalWrapMode::Wrap);
  return TextBlockHeight(f, static_cast<float>(fontSize), lines.size(), lineSpacing);
}

void Text::PlaceGlyphs(const TextLayout& layout, Font& f, int pixels, std::vector<GlyphQuad>& out) {
  out.clear();
  const float unitsPerPixel = layout.fontSize / static_cast<float>(pixels);
  // This one size divides both x and y, so the atlas has to be square.
  const auto size = static_cast<float>(f.atlas().width());
  for (const PlacedGlyph& g : layout.glyphs) {
    const AtlasGlyph& a = f.Glyph(g.codepoint, pixels);
    if (a.width == 0 || a.height == 0) continue;
    const glm::vec2 min{g.origin.x + static_cast<float>(a.left) * unitsPerPixel,
                        g.origin.y + static_cast<float>(a.top - a.height) * unitsPerPixel};
    const glm::vec2 max = min + glm::vec2(static_cast<float>(a.width), static_cast<float>(a.height)) * unitsPerPixel;
    // Atlas rows run downwards while v runs upwards, so the glyph's bottom row, y + height,
    // becomes the lower v.
    const glm::vec2 uvMin{static_cast<float>(a.x) / size, 1.0f - static_cast<float>(a.y + a.height) / size};
    const glm::vec2 uvMax{static_cast<float>(a.x + a.width) / size, 1.0f - static_cast<float>(a.y) / size};
    out.push_back({{min, max}, uvMin, uvMax});
  }
}

void Text::Populate(DrawContext& ctx) {
  const TextLayout& layout = Layout();
  if (layout.glyphs.empty() || layout.fontSize <= 0.0f) return;
  Font& f = *font_;
  // Glyphs are rasterised at their size on screen: 20 units at 1.5 pixels per unit gives 30. At
  // least 1, because PlaceGlyphs divides by it.
  const int pixels = std::max(1, static_cast<int>(std::lround(layout.fontSize * ctx.pixelsPerUnit)));
  thread_local std::vector<GlyphQuad> fresh;
  const std::vector<GlyphQuad>* quads = &quads_;
  // An uncached draw fills a separate buffer, leaving the kept quads valid for the next cached
  // one; thread_local lets the buffer keep its capacity between calls.
  if (!ctx.cached) {
    PlaceGlyphs(layout, f, pixels, fresh);
    quads = &fresh;
  } else if (quadsRevision_ != layoutRevision_ || quadsPixels_ != pixels || quadsFont_ != &f ||
             quadsGeneration_ != f.atlasGeneration()) {
    // Taken before rasterising: a glyph that clears a full atlas leaves the quads stale.
    quadsGeneration_ = f.atlasGeneration();
    quadsRevision_ = layoutRevision_;
    quadsPixels_ = pixels;
    quadsFont_ = &f;
    PlaceGlyphs(layout, f, pixels, quads_);
  }
  const uint32_t color = ctx.Pack(DrawColor());
  const Texture& atlas = f.atlas();
  for (const GlyphQuad& q : *quads) ctx.Quad(q.rect, q.uvMin, q.uvMax, color, &atlas);
}

bool Text::DrawsAsBefore(DrawContext& ctx) {
  Layout();
  const Drawn now{layoutRevision_, font_->atlasGeneration(), font_, ctx.pixelsPerUnit, DrawColor()};
  // Layout revision 0 means nothing has been recorded yet, so the first call reports a difference.
  // Each call records the current values, so asking twice without a change in between answers true
  // the second time.
  const bool same = drawn_.layout != 0 && now == drawn_;
  drawn_ = now;
  return same;
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.Name("Text");
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("raycastTarget", &Text::raycastTarget);
  t.Field("alignment", &Text::alignment);
  t.Field("horizontalOverflow", &Text::horizontalOverflow);
  t.Field("verticalOverflow", &Text::verticalOverflow);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
  t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace engine
