// The real binary renders the gallery offscreen (SDL_VIDEODRIVER=offscreen, EGL + Mesa) and
// writes a PNG; the picture must be a lit scene: sky above, the unlit beacon in its own colour,
// the red cab, a sun shadow darker than the open grass beside it, live mirror and monitor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "data/temp_content.h"
#include "fixtures/game_run.h"
#include "engine/app/window.h"
#include "engine/math/rotation.h"
#include "engine/render/image_io.h"
#include "engine/render/matrices.h"

namespace engine {
namespace {

constexpr int kWidth = 640, kHeight = 360;

const nlohmann::json* Child(const nlohmann::json& list, const std::string& name) {
  for (const auto& o : list)
    if (o["name"] == name) return &o;
  return nullptr;
}
glm::vec3 Vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

struct Shot {
  std::shared_ptr<Texture> image;
  glm::mat4 viewProjection;
  glm::vec3 sunDirection;
  nlohmann::json world;

  glm::ivec2 Pixel(const glm::vec3& p) const {
    const glm::vec4 c = viewProjection * glm::vec4(p, 1.0f);
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
  }
  // Mean colour of the 5 x 5 pixels around a point, 0..255.
  glm::vec3 At(glm::ivec2 px) const {
    glm::vec3 sum(0.0f);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = std::clamp(px.x + dx, 0, kWidth - 1), y = std::clamp(px.y + dy, 0, kHeight - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        sum += glm::vec3(image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2]);
      }
    return sum / 25.0f;
  }
  glm::vec3 At(const glm::vec3& world) const { return At(Pixel(world)); }
  glm::vec3 Position(const std::string& name) const { return Vec((*Child(world, name))["position"]); }
};

float Luma(const glm::vec3& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// One render for every check: each run of the game costs many seconds under the sanitizers.
TEST(GalleryScreenshot, ShowsALitSceneWithSkyShadowMirrorAndMonitor) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    std::string error;
    auto probe = Window::Open({}, &error);
    if (!probe) GTEST_SKIP() << "no GL context can be created on this machine: " << error;
  }
  haulway_test::TempContent dir;  // per run: other runs of the suite may render at the same time
  const auto png = dir.Path() / "gallery.png";
  const haulway_test::GameRun run =
      haulway_test::RunGame("--scene gallery --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " --data-dir \"" + (dir.Path() / "data").string() + "\" --screenshot \"" + png.string() + "\"",
                            dir.Path() / "log.txt");
  haulway_test::PrintLogOnFailure printLog(run);
  ASSERT_TRUE(run.exited()) << "the game did not exit normally (status " << run.status << ")";
  ASSERT_EQ(run.code(), 0);
  Shot s;
  s.image = LoadImageFile(png);
  ASSERT_TRUE(s.image) << "no PNG was written";
  std::ifstream in(std::filesystem::path(HAULWAY_CONTENT_DIR) / "scenes" / "gallery.scene.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  s.world = (*Child(scene["objects"], "World"))["children"];
  const nlohmann::json& cam = *Child(s.world, "Main Camera");
  const float fov = cam["components"][0]["fieldOfView"].get<float>();
  s.viewProjection = PerspectiveProjection(fov, static_cast<float>(kWidth) / kHeight, 0.3f, 1600.0f) *
                     WorldToCameraMatrix(Vec(cam["position"]), Euler(Vec(cam["rotation"])));
  s.sunDirection = Forward(Euler(Vec((*Child(s.world, "Sun"))["rotation"])));

  {
    SCOPED_TRACE("a full picture, not a blank one");
    const Texture& img = *s.image;
    EXPECT_EQ(img.width(), kWidth);
    EXPECT_EQ(img.height(), kHeight);
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i < img.pixels().size(); i += 4)
      colours.insert(uint32_t(img.pixels()[i]) << 16 | uint32_t(img.pixels()[i + 1]) << 8 | img.pixels()[i + 2]);
    EXPECT_GT(colours.size(), 2000u);
  }
  {
    SCOPED_TRACE("known pixels have their colours");
    // Sky in the top right corner: blue over red.
    const glm::vec3 sky = s.At(glm::ivec2(kWidth - 8, 6));
    EXPECT_GT(sky.z, 170.0f);
    EXPECT_GT(sky.z, sky.x + 40.0f);
    // The beacon is unlit: its colour (#ffcc33) plus its emission (#332200), whatever the light.
    const glm::vec3 beacon = s.At(s.Position("Beacon"));
    EXPECT_NEAR(beacon.x, 255.0f, 8.0f);
    EXPECT_NEAR(beacon.y, 238.0f, 12.0f);
    EXPECT_NEAR(beacon.z, 51.0f, 12.0f);
    // The cab, lit red.
    const glm::vec3 cab = s.At(s.Position("Truck") + glm::vec3(0.0f, 1.9f, -1.26f));
    EXPECT_GT(cab.x, 2.0f * cab.y);
    EXPECT_GT(cab.x, 120.0f);
    // Grass at the bottom: green.
    const glm::vec3 grass = s.At(glm::ivec2(kWidth / 2, kHeight - 4));
    EXPECT_GT(grass.y, grass.x);
    EXPECT_GT(grass.y, grass.z);
  }
  {
    SCOPED_TRACE("the sphere casts a sun shadow on the grass");
    const glm::vec3 centre = s.Position("Gloss Sphere");
    // Where the sun ray through the sphere's centre meets the ground, and 3 m beside it.
    const glm::vec3 shadow = centre + s.sunDirection * (-centre.y / s.sunDirection.y);
    const glm::vec3 side = glm::normalize(glm::cross(s.sunDirection, glm::vec3(0, 1, 0)));
    const glm::vec3 lit = shadow + side * 3.0f;
    EXPECT_LT(Luma(s.At(shadow)), 0.75f * Luma(s.At(lit))) << "shadow " << Luma(s.At(shadow)) << " lit " << Luma(s.At(lit));
  }
  {
    SCOPED_TRACE("mirror and monitor show their cameras' render textures");
    // Never rendered, their targets would read black; drawn, they show the lit scene.
    EXPECT_GT(Luma(s.At(s.Position("Mirror"))), 40.0f);
    EXPECT_GT(Luma(s.At(s.Position("Monitor"))), 40.0f);
  }
}

}  // namespace
}  // namespace engine
