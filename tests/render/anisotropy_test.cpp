// Anisotropic filtering stays off on a software rasterizer: Mesa's filter walks the whole
// footprint at the level of its short side, so a terrain chunk seen edge-on at the horizon kept
// a driver thread busy for minutes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/window.h"
#include "engine/render/gl_device.h"

namespace engine {
namespace {

TEST(TextureAnisotropy, OffOnSoftwareRasterizersAndWithoutTheExtension) {
  const struct {
    const char* renderer;
    bool extension;
    float anisotropy;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true, 1.0f},
      {"softpipe", true, 1.0f},
      {"Mesa swrast", true, 1.0f},
      {"Some Hardware GPU 3000", true, 8.0f},
      {"Some Hardware GPU 3000", false, 1.0f},
      {"", true, 8.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(TextureAnisotropyFor(c.renderer, c.extension), c.anisotropy) << c.renderer;
}

// The suite's own offscreen context is such a rasterizer: the device must have turned it off.
TEST(TextureAnisotropy, TheDeviceOnThisContextUsesTheChoice) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  WindowOptions options;
  options.size = {8, 8};
  auto window = Window::Open(options, &error);
  if (!window) GTEST_SKIP() << "no GL context can be created on this machine: " << error;
  auto device = GlDevice::Create(&error);
  ASSERT_TRUE(device) << error;
  const std::string context = GlDevice::ContextDescription();
  if (context.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not a software rasterizer: " << context;
  EXPECT_EQ(device->textureAnisotropy(), 1.0f) << context;
}

}  // namespace
}  // namespace engine
