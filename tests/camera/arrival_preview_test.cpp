// The arrival preview: which city's view points it flies and in what order, how long it takes,
// and the single hand-over of the vehicle, by the preview's end or by the start check.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "game/vehicle_selector.h"
#include "tests/camera/camera_rig.h"

namespace {

using haulway_test::CameraRig;
constexpr double kFrame = 1.0 / 60.0;

// Four cities of view points; the second has a single one.
struct PreviewRig : CameraRig {
  std::vector<std::vector<engine::GameObject*>> cities;
  game::VehicleSelector* selector = nullptr;

  explicit PreviewRig(std::optional<int> previewKey, int spawnPoint) : CameraRig(Markers{true, true, true}, false) {
    std::vector<engine::Ref<engine::GameObject>>* lists[] = {&gc->T1, &gc->T2, &gc->T3, &gc->T4};
    for (int city = 0; city < 4; ++city) {
      cities.emplace_back();
      for (int k = 0; k < (city == 1 ? 1 : 3); ++k) {
        engine::GameObject* point = scene->CreateObject("P");
        point->transform().SetPositionAndRotation({100.0f * city + 10.0f * k, 50.0f + k, -30.0f},
                                                  engine::Euler(10.0f + k, 40.0f * k, 0.0f));
        cities.back().push_back(point);
        lists[city]->emplace_back(point);
      }
    }
    selector = camera->AddComponent<game::VehicleSelector>();
    if (previewKey) rt.prefs().SetInt("Preview", *previewKey);
    rt.prefs().SetInt("SpawnPoint", spawnPoint);
  }
  // The point the camera sits on, if any.
  int PointIndex(int city) const {
    const auto& list = cities[static_cast<std::size_t>(city)];
    for (std::size_t k = 0; k < list.size(); ++k)
      if (glm::distance(camera->transform().position(), list[k]->transform().position()) < 1e-3f)
        return static_cast<int>(k);
    return -1;
  }
};

struct PreviewCase {
  const char* name;
  std::optional<int> key;  // "Preview"; none: missing
  int spawnPoint;
  int city;                   // whose points are flown; -1: no preview
  std::vector<int> order;     // the points in the order flown
  double handOverSeconds;
};

class ArrivalPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(ArrivalPreview, FliesTheStartCitysPointsInOrderAndHandsOverOnceAtItsEnd) {
  const PreviewCase& c = GetParam();
  PreviewRig rig(c.key, c.spawnPoint);
  std::vector<int> flown;
  double handOver = -1.0;
  double t = 0.0;
  for (; t < 20.0; t += kFrame) {
    rig.Frames(1, kFrame);
    if (c.city >= 0 && rig.manager->previewRunning()) {
      EXPECT_EQ(rig.gc->CameraCount, 1);
      const int at = rig.PointIndex(c.city);
      if (at >= 0 && (flown.empty() || flown.back() != at)) flown.push_back(at);
    }
    if (handOver < 0.0 && rig.manager->handedOver()) handOver = t;
  }
  EXPECT_EQ(rig.rt.prefs().GetInt("Preview", -1), c.key.value_or(0));
  EXPECT_EQ(rig.gc->ShowPreview, c.key.value_or(0));
  EXPECT_EQ(flown, c.order);
  // Each wait ends on the first frame past it.
  EXPECT_NEAR(handOver, c.handOverSeconds, 0.15);
  // Handed over exactly once: a second hand-over would have toggled the selector back.
  EXPECT_FALSE(rig.selector->selectScreen);
  EXPECT_EQ(rig.gc->CameraCount, 0);
  EXPECT_EQ(rig.follow->playerCar.get(), rig.player);
  // Only the flown city's points were hidden and shown; the others are as the scene left them.
  for (int city = 0; city < 4; ++city) {
    if (city == c.city) continue;
    for (engine::GameObject* point : rig.cities[static_cast<std::size_t>(city)]) EXPECT_TRUE(point->activeSelf());
  }
}

// Preview: 0.5 s, then per further point 2 s held and 1.5 s of fade, then 2 s and 1.5 s.
INSTANTIATE_TEST_SUITE_P(
    Keys, ArrivalPreview,
    testing::Values(PreviewCase{"MissingKey", std::nullopt, 0, -1, {}, 1.0},
                    PreviewCase{"KeyZero", 0, 0, -1, {}, 1.0},
                    PreviewCase{"FirstCity", 1, 0, 0, {0, 1, 2}, 11.0},
                    PreviewCase{"SecondCityOnePoint", 1, 5, 1, {0}, 4.0},
                    PreviewCase{"FourthCity", 1, 3, 3, {0, 1, 2}, 11.0},
                    PreviewCase{"FourthCitySecondSpawn", 1, 7, 3, {0, 1, 2}, 11.0}),
    [](const testing::TestParamInfo<PreviewCase>& i) { return std::string(i.param.name); });

TEST(ArrivalPreview, APreviewStartedAgainAfterTheHandOverNeverTakesTheVehicleBack) {
  PreviewRig rig(1, 0);
  rig.Seconds(12.0);
  ASSERT_TRUE(rig.manager->handedOver());
  ASSERT_FALSE(rig.selector->selectScreen);
  rig.manager->StartShow();
  EXPECT_TRUE(rig.manager->previewRunning());
  rig.Seconds(12.0);
  EXPECT_FALSE(rig.manager->previewRunning());
  EXPECT_FALSE(rig.selector->selectScreen);
}

TEST(ArrivalPreview, TheViewKeyWaitsForTheTourToEnd) {
  PreviewRig rig(1, 0);
  rig.Seconds(1.0);
  engine::Input::Of(rig.rt).InjectKey(engine::Key::C, true);
  rig.Frames(2);
  EXPECT_EQ(rig.CameraParent(), nullptr);
  EXPECT_EQ(rig.PointIndex(0), 0);
}

}  // namespace
