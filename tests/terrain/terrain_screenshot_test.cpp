// The splat material drawn for real (offscreen GL in this process): each layer shows its own
// texture's colour where the weights put it. Skipped where no GL context can be made. With
// HAULWAY_SHOT_DIR set, the pictures are also written there as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/app/window.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/gl_device.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"
#include "terrain/terrain_fixture.h"

namespace haulway_test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

glm::vec3 MeanColour(const engine::Texture& t) {
  glm::dvec3 sum(0.0);
  for (std::size_t i = 0; i < t.pixels().size(); i += 4)
    sum += glm::dvec3(t.pixels()[i], t.pixels()[i + 1], t.pixels()[i + 2]);
  return glm::vec3(sum / static_cast<double>(t.pixels().size() / 4));
}
float Luma(const glm::vec3& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// One offscreen window, a runtime drawing into it, a sun; the test adds terrain and camera.
class TerrainShot : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::SetEcho(false);
    std::string error;
    engine::WindowOptions options;
    options.size = {kWidth, kHeight};
    options.vsync = false;
    window_ = engine::Window::Open(options, &error);
    if (!window_) GTEST_SKIP() << "no GL context can be created on this machine: " << error;
    auto device = engine::GlDevice::Create(&error);
    ASSERT_TRUE(device) << error;
    rt_ = std::make_unique<engine::Runtime>();
    auto& render = rt_->AddSubsystem(std::make_unique<engine::RenderSubsystem>(*rt_, std::move(device)));
    render.SetScreenSize(window_->drawableSize());
    rt_->SetRendering(true);
    scene_ = &rt_->scenes().CreateScene("terrain-shot");
    engine::GameObject* sun = scene_->CreateObject("Sun");
    sun->transform().SetRotation(engine::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>();
  }
  void TearDown() override {
    rt_.reset();  // GL objects go while the context lives
    window_.reset();
  }

  engine::Terrain& AddTerrain(const glm::vec3& position, const glm::vec3& size) {
    engine::GameObject* o = scene_->CreateObject("Terrain");
    o->transform().SetPosition(position);
    auto* t = o->AddComponent<engine::Terrain>();
    t->size = size;
    return *t;
  }
  engine::Camera& AddCamera(const glm::vec3& position, const glm::vec3& euler) {
    engine::GameObject* o = scene_->CreateObject("Camera");
    o->transform().SetPosition(position);
    o->transform().SetRotation(engine::Euler(euler.x, euler.y, euler.z));
    return *o->AddComponent<engine::Camera>();
  }
  void Shoot(const char* name) {
    for (int i = 0; i < 2; ++i) rt_->Step(1.0 / 60.0);
    image_ = engine::ReadScreenPixels(window_->drawableSize());
    if (const char* dir = std::getenv("HAULWAY_SHOT_DIR")) {
      std::string error;
      EXPECT_TRUE(engine::WritePng(std::filesystem::path(dir) / (std::string(name) + ".png"), *image_, &error))
          << error;
    }
  }
  // Mean colour of a pixel box, 0..255, y from the top.
  glm::vec3 Box(int x0, int y0, int x1, int y1) const {
    glm::vec3 sum(0.0f);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        sum += glm::vec3(image_->pixels()[i], image_->pixels()[i + 1], image_->pixels()[i + 2]);
      }
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
  }
  // The 7 × 7 pixels around a world point as the camera sees it.
  glm::vec3 At(const engine::Camera& cam, const glm::vec3& world) const {
    const glm::vec4 c = cam.projectionMatrix() * cam.worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
              y = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
    EXPECT_TRUE(x >= 3 && y >= 3 && x < kWidth - 3 && y < kHeight - 3) << "off screen: " << x << "," << y;
    return Box(std::clamp(x - 3, 0, kWidth - 7), std::clamp(y - 3, 0, kHeight - 7), std::clamp(x + 4, 7, kWidth),
               std::clamp(y + 4, 7, kHeight));
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Runtime> rt_;
  engine::Scene* scene_ = nullptr;
  std::shared_ptr<engine::Texture> image_;
};

// Weights from a rule over the cell centre (x, z in 0..1).
std::vector<float> Alphamap(int res, int layers, const std::function<std::vector<float>(float, float)>& rule) {
  std::vector<float> w;
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const std::vector<float> cell = rule((static_cast<float>(x) + 0.5f) / static_cast<float>(res),
                                           (static_cast<float>(z) + 0.5f) / static_cast<float>(res));
      EXPECT_EQ(cell.size(), static_cast<std::size_t>(layers));
      w.insert(w.end(), cell.begin(), cell.end());
    }
  return w;
}

