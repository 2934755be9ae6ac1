#pragma once
// A text in a rect, drawn with the UI fonts (UTF-8; Chinese and Latin). Unlike images, texts
// take no pointers unless raycastTarget is set, so a label never covers what lies under it.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
inline auto EnumEntries(HorizontalWrapMode) {
  using P = std::pair<std::string_view, HorizontalWrapMode>;
  return std::array{P{"Wrap", HorizontalWrapMode::Wrap}, P{"Overflow", HorizontalWrapMode::Overflow}};
}
inline auto EnumEntries(VerticalWrapMode) {
  using P = std::pair<std::string_view, VerticalWrapMode>;
  return std::array{P{"Truncate", VerticalWrapMode::Truncate}, P{"Overflow", VerticalWrapMode::Overflow}};
}

class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // "" for the default chain, else font files joined by ';'
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  // Best fit: the largest whole size from max down to min at which the text fits its rect.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Text() { raycastTarget = false; }
  void SetText(std::string value) { text = std::move(value); }

  // The lines and glyphs for the current rect (cached until something changes).
  const TextLayout& Layout();
  // The size drawn: fontSize, or the best fit.
  float fontSizeUsed() { return Layout().fontSize; }
  // Width of the text on one line; height of the lines wrapped at the rect's width.
  float preferredWidth();
  float preferredHeight();

  void Populate(DrawContext& ctx) override;
  bool DrawsAsBefore(DrawContext& ctx) override;
  static void Describe(TypeBuilder<Text>& t);

 private:
  Font& ResolveFont();
  TextSettings Settings(float size) const;

  TextLayout layout_;
  uint64_t layoutRevision_ = 0;  // moves on with every new layout
  // Glyph quads in local units, kept until the layout, the pixel size or the atlas changes.
  struct GlyphQuad {
    UiRect rect;
    glm::vec2 uvMin, uvMax;
  };
  static void PlaceGlyphs(const TextLayout& layout, Font& font, int pixels, std::vector<GlyphQuad>& out);
  std::vector<GlyphQuad> quads_;
  uint64_t quadsRevision_ = 0, quadsGeneration_ = 0;
  int quadsPixels_ = 0;
  const Font* quadsFont_ = nullptr;
  // What the last DrawsAsBefore saw: the layout, font, atlas and colour its glyphs come from.
  struct Drawn {
    uint64_t layout = 0, atlas = 0;
    const Font* font = nullptr;
    float pixelsPerUnit = 0.0f;
    Color color;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  Drawn drawn_;
  // What the cached layout was made from.
  std::string laidText_;
  std::u32string decoded_;
  std::string laidFont_;
  UiRect laidRect_{{-1, -1}, {-1, -1}};
  std::array<float, 8> laidSettings_{};
  Font* font_ = nullptr;
  bool laid_ = false;
};

}  // namespace engine
