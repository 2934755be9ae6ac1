// The driver figure: it looks into the turn, over its shoulder while reversing (with the
// hysteresis between −2 and −1 m/s), and flinches for a moment after a knock of 2.5 m/s or more.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "vehicle/driver_animator.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::DriverAnimator;
using game::VehicleController;

// Builds a truck with a driver figure in its cab and checks the figure's yaw and state as
// steering, velocity and knocks are fed in. The vehicle adds the animator itself when it finds a
// figure, so the tests fetch the component after a few frames and stop if it is null.
struct Cab {
  VehicleWorld w;
  VehicleController* v = nullptr;
  engine::GameObject* figure = nullptr;
  DriverAnimator* anim = nullptr;
  Cab() {
    v = w.Truck({}, {}, [&](VehicleController& t) {
      engine::GameObject* cab = w.scene->CreateObject("Cab", &t.gameObject());
      figure = w.scene->CreateObject("Driver", cab);
    });
    w.Frames(2);
    anim = v->GetComponent<DriverAnimator>();
  }
  // Folds the angle to a signed one: 347.5 reads as -12.5, a look to the left.
  float Yaw() const {
    const float y = engine::EulerAngles(figure->transform().localRotation()).y;
    return y > 180.0f ? y - 360.0f : y;
  }
};

TEST(DriverAnimator, APlayersVehicleWithAFigureGetsOneThatLooksIntoTheTurn) {
  Cab c;
  ASSERT_NE(c.anim, nullptr);
  EXPECT_EQ(c.anim->driver.get(), c.figure);
  const struct {
    // Yaw is 25 degrees per unit of steering, held at 25, and is reached within a single frame.
    float steer, yaw;
  } cases[] = {{0.0f, 0.0f}, {1.0f, 25.0f}, {-0.5f, -12.5f}, {2.0f, 25.0f}};
  for (const auto& k : cases) {
    c.v->steerInput = k.steer;
    c.w.Frames(1);
    EXPECT_NEAR(c.Yaw(), k.yaw, 0.05f) << k.steer;
  }
}

TEST(DriverAnimator, ReversingHasHysteresisAndTurnsTheFigureBack) {
  Cab c;
  ASSERT_NE(c.anim, nullptr);
  const struct {
    float forward;  // m/s along the truck
    // Row order matters because the state carries over: -1.5 appears three times and reads as
    // reversing only after -3 has switched it on.
    bool reversing;
  } cases[] = {{-1.5f, false}, {-3.0f, true}, {-1.5f, true}, {-0.5f, false}, {-1.5f, false}, {2.0f, false}};
  for (const auto& k : cases) {
    c.v->rigid->SetVelocity(c.v->transform().forward() * k.forward);
    c.w.Frames(1);
    EXPECT_EQ(c.anim->reversing, k.reversing) << k.forward << " (measured " << c.anim->directionInput << ")";
    EXPECT_NEAR(c.Yaw(), k.reversing ? c.anim->reverseAngle : 0.0f, 0.05f);
  }
}

TEST(DriverAnimator, AHardKnockFlinchesTheFigureForAMoment) {
  Cab c;
  ASSERT_NE(c.anim, nullptr);
  engine::Collision soft, hard;
  soft.relativeVelocity = {0.0f, 0.0f, 2.0f};
  hard.relativeVelocity = {0.0f, 0.0f, 2.6f};
  c.anim->OnCollisionEnter(soft);
  c.w.Frames(1);
  EXPECT_FALSE(c.anim->danger);
  c.anim->OnCollisionEnter(hard);
  c.w.Frames(1);
  EXPECT_TRUE(c.anim->danger);
  // The flinch must outlast one frame and be over by the sixth.
  c.w.Frames(5);  // 0.1 s at 5 a second
  EXPECT_FALSE(c.anim->danger);
}

// Without a figure the component is missing altogether, so code that fetches it must expect null.
TEST(DriverAnimator, AVehicleWithoutAFigureGetsNone) {
  VehicleWorld w;
  VehicleController* v = w.Truck();
  w.Frames(1);
  EXPECT_EQ(v->GetComponent<DriverAnimator>(), nullptr);
}

}  // namespace
}  // namespace haulway_test
