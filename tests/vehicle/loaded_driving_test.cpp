// Truck 0 as a player drives it with the keys, with and without each trailer: hard braking to
// rest never stops the engine and holds the rig still, the stops are as short as a heavy
// truck's, a rig with its trailer still pulls away in a time a job allows, on the flat and up a
// slope with every wheel on the road, and reverses with its trailer's brakes off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "camera/follow_camera.h"
#include "camera/vehicle_camera_distance.h"
#include "tests/vehicle/prefab_support.h"
#include "tests/vehicle/vehicle_test_support.h"
#include "vehicle/trailer_controller.h"
#include "vehicle/trailer_hitch.h"

namespace haulway_test {
namespace {

using game::VehicleController;

constexpr float kG = 9.81f;
constexpr int kNoTrailer = -1;

struct Rig {
  VehicleController* v = nullptr;
  engine::Rigidbody* trailer = nullptr;  // null without one
};

constexpr int kVariants[] = {0, 1, 2, 3, 4};

// Truck 0 driven by the keys, its engine running, with trailer `variant` coupled; on the flat
// unless a pose is given (on a slope the handbrake holds it while the trailer couples).
Rig Truck0(PrefabWorld& world, int variant, const haulway_fixture::Pose* on = nullptr) {
  engine::GameObject* o =
      on ? world.Vehicle("truck0", on->position + glm::vec3(0.0f, 0.1f, 0.0f), on->rotation, "Player")
         : world.Vehicle("truck0", {-800.0f, 0.1f, -1800.0f}, glm::quat(1, 0, 0, 0), "Player");
  if (on) {
    EXPECT_TRUE(world.input->InjectKey("Space", true));
  }
  Rig r;
  r.v = o->GetComponent<VehicleController>();
  world.Frames(1);  // the hitch starts with the trailer hidden
  if (variant != kNoTrailer) {
    auto* hitch = o->GetComponent<game::TrailerHitch>();
    hitch->TrailerOn();
    hitch->GetTrailer(variant);
    r.trailer = hitch->Trailer->GetComponent<engine::Rigidbody>();
  }
  world.Run(2.5);
  if (on) {
    EXPECT_TRUE(world.input->InjectKey("Space", false));
  }
  EXPECT_TRUE(r.v->engineRunning);
  EXPECT_FALSE(r.v->mobileController) << "the keys drive it";
  return r;
}

// Holds W until `speed` (in the vehicle's unit) or until it gains no more; seconds taken.
double Accelerate(PrefabWorld& world, VehicleController& v, float speed, double limit) {
  EXPECT_TRUE(world.input->InjectKey("W", true));
  double t = 0.0, lastGain = 0.0;
  float best = v.speed;
  while (v.speed < speed && t < limit && t - lastGain < 4.0) {
    world.Frames(1);
    t += kStep;
    if (v.speed > best + 0.2f) {
      best = v.speed;
      lastGain = t;
    }
  }
  EXPECT_TRUE(world.input->InjectKey("W", false));
  return t;
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct StopCase {
  int variant;
  float from;  // speed in the vehicle's unit; 0: its top speed
  const char* key;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << "trailer " << c.variant << " from " << c.from << " with " << c.key;
}

class HardStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(HardStop, EngineRunsRigStopsShortAndStaysAtRest) {
  const StopCase& c = GetParam();
  PrefabWorld world;
  Rig r = Truck0(world, c.variant);
  VehicleController& v = *r.v;
  Accelerate(world, v, c.from > 0 ? c.from : 1000.0f, 150.0);
  if (c.from > 0) {
    ASSERT_GE(v.speed, c.from);
  }
  const float u = glm::length(v.rigid->velocity());
  const glm::vec3 start = v.rigid->position();

  ASSERT_TRUE(world.input->InjectKey(c.key, true));
  double t = 0.0;
  while (glm::length(v.rigid->velocity()) > 0.05f && t < 40.0) {
    world.Frames(1);
    t += kStep;
    ASSERT_TRUE(v.engineRunning) << "stalled at " << v.speed << " after " << t << " s";
  }
  const float distance = Flat(v.rigid->position(), start);
  const float g = u * u / (2.0f * distance) / kG;
  RecordProperty("mean_deceleration_g", std::to_string(g));
  // The service brake: at least half a g, as a heavy truck's with anti-lock, and no more than
  // the tyres hold; the handbrake, a skid on locked wheels, is weaker but still stops the rig.
  const bool service = std::string(c.key) == "S";
  EXPECT_GE(g, service ? 0.45f : 0.25f) << distance << " m from " << u << " m/s";
  EXPECT_LE(g, 0.8f) << distance << " m from " << u << " m/s";
  EXPECT_LT(t, 40.0) << "comes to rest";

  // Held, the rig stays where it stopped: no creep, no reversing, the engine on.
  const glm::vec3 rest = v.rigid->position();
  world.Run(4.0);
  EXPECT_LT(Flat(v.rigid->position(), rest), 0.05f);
  EXPECT_TRUE(v.engineRunning);
  EXPECT_FALSE(v.reversing);
  if (r.trailer) {
    EXPECT_LT(glm::length(r.trailer->velocity()), 0.05f);
  }
  EXPECT_GT((v.rigid->rotation() * glm::vec3(0, 1, 0)).y, 0.95f);
  EXPECT_EQ(haulway_fixture::Broken(v), "");
}

std::vector<StopCase> StopCases(const std::vector<int>& variants) {
  std::vector<StopCase> cases;
  for (int variant : variants)
    for (float from : {40.0f, 60.0f, 90.0f, 0.0f})
      for (const char* key : {"S", "Space"}) cases.push_back({variant, from, key});
  return cases;
}

std::string StopName(const ::testing::TestParamInfo<StopCase>& info) {
  const StopCase& c = info.param;
  return std::string(c.variant == kNoTrailer ? "NoTrailer" : "Trailer" + std::to_string(c.variant)) + "From" +
         (c.from > 0 ? std::to_string(static_cast<int>(c.from)) : std::string("Top")) + "With" + c.key;
}

INSTANTIATE_TEST_SUITE_P(Truck0, HardStop, ::testing::ValuesIn(StopCases({kNoTrailer, 0, 1, 2, 3, 4})), StopName);

// Each cargo gives the trailer the mass the hitch's data says, and 0 to 60 stays within a job's
// patience.
TEST(LoadedTruck0, EachCargoTakesItsMassAndPullsAwayToSixty) {
  for (int variant : {kNoTrailer, 0, 1, 2, 3, 4}) {
    SCOPED_TRACE(variant);
    PrefabWorld world;
    Rig r = Truck0(world, variant);
    if (r.trailer) {
      const auto* hitch = r.v->gameObject().GetComponent<game::TrailerHitch>();
      EXPECT_FLOAT_EQ(r.trailer->mass, hitch->loaderMasses.at(static_cast<std::size_t>(variant)));
    }
    const double t = Accelerate(world, *r.v, 60.0f, 90.0);
    EXPECT_GE(r.v->speed, 60.0f);
    EXPECT_LT(t, 45.0);
    RecordProperty("seconds_to_60_trailer_" + std::to_string(variant), std::to_string(t));
  }
}


// Every wheel of the rig, the trailer's shown set included.
std::vector<engine::WheelCollider*> RigWheels(const Rig& r) {
  std::vector<engine::WheelCollider*> wheels;
  for (const auto& w : r.v->allWheelColliders) wheels.push_back(w.get());
  if (r.trailer)
    for (const auto& w : r.trailer->GetComponent<game::TrailerController>()->wheelColliders)
      if (w->gameObject().activeInHierarchy()) wheels.push_back(w.get());
  return wheels;
}

struct PullAway {
  glm::vec3 end{0.0f};
  float climbed = 0.0f;       // along the start's heading, m
  std::string offTheGround;  // the first wheel found off the road, and when
};

// From rest, W held for 12 s: how far the rig gets and whether any wheel ever leaves the road.
PullAway PullAwayFrom(int variant, bool slope) {
  PrefabWorld world;
  const haulway_fixture::Pose pose = haulway_fixture::OnSlope(-18.0f, true);
  Rig r = Truck0(world, variant, slope ? &pose : nullptr);
  const std::vector<engine::WheelCollider*> wheels = RigWheels(r);
  EXPECT_EQ(wheels.size(), 6u + (variant == 0 ? 6u : 4u));
  const glm::vec3 start = r.v->rigid->position();
  const glm::vec3 heading = r.v->rigid->rotation() * glm::vec3(0, 0, 1);
  PullAway out;
  double t = 0.0;
  EXPECT_TRUE(world.input->InjectKey("W", true));
  world.Run(12.0, [&] {
    t += kStep;
    for (const engine::WheelCollider* w : wheels)
      if (out.offTheGround.empty() && !w->isGrounded())
        out.offTheGround = w->gameObject().name() + " after " + std::to_string(t) + " s";
  });
  out.end = r.v->rigid->position();
  out.climbed = glm::dot(out.end - start, heading);
  EXPECT_TRUE(r.v->engineRunning);
  EXPECT_EQ(haulway_fixture::Broken(*r.v), "");
  return out;
}

class LoadedPullAway : public ::testing::TestWithParam<int> {};

// The kingpin's load sits on the tractor's rear springs; however heavy, every wheel keeps the
// road and the rig pulls away, the same way every time.
TEST_P(LoadedPullAway, EveryWheelKeepsTheRoadOnTheFlatAndUpASlope) {
  const int variant = GetParam();
  for (bool slope : {false, true}) {
    SCOPED_TRACE(slope ? "up a 10 % slope" : "on the flat");
    const PullAway first = PullAwayFrom(variant, slope);
    EXPECT_EQ(first.offTheGround, "");
    EXPECT_GT(first.climbed, slope ? 3.0f : 40.0f);
    const PullAway again = PullAwayFrom(variant, slope);
    EXPECT_EQ(again.end, first.end) << "the same drive ends in the same place";
  }
}

INSTANTIATE_TEST_SUITE_P(Truck0, LoadedPullAway, ::testing::ValuesIn(kVariants));

// The brake key is the reverse throttle from rest: the trailer's brakes stay off and the loaded
// rig backs away.
TEST(LoadedTruck0, ReversesWithTheTrailersBrakesOff) {
  PrefabWorld world;
  Rig r = Truck0(world, 1);
  const glm::vec3 start = r.v->rigid->position();
  const glm::vec3 heading = r.v->rigid->rotation() * glm::vec3(0, 0, 1);
  ASSERT_TRUE(world.input->InjectKey("S", true));
  float worstBrake = 0.0f;
  const auto* trailer = r.trailer->GetComponent<game::TrailerController>();
  world.Run(6.0, [&] {
    for (const auto& w : trailer->wheelColliders) worstBrake = std::max(worstBrake, w->brakeTorque);
  });
  EXPECT_TRUE(r.v->reversing);
  EXPECT_EQ(worstBrake, 0.0f);
  EXPECT_LT(glm::dot(r.v->rigid->position() - start, heading), -1.0f);
}


// The chase camera stands back and rises over the trailer while it is coupled, and comes back
// to the solo view, looking over the cab, when it is uncoupled.
TEST(LoadedTruck0, ChaseViewFollowsTheTrailerOnAndOff) {
  PrefabWorld world;
  world.Build({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}, {{"type", "FollowCamera"}}}}});
  Rig r = Truck0(world, kNoTrailer);
  const auto* view = r.v->gameObject().GetComponent<game::VehicleCameraDistance>();
  ASSERT_NE(view, nullptr);
  const auto* follow = game::FollowCamera::instance.get();
  ASSERT_NE(follow, nullptr);
  const auto expect = [&](float distance, float height, float offset) {
    EXPECT_EQ(follow->distance, distance);
    EXPECT_EQ(follow->height, height);
    EXPECT_EQ(follow->heightOffset, offset);
  };
  expect(view->distance, view->height, view->heightOffset);
  // Solo, the camera is above the cab's roof deflector even as it drops at rest, and behind the
  // tractor's tail.
  EXPECT_GT(view->height - 1.0f, 4.0f);
  EXPECT_GT(view->distance, 5.0f);
  auto* hitch = r.v->gameObject().GetComponent<game::TrailerHitch>();
  hitch->TrailerOn();
  world.Frames(1);
  expect(view->trailerDistance, view->trailerHeight, view->trailerHeightOffset);
  EXPECT_GT(view->trailerDistance, 16.0f) << "behind the trailer's back";
  hitch->TrailerOff();
  world.Frames(1);
  expect(view->distance, view->height, view->heightOffset);
}

}  // namespace
}  // namespace haulway_test
