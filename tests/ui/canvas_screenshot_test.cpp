// The UI's GL drawing, end to end: the real binary renders the gallery offscreen at 640 x 360
// (canvas scale 1/3) and the widgets of its canvas show their colours where the layout puts
// them. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/glm.hpp>

#include "data/temp_content.h"
#include "engine/app/window.h"
#include "fixtures/game_run.h"
#include "engine/render/image_io.h"

namespace haulway_test {
namespace {

constexpr int kWidth = 640, kHeight = 360;

TEST(CanvasScreenshot, WidgetsShowTheirColours) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    std::string error;
    if (!engine::Window::Open({}, &error)) GTEST_SKIP() << "no GL context on this machine: " << error;
  }
  TempContent dir;
  const auto png = dir.Path() / "gallery.png";
  const GameRun run = RunGame("--scene gallery --size 640x360 --frames 3 --data-dir \"" + (dir.Path() / "data").string() +
                                  "\" --screenshot \"" + png.string() + "\"",
                              dir.Path() / "log.txt");
  PrintLogOnFailure printLog(run);
  ASSERT_EQ(run.code(), 0);
  const auto image = engine::LoadImageFile(png);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width(), kWidth);
  // Mean of 3 x 3 pixels at a canvas point (1920 x 1080 units, y from the top).
  const auto at = [&](float x, float y) {
    glm::vec3 sum(0.0f);
    const int px = static_cast<int>(x / 3), py = static_cast<int>(y / 3);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::size_t i = (static_cast<std::size_t>(py + dy) * kWidth + static_cast<std::size_t>(px + dx)) * 4;
        sum += glm::vec3(image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2]);
      }
    return sum / 9.0f;
  };
  const struct {
    const char* what;
    glm::vec2 canvas;
    glm::vec3 colour;
  } points[] = {
      {"the 开始游戏 button, left of its label", {60, 85}, {47, 111, 209}},   // #2f6fd1
      {"the Start button, left of its label", {380, 85}, {46, 158, 91}},     // #2e9e5b
      {"the fuel bar's filled part", {250, 231}, {224, 83, 61}},             // #e0533d
      {"the fuel bar's empty part", {500, 231}, {43, 54, 66}},               // #2b3642
  };
  for (const auto& p : points) {
    const glm::vec3 got = at(p.canvas.x, p.canvas.y);
    EXPECT_LE(glm::length(got - p.colour), 12.0f) << p.what << ": got " << got.x << " " << got.y << " " << got.z;
  }
  // The title text draws white glyphs over the blue: somewhere along its middle row is light.
  int brightest = 0;
  for (int py = 24; py < 34; ++py)
    for (int px = 36; px < 78; ++px)
      brightest = std::max<int>(brightest, image->pixels()[(static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)) * 4]);
  EXPECT_GT(brightest, 200);
}

}  // namespace
}  // namespace haulway_test
