#pragma once
// A GPU colour + depth target that a camera renders into and materials sample. Headless it is
// only its settings; the renderer makes the GL objects on first use and again after a resize.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 16, std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void Resize(int width, int height);
  uint64_t version() const { return version_; }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;

  struct GpuState {
    virtual ~GpuState() = default;
  };
  std::unique_ptr<GpuState> gpu;

 private:
  int width_, height_, depthBits_;
  std::string name_;
  uint64_t version_ = 1;
};

}  // namespace engine
