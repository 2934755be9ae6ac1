/*
 * Keeps a CPU image of at least 1 x 1 pixel, four bytes each, and raises the version when its size
 * or pixels change.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace engine {

// pixels_ is declared after the sizes, so it is built from their clamped values.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {}

void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  pixels_[i] = r;
  pixels_[i + 1] = g;
  pixels_[i + 2] = b;
  pixels_[i + 3] = a;
  ++version_;
}

void Texture::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // The old image is dropped, even at an unchanged size; all becomes opaque white.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
  ++version_;
}

}  // namespace engine
