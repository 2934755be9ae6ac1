/*
 * Loads chains of FreeType faces, measures characters and rasterises them into one atlas per font.
 * FontLibrary::Get opens a chain once and keeps the result, even a failed one. Layout goes through
 * MetricOf, which works in ems and never touches the atlas, while drawing goes through Glyph,
 * which fills the atlas on demand. When the atlas is full it is emptied and its generation rises,
 * so positions taken earlier no longer hold.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
constexpr int kAtlasSize = 2048;
// An empty pixel after each glyph, to the right and below, keeps linear filtering from blending in
// its neighbour.
constexpr int kPadding = 1;
}  // namespace

const char* const FontLibrary::kDefaultChain =
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf;/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Font::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;  // the size last set on it
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(FT_LibraryRec_* library, std::string name) : library_(library), name_(std::move(name)) {}
// Defined here because destroying faces_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

// Needs at least one face, which holds because Get hands out no font without one. When no face has
// the character, index stays 0 and the first face's missing-glyph advance is used.
const Font::Metric& Font::MetricOf(char32_t c) const {
  if (auto it = metrics_.find(c); it != metrics_.end()) return it->second;
  Metric m{0, 0.0f};
  FT_UInt index = 0;
  for (std::size_t i = 0; i < faces_.size() && index == 0; ++i) {
    index = FT_Get_Char_Index(faces_[i]->face, c);
    if (index != 0) m.face = static_cast<int>(i);
  }
  FT_Face face = faces_[static_cast<std::size_t>(m.face)]->face;
  FT_Fixed advance = 0;
  // Unscaled advances come in design units: 1024 in a face with 2048 units to the em is 0.5, or 20
  // units at size 40.
  if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0)
    m.advance = static_cast<float>(advance) / static_cast<float>(face->units_per_EM);
  return metrics_.emplace(c, m).first->second;
}

float Font::Advance(char32_t c, float size) const { return MetricOf(c).advance * size; }

bool Font::HasGlyph(char32_t c) const {
  for (const auto& f : faces_)
    if (FT_Get_Char_Index(f->face, c) != 0) return true;
  return false;
}

Texture& Font::atlas() {
  if (!atlas_) {
    atlas_ = std::make_unique<Texture>(kAtlasSize, kAtlasSize, "font atlas " + name_);
    atlas_->filter = TextureFilter::Linear;
    atlas_->wrap = TextureWrap::Clamp;
    ClearAtlas();
  }
  return *atlas_;
}

void Font::ClearAtlas() {
  std::vector<uint8_t>& px = atlas_->EditPixels();
  // Only the alpha bytes are zeroed. Old coverage must go, since a new glyph writes just its own
  // rectangle and remains would show in the padding around it.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  // Also runs when the atlas is first made, so the generation is 1 from then on.
  ++generation_;
}

// Fills the atlas in shelves, left to right, each as tall as its tallest glyph. With shelfX_ at
// 2040, a glyph 10 wide needs 2051 pixels and starts the next shelf.
bool Font::Place(int w, int h, int& x, int& y) {
  if (w + kPadding > kAtlasSize || h + kPadding > kAtlasSize) return false;
  if (shelfX_ + w + kPadding > kAtlasSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding);
  return true;
}

// The returned reference lasts until the atlas is cleared, which a later call for another glyph
// may do.
const AtlasGlyph& Font::Glyph(char32_t c, int pixelSize) {
  // Clamped before the key is built, so sizes 512 and 600 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 512);
  Texture& tex = atlas();
  const uint64_t key = static_cast<uint64_t>(pixelSize) << 32 | c;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const Metric& m = MetricOf(c);
  Face& f = *faces_[static_cast<std::size_t>(m.face)];
  // The size is state of the face, shared by all its glyphs, so it is set again only when it
  // differs.
  if (f.pixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
    f.pixelSize = pixelSize;
  }
  AtlasGlyph g;
  if (FT_Load_Char(f.face, c, FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bm = f.face->glyph->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = f.face->glyph->bitmap_left;
    g.top = f.face->glyph->bitmap_top;
    if (g.width > 0 && g.height > 0) {
      if (!Place(g.width, g.height, g.x, g.y)) {
        // Emptying the atlas makes room for a glyph that fits by itself; one too large even then
        // is kept with zero size and draws nothing.
        ClearAtlas();
        if (!Place(g.width, g.height, g.x, g.y)) g.width = g.height = 0;
      }
      std::vector<uint8_t>& px = tex.EditPixels();
      for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
          const auto at = (static_cast<std::size_t>(g.y + row) * kAtlasSize + static_cast<std::size_t>(g.x + col)) * 4;
          px[at + 3] = bm.buffer[row * bm.pitch + col];
        }
    }
  }
  // Stored after any clear, which would have erased it. Blank and failed glyphs are stored too, so
  // they are not loaded again.
  return glyphs_.emplace(key, g).first->second;
}

FontLibrary::FontLibrary() {
  if (FT_Init_FreeType(&library_) != 0) {
    Log::Error("FreeType could not start; texts will not draw");
    library_ = nullptr;
  }
}

FontLibrary::~FontLibrary() {
  // Fonts go first: their faces belong to the library and must be released before it.
  fonts_.clear();
  if (library_) FT_Done_FreeType(library_);
}

Font* FontLibrary::Get(std::string_view name) {
  if (auto it = fonts_.find(name); it != fonts_.end()) return it->second.get();
  std::unique_ptr<Font> font(new Font(library_, std::string(name)));
  std::stringstream chain(name.empty() ? kDefaultChain : std::string(name));
  std::string file;
  std::string failed;
  while (library_ && std::getline(chain, file, ';')) {
    if (file.empty()) continue;
    auto face = std::make_unique<Font::Face>();
    if (FT_New_Face(library_, file.c_str(), 0, &face->face) != 0) {
      face->face = nullptr;
      failed += (failed.empty() ? "" : ", ") + file;
      continue;
    }
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) {
      failed += (failed.empty() ? "" : ", ") + file + " (no Unicode map)";
      continue;
    }
    font->faces_.push_back(std::move(face));
  }
  if (!failed.empty()) Log::Error("font files that cannot be opened: " + failed);
  if (font->faces_.empty()) {
    // The null entry makes later calls return at once, without opening the files or logging again.
    fonts_.emplace(std::string(name), nullptr);
    return nullptr;
  }
  // One line height for all faces, so mixed Chinese and Latin lines stay even.
  float asc = 0, desc = 0, height = 0;
  for (const auto& f : font->faces_) {
    const float em = static_cast<float>(f->face->units_per_EM);
    asc = std::max(asc, static_cast<float>(f->face->ascender) / em);
    desc = std::min(desc, static_cast<float>(f->face->descender) / em);
    height = std::max(height, static_cast<float>(f->face->height) / em);
  }
  font->ascender_ = asc;
  font->descender_ = desc;
  // The largest ascender and the lowest descender may come from different faces: 0.9 and -0.3 need
  // 1.2 ems, even if no face asks for more than 1.1.
  font->lineHeight_ = std::max(height, asc - desc);
  return fonts_.emplace(std::string(name), std::move(font)).first->second.get();
}

Font& FontLibrary::Default() {
  Font* f = Get("");
  if (!f) throw std::runtime_error("the default UI fonts are missing (fonts-droid-fallback, fonts-dejavu-core)");
  return *f;
}

// Each counter only grows, so comparing the sum with an earlier one shows that some atlas changed.
uint64_t FontLibrary::atlasGenerations() const {
  uint64_t sum = 0;
  for (const auto& [name, font] : fonts_)
    if (font) sum += font->atlasGeneration();
  return sum;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes that follow, or -1 for a byte that cannot
    // start a character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1f) : extra == 2 ? (b & 0x0f) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xc0) != 0x80) ok = false;
      // Each following byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 gives 233, U+00E9.
      c = c << 6 | (cb & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      // Skips just the lead byte, so a valid character right after it is still read.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
