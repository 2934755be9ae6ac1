/*
 * Keeps a render target's settings; sides are clamped to 1 to 8192, and the version rises when the
 * clamped size really changes.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)), depthBits_(depthBits), name_(std::move(name)) {}

void RenderTexture::Resize(int width, int height) {
  width = std::clamp(width, 1, 8192);
  height = std::clamp(height, 1, 8192);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++version_;
}

}  // namespace engine
