#pragma once
// Fonts through FreeType: a chain of faces (the first that has a character draws it), metrics
// for layout in any size, and a glyph atlas texture filled on demand at the pixel sizes drawn.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class Texture;

// Where a rasterised glyph sits in the atlas (pixels, rows from the top) and how it hangs from
// the pen position (left bearing, top above the baseline).
struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int left = 0, top = 0;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Layout metrics in the units of `size` (a size of 40 gives 40 units to the em), from the
  // faces' design units, unhinted, so they do not depend on the screen.
  float Advance(char32_t c, float size) const;
  float Ascender(float size) const { return ascender_ * size; }
  float Descender(float size) const { return descender_ * size; }  // negative: below the baseline
  float LineHeight(float size) const { return lineHeight_ * size; }
  bool HasGlyph(char32_t c) const;

  // Rasterises on first use. A full atlas is cleared and `atlasGeneration` moves on.
  const AtlasGlyph& Glyph(char32_t c, int pixelSize);
  Texture& atlas();
  uint64_t atlasGeneration() const { return generation_; }

 private:
  friend class FontLibrary;
  struct Face;
  struct Metric {
    int face;
    float advance;  // ems
  };
  Font(FT_LibraryRec_* library, std::string name);
  const Metric& MetricOf(char32_t c) const;
  bool Place(int w, int h, int& x, int& y);
  void ClearAtlas();

  FT_LibraryRec_* library_;
  std::string name_;
  std::vector<std::unique_ptr<Face>> faces_;
  float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;  // ems
  mutable std::unordered_map<char32_t, Metric> metrics_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  std::unique_ptr<Texture> atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // "" is the default: Droid Sans Fallback for Chinese, then DejaVu Sans for the Latin letters
  // the fallback font does not carry. Otherwise font files joined by ';', tried in order.
  // Null (with one error logged) when no file of the chain can be opened.
  Font* Get(std::string_view name);
  Font& Default();
  // Moves on whenever any font's atlas is cleared.
  uint64_t atlasGenerations() const;

  static const char* const kDefaultChain;

 private:
  FT_LibraryRec_* library_ = nullptr;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
