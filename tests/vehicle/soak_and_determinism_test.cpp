// A minute of mixed driving (throttle, turns, hard stops into reverse, the handbrake, the ramp):
// every value stays a number and the truck stays on the ground; the same drive twice ends in the
// same state. Ten minutes of the same drive run in bench/vehicle_bench.cpp.
#include <cstdint>
#include <string>

#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

struct Soak {
  std::string firstProblem;
  double problemAt = -1;
  uint64_t hash = 0;
  float distance = 0;  // metres driven
  int reversingSteps = 0, gearsSeen = 0;
  bool jumped = false;  // all wheels off the ground at once (the ramp)
};

Soak Drive(double seconds) {
  Soak s;
  VehicleWorld w;
  game::VehicleController* v = w.Truck();
  haulway_fixture::SoakDriver driver;
  w.Frames(1);  // Start: the body is found
  glm::vec3 last = Body(*v).position();
  int maxGear = 0;
  w.Run(seconds, [&] {
    driver.Drive(*v, w.Now());
    s.distance += glm::length(Body(*v).position() - last);
    last = Body(*v).position();
    s.reversingSteps += v->reversing;
    maxGear = std::max(maxGear, v->currentGear);
    bool airborne = true;
    for (const auto& wc : v->allWheelColliders) airborne = airborne && !wc->isGrounded();
    s.jumped = s.jumped || airborne;
    if (s.firstProblem.empty()) {
      s.firstProblem = haulway_fixture::Broken(*v);
      if (!s.firstProblem.empty()) s.problemAt = w.Now();
    }
  });
  s.gearsSeen = maxGear + 1;
  s.hash = StateHash(*v);
  return s;
}

// Both checks on the same drive: a third minute would only repeat the first.
TEST(MixedDriving, AMinuteStaysFiniteAndOnTheGroundAndTheSameDriveEndsInTheSameState) {
  const Soak first = Drive(60.0);
  EXPECT_EQ(first.firstProblem, "") << "at t = " << first.problemAt;
  // The drive did what it is for.
  EXPECT_GT(first.distance, 500.0f);
  EXPECT_GT(first.reversingSteps, 50);
  EXPECT_GE(first.gearsSeen, 3);
  EXPECT_TRUE(first.jumped);

  const Soak again = Drive(60.0);
  EXPECT_EQ(again.hash, first.hash);
  EXPECT_EQ(again.distance, first.distance);
}

}  // namespace
}  // namespace haulway_test
