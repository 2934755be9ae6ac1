/*
 * Hands out textures by name and draws the built-in UI shapes in code. Get tries the stored
 * textures, then the names that already failed, then the shape makers, then the renderer's
 * library; Add stores what was found, so later requests end at the first step. Shapes are signed
 * distance functions turned into white pixels with coverage as alpha. In them min joins parts, max
 * intersects them, and abs minus a half width turns an edge into a line.
 */
#include "engine/ui/sprite_library.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace engine {
namespace {

// Coverage of a pixel by a shape given as a signed distance in pixels (negative inside).
uint8_t Coverage(float distance) { return static_cast<uint8_t>(std::clamp(0.5f - distance, 0.0f, 1.0f) * 255.0f); }

std::shared_ptr<Texture> Shape(const std::string& name, int w, int h, const std::function<float(float, float)>& sdf) {
  auto t = std::make_shared<Texture>(w, h, name);
  t->filter = TextureFilter::Linear;
  t->wrap = TextureWrap::Clamp;
  // Distances are sampled at pixel centers: a center right on the edge gets alpha 127 and one half
  // a pixel inside gets 255, which makes the edge soft.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, 255, 255, 255, Coverage(sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
  return t;
}

// hx and hy are half sizes that include the corner radius r. For the box of "ui/rounded", the
// point (64, 32) gives qx 14 and qy -18, hence 14 - 14 = 0, exactly on the edge.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float qx = std::abs(x - cx) - (hx - r), qy = std::abs(y - cy) - (hy - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // Clamping t to the two ends gives the stroke round caps. The ends must differ, since their
  // squared distance is the divisor.
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::function<std::filesystem::path()> contentRoot) : contentRoot_(std::move(contentRoot)) {
  AddProcedural();
}

SpriteLibrary::~SpriteLibrary() = default;

void SpriteLibrary::AddProcedural() {
  auto white = std::make_shared<Texture>(4, 4, "ui/white");
  white->filter = TextureFilter::Nearest;
  white->wrap = TextureWrap::Clamp;
  white_ = &Add("ui/white", std::move(white));
  // The others are drawn on first use.
  // A rounded box whose 14-pixel corners suit a sliced border of 16.
  makers_["ui/rounded"] = [] { return Shape("ui/rounded", 64, 64, [](float x, float y) { return RoundedBox(x, y, 32, 32, 32, 32, 14); }); };
  makers_["ui/circle"] = [] { return Shape("ui/circle", 128, 128, [](float x, float y) { return std::hypot(x - 64, y - 64) - 63; }); };
  makers_["ui/ring"] = [] {
    // A circle line of radius 56, thickened by 7 to each side, covers radii 49 to 63.
    return Shape("ui/ring", 128, 128, [](float x, float y) { return std::abs(std::hypot(x - 64, y - 64) - 56) - 7; });
  };
  makers_["ui/frame"] = [] {
    return Shape("ui/frame", 64, 64, [](float x, float y) { return std::abs(RoundedBox(x, y, 32, 32, 30, 30, 12)) - 2.5f; });
  };
  makers_["ui/check"] = [] {
    return Shape("ui/check", 64, 64, [](float x, float y) {
      return std::min(Segment(x, y, 12, 34, 26, 48, 5), Segment(x, y, 26, 48, 52, 16, 5));
    });
  };
  // Pointing down: the drop-down's arrow.
  makers_["ui/arrow"] = [] {
    return Shape("ui/arrow", 64, 64, [](float x, float y) {
      // The flat top lies at y 20, where the sides are about 20 pixels from x 32; they close to a
      // point at y 48.
      return std::max(20.0f - y, std::abs(x - 32.0f) - (48.0f - y) * 0.714f);  // rows run downwards
    });
  };
  // A steering wheel: rim, hub and three spokes.
  makers_["ui/wheel"] = [] {
    return Shape("ui/wheel", 256, 256, [](float x, float y) {
      const float rim = std::abs(std::hypot(x - 128, y - 128) - 108) - 16;
      const float hub = std::hypot(x - 128, y - 128) - 30;
      const float spokes = std::min({Segment(x, y, 128, 128, 24, 128, 10), Segment(x, y, 128, 128, 232, 128, 10),
                                     Segment(x, y, 128, 128, 128, 236, 12)});
      return std::min({rim, hub, spokes});
    });
  };
}

Texture& SpriteLibrary::Add(std::string name, std::shared_ptr<Texture> texture) {
  // Forgets an earlier failure, so a name that was once missing can be registered later. It has to
  // come before name is moved from.
  missing_.erase(name);
  auto& slot = textures_[std::move(name)];
  slot = std::move(texture);
  return *slot;
}

Texture* SpriteLibrary::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  if (missing_.contains(name)) return nullptr;
  // Makers come before the texture library, so a file of the same name does not replace a built-in
  // shape; a texture given to Add does.
  if (auto maker = makers_.find(name); maker != makers_.end()) return &Add(std::string(name), maker->second());
  if (auto shared = TextureLibrary::Get(std::string(name), contentRoot_ ? contentRoot_() : std::filesystem::path()))
    return &Add(std::string(name), std::move(shared));
  Log::Warning("sprite \"" + std::string(name) + "\": no such texture, nor textures/" + std::string(name) + ".png");
  // Remembered so that a UI asking again and again neither repeats the search nor the warning.
  missing_.emplace(name);
  return nullptr;
}

}  // namespace engine
