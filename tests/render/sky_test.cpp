// The sky meets the fog without a seam: from high above a plain, where the far plane cuts the
// ground off below the horizon, the real binary draws the fog's colour up to the horizon and
// blends it into the sky, not a band of the sky's darker ground colour.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/window.h"
#include "engine/render/image_io.h"

namespace engine {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// A grass plain 4 km across under a camera 300 m up looking level at the horizon; fog and far
// plane as the driving scene has them, the fog in its default colour.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Settings", "components": [
      { "type": "RenderSettings", "fog": true, "fogStartDistance": 400, "fogEndDistance": 1500 } ] },
  { "name": "Sun", "position": [0, 30, 0], "rotation": [40, 60, 0], "components": [ { "type": "Light" } ] },
  { "name": "Main Camera", "position": [0, 300, 0], "tag": "MainCamera", "components": [
      { "type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1600 } ] },
  { "name": "Ground", "scale": [400, 1, 400], "components": [
      { "type": "MeshFilter", "mesh": "plane" },
      { "type": "MeshRenderer", "materials": [ { "name": "Grass", "shader": "Lit", "color": "#4f9a3cff" } ],
        "castShadows": false } ] }
] })";

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Sky, MeetsTheFogWithoutABandAboveTheHorizon) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    std::string error;
    if (!Window::Open({}, &error)) GTEST_SKIP() << "no GL context can be created on this machine: " << error;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("haulway_sky_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "build.json") << R"({ "scenes": ["sky"] })";
  std::ofstream(dir / "content" / "layers.json") << R"({ "names": {} })";
  std::ofstream(dir / "content" / "scenes" / "sky.scene.json") << kScene;
  const auto png = dir / "sky.png", log = dir / "log.txt";
  const std::string cmd = std::string("\"") + HAULWAY_BIN + "\" --content \"" + (dir / "content").string() +
                          "\" --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --data-dir \"" +
                          (dir / "data").string() + "\" --screenshot \"" + png.string() + "\" > \"" + log.string() +
                          "\" 2>&1";
  const int exitCode = std::system(cmd.c_str());
  const std::string output = ReadAll(log);
  const auto image = LoadImageFile(png);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(exitCode, 0) << output;
  ASSERT_TRUE(image) << "no PNG was written\n" << output;

  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return glm::vec3(image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2]);
  };
  const glm::vec3 fog = glm::vec3(0.74f, 0.83f, 0.92f) * 255.0f;  // RenderSettings' default fog colour
  // The horizon is the middle row; the far plane cuts the plain about 11 degrees below it, some
  // 60 rows lower. Everything between is past the fog's end: fog-coloured. Above the horizon the
  // haze thins into the sky, never darker than the fog on the way.
  constexpr int kHorizon = kHeight / 2, kGroundCut = kHorizon + 55;
  for (int x : {20, kWidth / 2, kWidth - 20}) {
    SCOPED_TRACE("column " + std::to_string(x));
    for (int y = kHorizon + 2; y < kGroundCut; y += 4) {
      const glm::vec3 c = at(x, y);
      EXPECT_LT(glm::length(c - fog), 12.0f) << "row " << y << ": " << c.x << " " << c.y << " " << c.z;
    }
    for (int y = kHorizon - 30; y < kHorizon; y += 4) {
      const glm::vec3 c = at(x, y);
      EXPECT_GE(c.z, fog.z - 12.0f) << "row " << y;
      EXPECT_GE(c.x + c.y + c.z, 3.0f * 120.0f) << "row " << y << ": no grey";
    }
    const glm::vec3 high = at(x, 4);
    EXPECT_GT(high.z - high.x, fog.z - fog.x + 20.0f) << "deeper blue overhead";
  }
}

}  // namespace
}  // namespace engine
