// The chase camera: where it sits behind a vehicle standing, driving and reversing, its field of
// view over speed, and the vehicle's own distance and height handed to it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/follow_camera.h"
#include "camera/vehicle_camera_distance.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "tests/fixtures/vehicle/vehicle_world.h"

namespace {

using game::FollowCamera;
using haulway_fixture::VehicleWorld;

constexpr double kFrame = 1.0 / 60.0;

// A free body facing +z at (0, 1, 0), moved at a set velocity; and the main camera 6 m behind.
struct Chase {
  VehicleWorld w;
  engine::GameObject* car = nullptr;
  engine::Rigidbody* body = nullptr;
  FollowCamera* follow = nullptr;
  engine::Camera* camera = nullptr;

  Chase() {
    car = w.Build({{"name", "Car"},
                   {"position", {0, 1, 0}},
                   {"components", {{{"type", "Rigidbody"}, {"mass", 1000}, {"useGravity", false}}}}});
    body = car->GetComponent<engine::Rigidbody>();
    engine::GameObject* cam =
        w.Build({{"name", "Main Camera"},
                 {"tag", "MainCamera"},
                 {"position", {0, 3, -6}},
                 {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}, {{"type", "FollowCamera"}}}}});
    follow = cam->GetComponent<FollowCamera>();
    camera = cam->GetComponent<engine::Camera>();
    follow->playerCar = car;
  }
  // `seconds` at a constant world velocity.
  void Drive(const glm::vec3& velocity, double seconds) {
    w.Run(
        seconds, [&] { body->SetVelocity(velocity); }, kFrame);
  }
  // > 0 when the camera is ahead of the car along its heading.
  float Ahead() const {
    return glm::dot(follow->transform().position() - car->transform().position(), car->transform().forward());
  }
};

TEST(FollowCamera, StandingStillItSitsOneMetreBelowItsHeightWithTheNarrowestView) {
  Chase c;
  c.Drive(glm::vec3(0.0f), 8.0);
  EXPECT_EQ(FollowCamera::instance.get(), c.follow);
  EXPECT_NEAR(c.follow->transform().position().y, 1.0f + c.follow->height - 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(c.camera->fieldOfView, 50.0f);
  EXPECT_NEAR(c.Ahead(), -c.follow->distance, 0.01f);
  // It looks at the point heightOffset above the car.
  const glm::vec3 look =
      c.car->transform().position() + glm::vec3(0.0f, c.follow->heightOffset, 0.0f) - c.follow->transform().position();
  EXPECT_GT(glm::dot(glm::normalize(look), c.follow->transform().forward()), 0.9999f);
}

TEST(FollowCamera, TheViewWidensWithSpeedToSeventyDegreesFromFiftyMetresASecond) {
  const struct { float mps, fov; } cases[] = {{0, 50}, {12.5f, 55}, {25, 60}, {50, 70}, {80, 70}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mps);
    Chase c;
    c.Drive({0.0f, 0.0f, k.mps}, 0.2);
    EXPECT_NEAR(c.camera->fieldOfView, k.fov, 1e-3f);
  }
}

TEST(FollowCamera, ReversingSlowlyItStaysBehindFasterItSwingsInFront) {
  const struct {
    float mps;
    bool inFront;
  } cases[] = {{3.0f, false}, {4.0f, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mps);
    Chase c;
    c.Drive(glm::vec3(0.0f), 1.0);
    c.Drive({0.0f, 0.0f, -k.mps}, 8.0);
    if (k.inFront)
      EXPECT_GT(c.Ahead(), 0.95f * c.follow->distance);
    else
      EXPECT_LT(c.Ahead(), -0.95f * c.follow->distance);
  }
}

TEST(FollowCamera, DrivingItSwingsRoundBehindTheVehiclesNewHeading) {
  Chase c;
  c.Drive(glm::vec3(0.0f), 1.0);
  // Turned a quarter to the right and driven along +x.
  c.car->transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  c.Drive({20.0f, 0.0f, 0.0f}, 6.0);
  EXPECT_LT(c.Ahead(), -0.95f * c.follow->distance);
  EXPECT_NEAR(c.follow->transform().eulerAngles().y, 90.0f, 2.0f);
  // At speed the height lag is gone: the full height above the car.
  EXPECT_NEAR(c.follow->transform().position().y, 1.0f + c.follow->height, 0.05f);
}

TEST(FollowCamera, SetConfigUsesTheGivenValuesOnlyForTheNamedVehicle) {
  const struct {
    const char* name;
    float distance, height, offset;
  } cases[] = {{"Car", 9.0f, 3.5f, 1.25f}, {"Bus", 16.0f, 6.0f, 0.0f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Chase c;
    c.follow->SetConfig(k.name, 9.0f, 3.5f, 1.25f);
    EXPECT_EQ(c.follow->distance, k.distance);
    EXPECT_EQ(c.follow->height, k.height);
    EXPECT_EQ(c.follow->heightOffset, k.offset);
  }
}

TEST(FollowCamera, WithoutAGivenVehicleItTakesThePlayersAndItsBody) {
  VehicleWorld w;
  game::VehicleController* truck = w.Truck();
  engine::GameObject* cam =
      w.Build({{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}, {{"type", "FollowCamera"}}}}});
  w.Frames(2);
  auto* follow = cam->GetComponent<FollowCamera>();
  EXPECT_EQ(follow->playerCar.get(), &truck->gameObject());
  EXPECT_EQ(follow->playerRigid.get(), truck->rigid.get());
  EXPECT_EQ(follow->cam.get(), cam->GetComponent<engine::Camera>());
}

TEST(VehicleCameraDistance, ItWritesItsDistanceAndHeightIntoTheMainCamerasFollowCamera) {
  Chase c;
  auto* d = c.car->AddComponent<game::VehicleCameraDistance>();
  EXPECT_EQ(c.follow->distance, 10.0f);
  EXPECT_EQ(c.follow->height, 5.0f);
  d->distance = 14.0f;
  d->height = 4.0f;
  d->SetEnabled(false);
  d->SetEnabled(true);
  EXPECT_EQ(c.follow->distance, 14.0f);
  EXPECT_EQ(c.follow->height, 4.0f);
  c.Drive(glm::vec3(0.0f), 8.0);
  EXPECT_NEAR(c.Ahead(), -14.0f, 0.01f);
  EXPECT_NEAR(c.follow->transform().position().y, 1.0f + 4.0f - 1.0f, 0.01f);
}

}  // namespace