// Seen from straight above, grass on the west half and sand on the east: the two halves of the
// picture differ as the textures' own colours do.
TEST_F(TerrainShot, TwoLayersSplitDownTheMiddle) {
  engine::Terrain& terrain = AddTerrain({0, 0, 0}, {100, 4, 100});
  terrain.layers = {{"grass", 5}, {"sand", 5}};
  terrain.SetHeights(17, BumpyHeights(17));
  terrain.SetAlphamaps(8, Alphamap(8, 2, [](float x, float) {
                         return x < 0.5f ? std::vector<float>{1, 0} : std::vector<float>{0, 1};
                       }));
  AddCamera({50, 60, 50}, {90, 0, 0});  // screen right is +x
  Shoot("terrain_two_layers");

  const glm::vec3 west = Box(20, 40, 130, 200), east = Box(190, 40, 300, 200);
  const glm::vec3 grass = MeanColour(*engine::TextureLibrary::Get("grass"));
  const glm::vec3 sand = MeanColour(*engine::TextureLibrary::Get("sand"));
  SCOPED_TRACE(testing::Message() << "west " << west.x << " " << west.y << " " << west.z << ", east " << east.x << " "
                                  << east.y << " " << east.z);
  EXPECT_GT(glm::length(west - east), 40.0f);
  // Hue: grass is greener than red, sand redder than green and bluer-less; lit, both keep it.
  EXPECT_EQ(grass.y > grass.x, west.y > west.x);
  EXPECT_EQ(sand.x > sand.y, east.x > east.y);
  EXPECT_GT(west.y - west.x, 15.0f);
  EXPECT_GT(east.x - east.z, 40.0f);
  // Brightness in the textures' order.
  EXPECT_EQ(Luma(sand) > Luma(grass), Luma(east) > Luma(west));
}

// The game's three layers from a driver's eye: an asphalt band with sand shoulders through
// grass, low hills behind, sky above.
TEST_F(TerrainShot, AsphaltSandGrassFromALowCamera) {
  const glm::vec3 origin(-200, 0, -200), size(400, 30, 400);
  engine::Terrain& terrain = AddTerrain(origin, size);
  terrain.layers = {{"asphalt", 4}, {"sand", 6}, {"grass", 8}};
  const int res = 129;
  std::vector<float> h(static_cast<std::size_t>(res * res));
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const float wx = origin.x + size.x * static_cast<float>(x) / (res - 1),
                  wz = origin.z + size.z * static_cast<float>(z) / (res - 1);
      const float away = std::clamp((std::abs(wx) - 40.0f) / 60.0f, 0.0f, 1.0f);  // flat near the road
      h[static_cast<std::size_t>(z * res + x)] = away * (0.5f + 0.5f * std::sin(wz * 0.03f + wx * 0.02f)) * 0.6f;
    }
  terrain.SetHeights(res, h);
  terrain.SetAlphamaps(256, Alphamap(256, 3, [&](float u, float v) {
                         const float x = origin.x + u * size.x, z = origin.z + v * size.z;
                         const float d = std::abs(x);
                         if (d < 5.0f) return std::vector<float>{1, 0, 0};
                         if (d < 12.0f) return std::vector<float>{0, 1, 0};
                         if (std::hypot(x + 30.0f, z + 60.0f) < 10.0f)
                           return std::vector<float>{0, 0.6f, 0.4f};  // a sandy patch
                         return std::vector<float>{0, 0, 1};
                       }));
  engine::Camera& cam = AddCamera({0, 2.5f, -150}, {8, 0, 0});
  Shoot("terrain_three_layers");

  const glm::vec3 road = At(cam, {0, 0, -128}), sand = At(cam, {8.5f, 0, -120}), grass = At(cam, {-25, 0, -112});
  const glm::vec3 sky = Box(150, 2, 170, 12);
  SCOPED_TRACE(testing::Message() << "road " << road.x << " " << road.y << " " << road.z << ", sand " << sand.x << " "
                                  << sand.y << " " << sand.z << ", grass " << grass.x << " " << grass.y << " "
                                  << grass.z);
  EXPECT_LT(Luma(road), Luma(grass));
  EXPECT_LT(Luma(road), Luma(sand));
  EXPECT_LT(std::abs(road.x - road.z), 20.0f);  // grey
  EXPECT_GT(sand.x, sand.z + 40.0f);
  EXPECT_GT(grass.y, grass.x + 15.0f);
  EXPECT_GT(sky.z, sky.x);  // blue sky above the hills
}

}  // namespace
}  // namespace haulway_test
