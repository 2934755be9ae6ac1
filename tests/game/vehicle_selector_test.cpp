// The vehicle selector: every listed vehicle stands idle until the hand-over, which gives the
// first its control and engine and the camera its chase view; a second call takes it back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/camera_manager.h"
#include "camera/follow_camera.h"
#include "camera/orbit_camera.h"
#include "engine/core/game_object.h"
#include "game/vehicle_selector.h"
#include "tests/fixtures/vehicle/vehicle_world.h"
#include "vehicle/vehicle_controller.h"

namespace {

using game::VehicleController;
using haulway_fixture::VehicleWorld;

// Sets up two trucks and a main camera that also carries the selector, then checks who has
// control, engine and camera around the hand-over. The constructor lists both trucks in the
// selector and lets the world run for a while before a test looks at anything. SelectClick then
// switches between the select screen and driving, and the world is run again where an engine needs
// time to start.
struct Selection {
  VehicleWorld w;
  VehicleController* first = nullptr;
  VehicleController* second = nullptr;
  game::VehicleSelector* selector = nullptr;
  game::CameraManager* manager = nullptr;
  game::FollowCamera* follow = nullptr;

  Selection() {
    // This truck would start its own engine, so finding it idle later shows that the selector
    // holds it back.
    first = w.Truck({0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), [](VehicleController& v) { v.settings.runEngineAtAwake = true; });
    second = w.Truck({10.0f, 0.0f, 0.0f});
    engine::GameObject* cam = w.Build(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 5, -10}},
         {"components",
          {{{"type", "Camera"}}, {{"type", "FollowCamera"}}, {{"type", "CameraManager"}, {"PreviewOn", false}},
           {{"type", "OrbitCamera"}}, {{"type", "VehicleSelector"}}}}},
        [&](engine::GameObject& o) {
          auto* s = o.GetComponent<game::VehicleSelector>();
          s->vehicles = {engine::Ref<VehicleController>(first), engine::Ref<VehicleController>(second)};
        });
    selector = cam->GetComponent<game::VehicleSelector>();
    manager = cam->GetComponent<game::CameraManager>();
    follow = cam->GetComponent<game::FollowCamera>();
    w.Run(2.5);
  }
  void ExpectIdle(const VehicleController& v) {
    EXPECT_FALSE(v.canControl);
    EXPECT_FALSE(v.engineRunning);
  }
};

TEST(VehicleSelector, UntilTheHandOverEveryListedVehicleStandsIdle) {
  Selection s;
  // One entry for each listed vehicle.
  EXPECT_EQ(s.selector->objects.size(), 2u);
  EXPECT_TRUE(s.selector->selectScreen);
  s.ExpectIdle(*s.first);
  s.ExpectIdle(*s.second);
}

TEST(VehicleSelector, TheHandOverGivesTheFirstItsEngineAndControlAndTheCameraTheChaseAndASecondTakesThemBack) {
  Selection s;
  // Begins in the cockpit view, so ending in the chase view must come from the hand-over.
  s.manager->cameraChangeCount = game::CameraManager::kCockpit;
  s.selector->SelectClick();
  EXPECT_FALSE(s.selector->selectScreen);
  EXPECT_TRUE(s.first->canControl);
  EXPECT_EQ(s.manager->target.get(), &s.first->gameObject());
  EXPECT_EQ(s.follow->playerCar.get(), &s.first->gameObject());
  EXPECT_EQ(s.manager->cameraChangeCount, game::CameraManager::kChase);
  EXPECT_FALSE(s.manager->orbitScript->enabled());
  // Control and camera change at once, but the engine is checked only after its start has had time
  // to run.
  s.w.Run(2.5);
  EXPECT_TRUE(s.first->engineRunning);
  s.ExpectIdle(*s.second);

  s.selector->SelectClick();
  EXPECT_TRUE(s.selector->selectScreen);
  // Nothing runs after the second call, so control and engine must both be gone immediately.
  s.ExpectIdle(*s.first);
}

TEST(VehicleSelector, AnEngineMidwayThroughItsStartIsLeftToFinish) {
  Selection s;
  s.first->KillOrStartEngine();
  s.w.Run(1.3);  // running, its start routine not yet over
  // These two guard the premise: the engine already runs while its start routine is still going.
  ASSERT_TRUE(s.first->engineRunning);
  ASSERT_TRUE(s.first->engineStarting);
  // A hand-over that merely toggled the engine would switch it off here.
  s.selector->SelectClick();
  s.w.Run(3.0);
  EXPECT_TRUE(s.first->canControl);
  EXPECT_TRUE(s.first->engineRunning);
}

}  // namespace
