/*
 * Turns code points into glyphs placed inside a rect. LayoutText lets BreakLines choose the line
 * ranges, measures them, drops lines too low for the rect when asked, then walks a pen over the
 * rest, downwards from a first baseline set by the alignment. Breaking, measuring and placing use
 * the same font.Advance, so their widths agree. Nothing is kept between calls, and y grows
 * upwards.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/font.h"

namespace engine {
namespace {

constexpr float kFitSlack = 1e-3f;  // rounding of advances must not wrap a text that fits exactly

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kSet = U"，。、；：？！）」』》〉】〕”’·…—ー～,.;:?!)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kSet = U"（「『《〈【〔“‘([{$";
  return kSet.find(c) != std::u32string_view::npos;
}

// Whether a line may end between a and b (spaces are handled on their own).
bool CanBreakBetween(char32_t a, char32_t b) {
  // Punctuation outranks the CJK rule: in "好，" there is no break before the comma, although both
  // characters count as CJK.
  if (NoBreakBefore(b) || NoBreakAfter(a)) return false;
  return IsCjk(a) || IsCjk(b) || a == U'-';
}

float Width(const Font& font, std::u32string_view text, std::size_t begin, std::size_t end, float size) {
  float w = 0.0f;
  for (std::size_t i = begin; i < end; ++i) w += font.Advance(text[i], size);
  return w;
}

// Trailing spaces are left out of the width, so they do not shift centred or right-aligned lines.
TextLine Finish(const Font& font, std::u32string_view text, std::size_t begin, std::size_t end, float size) {
  while (end > begin && IsSpace(text[end - 1])) --end;
  return {begin, end, Width(font, text, begin, end, size)};
}

}  // namespace

bool IsCjk(char32_t c) {
  return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
         (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

std::vector<TextLine> BreakLines(const Font& font, std::u32string_view text, float size, float maxWidth, bool wrap) {
  std::vector<TextLine> lines;
  std::size_t begin = 0;
  std::size_t breakAt = 0;  // where the next line may start; 0 for no chance yet on this line
  float x = 0.0f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\n') {
      lines.push_back(Finish(font, text, begin, i, size));
      begin = i + 1;
      breakAt = 0;
      x = 0.0f;
      continue;
    }
    const float advance = font.Advance(c, size);
    // The i > begin test keeps at least one character on a line, even in a rect narrower than a
    // glyph. Spaces do not wrap; they run past the edge and Finish trims them.
    if (wrap && i > begin && !IsSpace(c) && x + advance > maxWidth + kFitSlack) {
      // With no break on this line, the word is cut at the overflowing character. With advances of
      // 10 and maxWidth 50, "ab cdef" overflows at 'e' (i = 5, x = 50); breakAt is 3, so the line
      // is "ab" and x restarts at 20 for "cd".
      const std::size_t cut = breakAt > begin ? breakAt : i;
      lines.push_back(Finish(font, text, begin, cut, size));
      begin = cut;
      while (begin < i && IsSpace(text[begin])) ++begin;
      breakAt = 0;
      x = Width(font, text, begin, i, size);
    }
    x += advance;
    if (IsSpace(c)) breakAt = i + 1;
    else if (i + 1 < text.size() && CanBreakBetween(c, text[i + 1])) breakAt = i + 1;
  }
  // Runs for empty text and after a final newline too, so the result has at least one line.
  lines.push_back(Finish(font, text, begin, text.size(), size));
  return lines;
}

float TextBlockHeight(const Font& font, float size, std::size_t lines, float lineSpacing) {
  if (lines == 0) return 0.0f;
  return font.Ascender(size) - font.Descender(size) +
         static_cast<float>(lines - 1) * font.LineHeight(size) * lineSpacing;
}

TextLayout LayoutText(const Font& font, std::u32string_view text, const TextSettings& s, const UiRect& rect) {
  TextLayout out;
  out.fontSize = s.fontSize;
  std::vector<TextLine> lines = BreakLines(font, text, s.fontSize, rect.width(), s.wrap);
  out.lineCount = lines.size();
  const float step = font.LineHeight(s.fontSize) * s.lineSpacing;
  float widest = 0.0f;
  for (const TextLine& l : lines) widest = std::max(widest, l.width);
  out.fits = widest <= rect.width() + kFitSlack &&
             TextBlockHeight(font, s.fontSize, lines.size(), s.lineSpacing) <= rect.height() + kFitSlack;
  if (s.truncate) {
    std::size_t shown = 1;
    while (shown < lines.size() && TextBlockHeight(font, s.fontSize, shown + 1, s.lineSpacing) <= rect.height() + kFitSlack)
      ++shown;
    lines.resize(std::min(shown, lines.size()));
  }
  const float height = TextBlockHeight(font, s.fontSize, lines.size(), s.lineSpacing);
  // The enum runs row by row with three columns: MiddleRight is 5, so column 2, row 1.
  const int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  // For a rect from y 0 to 100 and 40 of text, top is 100, 70 or 40.
  const float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + height * 0.5f : rect.min.y + height;
  float baseline = top - font.Ascender(s.fontSize);
  // Measured again, since truncation may have dropped the widest line.
  widest = 0.0f;
  for (const TextLine& l : lines) {
    float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - l.width * 0.5f : rect.max.x - l.width;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      out.glyphs.push_back({text[i], {x, baseline}});
      x += font.Advance(text[i], s.fontSize);
    }
    widest = std::max(widest, l.width);
    baseline -= step;
  }
  out.lines = std::move(lines);
  out.extent = {widest, height};
  return out;
}

}  // namespace engine
