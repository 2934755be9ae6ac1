// Truck 0 as a player drives it with the keys, with and without each trailer: hard braking to
// rest never stops the engine and holds the rig still, the stops are as short as a heavy
// truck's, and a rig with its trailer still pulls away in a time a job allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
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

// Truck 0 on the flat, driven by the keys, its engine running, with trailer `variant` coupled.
Rig Truck0(PrefabWorld& world, int variant) {
  engine::GameObject* o = world.Vehicle("truck0", {-800.0f, 0.1f, -1800.0f}, glm::quat(1, 0, 0, 0), "Player");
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

INSTANTIATE_TEST_SUITE_P(Truck0, HardStop, ::testing::ValuesIn(StopCases({kNoTrailer, 0, 1})), StopName);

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

}  // namespace
}  // namespace haulway_test
