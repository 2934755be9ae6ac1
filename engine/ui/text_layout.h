#pragma once
// Lines and glyph positions of a text in a rect: explicit and wrapped line breaks (between words,
// and between Chinese characters except before closing or after opening punctuation), nine-way
// alignment, line spacing, truncation of lines that do not fit.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_rect.h"

namespace engine {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
inline auto EnumEntries(TextAnchor) {
  using E = TextAnchor;
  using P = std::pair<std::string_view, E>;
  return std::array{P{"UpperLeft", E::UpperLeft},     P{"UpperCenter", E::UpperCenter}, P{"UpperRight", E::UpperRight},
                    P{"MiddleLeft", E::MiddleLeft},   P{"MiddleCenter", E::MiddleCenter},
                    P{"MiddleRight", E::MiddleRight}, P{"LowerLeft", E::LowerLeft},     P{"LowerCenter", E::LowerCenter},
                    P{"LowerRight", E::LowerRight}};
}

struct TextSettings {
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       // break lines at the rect's width
  bool truncate = true;   // drop lines below the rect (the first line always stays)
  float lineSpacing = 1.0f;
};

struct PlacedGlyph {
  char32_t codepoint;
  glm::vec2 origin;  // pen position on the baseline, in the rect's local units
};

struct TextLine {
  std::size_t begin = 0, end = 0;  // code point range, trailing spaces excluded
  float width = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;   // the lines shown
  std::size_t lineCount = 0;     // before truncation
  float fontSize = 0.0f;
  glm::vec2 extent{0.0f};        // widest line, height of the shown lines
  bool fits = true;              // every line within the width and all lines within the height
};

// Lines of `text` no wider than `maxWidth` (when wrapping).
std::vector<TextLine> BreakLines(const Font& font, std::u32string_view text, float size, float maxWidth, bool wrap);
// Height of n lines: ascender to descender of the first, plus line steps.
float TextBlockHeight(const Font& font, float size, std::size_t lines, float lineSpacing);
TextLayout LayoutText(const Font& font, std::u32string_view text, const TextSettings& settings, const UiRect& rect);

bool IsCjk(char32_t c);

}  // namespace engine
