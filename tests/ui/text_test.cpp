// Text measurement and layout with the real fonts: Droid Sans Fallback draws Chinese (every
// ideograph one em wide: 256 of its 256 units; space 67 units) and DejaVu Sans the Latin letters
// it lacks (of 2048 units: S 1300, t 803, a 1255, r 842). Line metrics come from the taller
// face, Droid's: ascender 267, descender -68, line 335 units of 256.
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::TextAnchor;

constexpr float kSize = 40.0f;
constexpr float kAscender = 267.0f / 256 * kSize;   // 41.71875
constexpr float kDescender = -68.0f / 256 * kSize;  // -10.625
constexpr float kLine = 335.0f / 256 * kSize;       // 52.34375
constexpr float kS = 1300.0f / 2048 * kSize, kT = 803.0f / 2048 * kSize, kA = 1255.0f / 2048 * kSize,
                kR = 842.0f / 2048 * kSize;

class TextTest : public ::testing::Test {
 protected:
  engine::FontLibrary fonts;
  engine::Font& font = fonts.Default();
  std::vector<std::string> Lines(const std::string& text, float width) {
    const std::u32string s = engine::DecodeUtf8(text);
    std::vector<std::string> out;
    for (const engine::TextLine& l : engine::BreakLines(font, s, kSize, width, true)) {
      std::string line;
      for (std::size_t i = l.begin; i < l.end; ++i) line += Utf8(s[i]);
      out.push_back(line);
    }
    return out;
  }
  static std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += {static_cast<char>(0xc0 | c >> 6), static_cast<char>(0x80 | (c & 0x3f))};
    else
      out += {static_cast<char>(0xe0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3f)),
              static_cast<char>(0x80 | (c & 0x3f))};
    return out;
  }
};

TEST_F(TextTest, MeasuresChineseAndLatinFromTheFontFiles) {
  for (char32_t c : std::u32string(U"开始游戏，")) EXPECT_EQ(font.Advance(c, kSize), kSize) << static_cast<uint32_t>(c);
  EXPECT_FLOAT_EQ(font.Advance(U' ', kSize), 67.0f / 256 * kSize);
  EXPECT_FLOAT_EQ(font.Advance(U'S', kSize), kS);
  EXPECT_FLOAT_EQ(font.Advance(U'r', kSize), kR);
  EXPECT_FLOAT_EQ(font.Ascender(kSize), kAscender);
  EXPECT_FLOAT_EQ(font.Descender(kSize), kDescender);
  EXPECT_FLOAT_EQ(font.LineHeight(kSize), kLine);
  const auto layout = engine::LayoutText(font, engine::DecodeUtf8("开始游戏"), {kSize}, {{0, 0}, {1000, 100}});
  ASSERT_EQ(layout.glyphs.size(), 4u);
  EXPECT_EQ(layout.extent.x, 160.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(layout.glyphs[static_cast<std::size_t>(i)].origin.x, 40.0f * static_cast<float>(i));
  const auto latin = engine::LayoutText(font, engine::DecodeUtf8("Start"), {kSize}, {{0, 0}, {1000, 100}});
  EXPECT_FLOAT_EQ(latin.extent.x, kS + kT + kA + kR + kT);
}

TEST_F(TextTest, BreaksLinesBetweenWordsAndChineseCharacters) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    float width;
    V lines;
  } cases[] = {
      {"开始游戏", 1000, {"开始游戏"}},
      {"开始游戏", 100, {"开始", "游戏"}},
      {"开始游戏", 160, {"开始游戏"}},                 // exactly fits
      {"开始，游戏", 100, {"开", "始，", "游戏"}},     // no line starts with the comma
      {"（开始）游戏", 100, {"（开", "始）", "游戏"}},  // none ends with an opening bracket
      {"Start Start", 120, {"Start", "Start"}},       // at the space, which is dropped
      {"Start开始", 120, {"Start", "开始"}},           // between a word and Chinese
      {"StartStart", 60, {"St", "art", "St", "art"}},  // a word too long for a line is cut
      {"开\n始", 1000, {"开", "始"}},
      {"开始\n\n游戏", 1000, {"开始", "", "游戏"}},
  };
  ASSERT_LE(kS + kT, 60.0f);
  ASSERT_GT(kS + kT + kA, 60.0f);
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST_F(TextTest, AlignsNineWays) {
  // "开始" (80 wide, one line 52.34 high) in a 200 x 100 rect.
  const float xs[3] = {0, 60, 120};
  const float baselines[3] = {100 - kAscender, 50 + (kAscender - kDescender) / 2 - kAscender, -kDescender};
  for (int a = 0; a < 9; ++a) {
    engine::TextSettings s{kSize, static_cast<TextAnchor>(a)};
    const auto layout = engine::LayoutText(font, engine::DecodeUtf8("开始"), s, {{0, 0}, {200, 100}});
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].origin.x, xs[a % 3]) << a;
    EXPECT_FLOAT_EQ(layout.glyphs[0].origin.y, baselines[a / 3]) << a;
  }
}

TEST_F(TextTest, TruncatesLinesBelowTheRect) {
  const std::u32string text = engine::DecodeUtf8("开始\n游戏\n开始");
  const struct {
    float height;
    std::size_t shown;
  } cases[] = {{200, 3}, {kLine * 2 + 1, 2}, {kLine * 2 - 1, 1}, {10, 1}};  // the first line always stays
  for (const auto& c : cases) {
    const auto layout = engine::LayoutText(font, text, {kSize}, {{0, 0}, {200, c.height}});
    EXPECT_EQ(layout.lines.size(), c.shown) << c.height;
    EXPECT_EQ(layout.lineCount, 3u);
    EXPECT_EQ(layout.fits, c.shown == 3) << c.height;
  }
}

// Eight ideographs in 200 x 60: at 25 they make one line of 200; from 26 they need two lines of
// 2 x 1.309 x 26 = 68 > 60.
TEST_F(UiTest, BestFitPicksTheLargestSizeThatFits) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* o = Rect(canvas, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60}});
  auto* text = o->AddComponent<engine::Text>();
  text->text = "开始游戏开始游戏";
  text->fontSize = 14;
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 10;
  text->resizeTextMaxSize = 40;
  ui->Layout();
  EXPECT_EQ(text->fontSizeUsed(), 25.0f);
  EXPECT_EQ(text->Layout().lines.size(), 1u);
  text->text = "开始";
  EXPECT_EQ(text->fontSizeUsed(), 40.0f) << "fits at the largest size";
  text->resizeTextForBestFit = false;
  EXPECT_EQ(text->fontSizeUsed(), 14.0f);
  text->fontSize = 40;
  EXPECT_EQ(text->preferredWidth(), 80.0f);
  EXPECT_FLOAT_EQ(text->preferredHeight(), kLine);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
  EXPECT_EQ(engine::DecodeUtf8("A开€"), (std::u32string{U'A', 0x5f00, 0x20ac}));
  EXPECT_EQ(engine::DecodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xfffd, U'b'}));
  EXPECT_EQ(engine::DecodeUtf8("\xe5\xbc"), (std::u32string{0xfffd, 0xfffd}));  // cut short
}

}  // namespace
}  // namespace haulway_test
