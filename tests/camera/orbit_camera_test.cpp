// The orbit camera: one finger turns it about the vehicle within its pitch limits; other touches
// leave it be.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui_subsystem.h"
#include "tests/camera/camera_rig.h"

namespace {

using game::ClampAngle;
using haulway_test::CameraRig;

TEST(OrbitCamera, ClampAngleTakesOneTurnOffThenClamps) {
  struct Row {
    float in, out;
  } rows[] = {{30.0f, 30.0f}, {5.0f, 10.0f}, {75.0f, 60.0f}, {-370.0f, 10.0f}, {370.0f, 10.0f}, {400.0f, 40.0f}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(ClampAngle(r.in, 10.0f, 60.0f), r.out) << r.in;
}

struct Orbit : CameraRig {
  game::OrbitCamera* orbit = nullptr;
  engine::Input* input = nullptr;
  Orbit() {
    engine::UiSubsystem::Of(rt);
    input = &engine::Input::Of(rt);
    while (manager->cameraChangeCount != game::CameraManager::kOrbit) manager->ChangeCamera();
    orbit = manager->orbitScript.get();
    Frames(1);
  }
  // One finger (or `fingers` side by side) dragged by `delta` pixels over `steps` frames.
  void Drag(glm::vec2 delta, int steps = 10, int fingers = 1) {
    const glm::vec2 from{900.0f, 500.0f};
    for (int f = 0; f < fingers; ++f) input->InjectFinger(engine::FingerAction::Down, f, from + glm::vec2(80.0f * f, 0));
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      for (int f = 0; f < fingers; ++f)
        input->InjectFinger(engine::FingerAction::Move, f, from + glm::vec2(80.0f * f, 0) + delta * (float(i) / steps));
      Frames(1);
    }
    for (int f = 0; f < fingers; ++f) input->InjectFinger(engine::FingerAction::Up, f, from + delta);
    Frames(2);
  }
};

TEST(OrbitCamera, OneFingerTurnsItByTheGainsAndKeepsLookingAtTheVehicleFromItsDistance) {
  Orbit o;
  ASSERT_TRUE(o.orbit->enabled());
  const float x0 = o.orbit->x, y0 = 30.0f;
  o.orbit->y = y0;
  o.Drag({100.0f, -20.0f});
  EXPECT_NEAR(o.orbit->x, x0 + 100.0f * o.orbit->xSpeed * 0.02f, 1e-3f);
  EXPECT_NEAR(o.orbit->y, y0 + 20.0f * o.orbit->ySpeed * 0.02f, 1e-3f);
  const engine::Transform& cam = o.camera->transform();
  const glm::vec3 target = o.player->transform().position();
  EXPECT_NEAR(glm::distance(cam.position(), target), o.orbit->distance, 1e-3f);
  EXPECT_GT(glm::dot(cam.forward(), glm::normalize(target - cam.position())), 0.9999f);
}

TEST(OrbitCamera, PitchNeverLeavesItsLimitsHoweverFarTheDrag) {
  Orbit o;
  o.Drag({0.0f, -3000.0f});
  EXPECT_FLOAT_EQ(o.orbit->y, o.orbit->yMaxLimit);
  EXPECT_GT(o.camera->transform().position().y, o.player->transform().position().y);
  o.Drag({0.0f, 3000.0f});
  EXPECT_FLOAT_EQ(o.orbit->y, o.orbit->yMinLimit);
  EXPECT_GT(o.camera->transform().position().y, o.player->transform().position().y);
}

TEST(OrbitCamera, TwoFingersLeaveItBe) {
  Orbit o;
  const float x0 = o.orbit->x, y0 = o.orbit->y;
  o.Drag({200.0f, 100.0f}, 10, 2);
  EXPECT_FLOAT_EQ(o.orbit->x, x0);
  EXPECT_FLOAT_EQ(o.orbit->y, y0);
}

}  // namespace
