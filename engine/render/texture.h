#pragma once
// An RGBA8 image on the CPU. The renderer uploads it on first use and again whenever `version`
// changes, so code that edits pixels bumps it; headless, a texture is only this data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  Texture(int width, int height, std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  // Row-major RGBA, rows from the top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& EditPixels() {
    ++version_;
    return pixels_;
  }
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  void Resize(int width, int height);
  uint64_t version() const { return version_; }

  TextureFilter filter = TextureFilter::Mipmapped;
  TextureWrap wrap = TextureWrap::Repeat;

  // The renderer's handle for the uploaded copy; opaque to everyone else.
  struct GpuState {
    virtual ~GpuState() = default;
  };
  std::unique_ptr<GpuState> gpu;

 private:
  int width_, height_;
  std::string name_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine
