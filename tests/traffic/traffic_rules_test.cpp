// The traffic driver's rules, as tables: the demands in and out of brake zones, the speed cap,
// the stuck timer, and the avoidance steer of obstacles met by the real rays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "tests/fixtures/vehicle/vehicle_world.h"
#include "vehicle/ai_traffic_car.h"
#include "vehicle/traffic_route.h"
#include "vehicle/traffic_rules.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_controller.h"

namespace {

using haulway_fixture::VehicleWorld;
namespace tr = game::traffic;

// Each row is checked through both demand functions. Inside a zone they work from the relative
// distance to the zone's speed: 75 in a zone of 50 gives (75 - 50) / 50 = 0.5 brake, and 25 gives
// (50 - 25) / 50 = 0.5 gas. Outside a zone the steer decides.
TEST(TrafficRules, ThrottleAndBrakeInAndOutOfABrakeZone) {
  struct Case {
    const char* what;
    float speed;
    bool inZone;
    float zoneSpeed, routeSteer, avoidSteer;
    bool changingGear;
    // Expected results, brake before throttle. The table rows are filled by position, so the order
    // of these fields matters.
    float brake, throttle;
  };
  // Two rows mark where gas and brake part ways: at 40 a half bend brakes half as hard as a sharp
  // one (0.125 against 0.25), yet the gas falls to 0.5 in both.
  const Case cases[] = {
      {"75 in a zone of 50 brakes half, no gas", 75, true, 50, 0, 0, false, 0.5f, 0.0f},
      {"at the zone's speed: neither", 50, true, 50, 0, 0, false, 0.0f, 0.0f},
      {"half the zone's speed: half gas", 25, true, 50, 0, 0, false, 0.0f, 0.5f},
      {"twice the zone's speed: full brake", 100, true, 50, 0, 0, false, 1.0f, 0.0f},
      {"slow outside: full gas whatever the steer", 5, false, 0, 1, 0.8f, false, 0.0f, 1.0f},
      {"straight at 40: full gas, no brake", 40, false, 0, 0, 0, false, 0.0f, 1.0f},
      {"sharp bend at 40: gas falls to 0.5, brake 0.25", 40, false, 0, 1, 0, false, 0.25f, 0.5f},
      {"half bend at 40", 40, false, 0, 0.5f, 0, false, 0.125f, 0.5f},
      {"avoiding at 40 takes gas", 40, false, 0, 0, 0.4f, false, 0.1f, 0.8f},
      {"below 25 a bend does not brake", 20, false, 0, 1, 0, false, 0.0f, 0.5f},
      {"no gas while shifting", 40, false, 0, 0, 0, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The brake takes the combined, clamped steer, while the throttle takes the route and
    // avoidance parts apart. An avoidance of 0.4 therefore brakes 0.1 and leaves 0.8 gas, where a
    // route steer of 0.5 leaves 0.5.
    const float steer = tr::SteerDemand(c.routeSteer, c.avoidSteer, false, false);
    EXPECT_NEAR(tr::BrakeDemand(c.speed, c.inZone, c.zoneSpeed, steer), c.brake, 1e-5f);
    EXPECT_NEAR(tr::ThrottleDemand(c.speed, c.inZone, c.zoneSpeed, c.routeSteer, c.avoidSteer, c.changingGear), c.throttle,
                1e-5f);
  }
}

TEST(TrafficRules, SteeringFollowsTheRouteUnlessAvoidanceTakesOverAndMirrorsInReverse) {
  struct Case {
    float route, avoid;
    bool reversing, ignore;
    float steer;
  };
  // The rows in turn: a plain sum, a sum of 1.4 clamped to 1, avoidance alone when the route is
  // ignored, the sum with its sign flipped in reverse, and -1.5 clamped to -1.
  const Case cases[] = {{0.4f, 0.3f, false, false, 0.7f}, {0.9f, 0.5f, false, false, 1.0f},
                        {0.9f, -0.6f, false, true, -0.6f}, {0.4f, 0.3f, true, false, -0.7f},
                        {-0.8f, -0.7f, false, false, -1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(tr::SteerDemand(c.route, c.avoid, c.reversing, c.ignore), c.steer, 1e-5f);
  // The route's steer is amplified before it is clamped: 0.5 comes out as 0.75, and -2 stops at
  // the full lock of -1.
  EXPECT_FLOAT_EQ(tr::RouteSteer(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(tr::RouteSteer(-2.0f), -1.0f);
}

TEST(TrafficRules, SpeedCapLeavesFullGasTo90PercentAndNoneAtTheCap) {
  // With a cap of 100 the factor falls in a straight line over the last tenth: 95 is halfway from
  // 90 to 100 and gives 0.5. Above the cap it stays at 0, so it can't turn the gas negative.
  const std::pair<float, float> cases[] = {{0, 1}, {80, 1}, {90, 1}, {95, 0.5f}, {100, 0}, {120, 0}};
  for (const auto& [speed, factor] : cases) EXPECT_NEAR(tr::SpeedCapFactor(speed, 100), factor, 1e-4f) << speed;
}

TEST(TrafficRules, StuckTimerReversesAtFourSecondsAndDrivesOnAtSixOrAtSpeed25) {
  tr::StuckTimer timer;
  bool reversing = false;
  const float dt = 0.125f;  // exact in binary: the thresholds fall on a step
  float firstReverse = -1.0f, forwardAgain = -1.0f;
  // 56 steps are 7 s. That covers the switch to reverse at step 32 and back at step 48, and ends
  // before another four seconds of standing could overwrite the recorded times.
  for (int i = 1; i <= 56; ++i) {
    const bool was = reversing;
    // The timer is handed the current direction and returns the next one, so the caller has to
    // feed the result back in.
    reversing = timer.Step(0.0f, 0.0f, dt, reversing);
    if (reversing && !was) firstReverse = static_cast<float>(i) * dt;
    if (!reversing && was) forwardAgain = static_cast<float>(i) * dt;
  }
  // Half a step of tolerance accepts just the one step that falls on the threshold.
  EXPECT_NEAR(firstReverse, 4.0f, dt * 0.5f);
  EXPECT_NEAR(forwardAgain, 6.0f, dt * 0.5f);

  // Backing out fast enough ends it early; moving forward never starts it.
  tr::StuckTimer fast{4.5f};
  // 4.5 s lies between the two thresholds, so time alone would keep the car reversing. The speed
  // of 25 is what ends it, and the timer goes back to zero with it.
  EXPECT_FALSE(fast.Step(25.0f, -8.0f, dt, true));
  EXPECT_FLOAT_EQ(fast.resetTime, 0.0f);
  tr::StuckTimer moving;
  // 100 steps are 12.5 s, more than three times the four seconds that would start reversing if the
  // time counted.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(moving.Step(10.0f, 3.0f, dt, false));
  EXPECT_FLOAT_EQ(moving.resetTime, 0.0f);
}

// A traffic car on the fixture's flat ground at the origin, facing +z, its route the children of
// /Route (none: no route at all).
struct TrafficWorld {
  VehicleWorld w;
  game::AITrafficCar* ai = nullptr;
  game::VehicleController* v = nullptr;

  // A null route builds no container, while an empty one builds a container without waypoints. The
  // two cases lead to different messages from the driver.
  explicit TrafficWorld(const std::vector<glm::vec3>* route, const char* prefab = "vehicles/car_sedan") {
    // Tests search the joined log for messages, so lines left by an earlier world must not be
    // counted.
    engine::Log::Clear();
    engine::GameObject* routeObject = nullptr;
    nlohmann::json car = {{"name", "Car"}, {"prefab", prefab}, {"position", {0, 0.3, 0}},
                          {"components", {{{"type", "VehicleController"}, {"canControl", true}}}}};
    if (route) {
      nlohmann::json points = nlohmann::json::array(), children = nlohmann::json::array();
      for (std::size_t i = 0; i < route->size(); ++i) {
        // The container lists its waypoints by name, so the same name goes into both the child
        // object and the list.
        const std::string name = "W" + std::to_string(i);
        children.push_back({{"name", name}, {"position", {(*route)[i].x, (*route)[i].y, (*route)[i].z}}});
        points.push_back(name);
      }
      // The route is built before the car because the callback below needs the finished container.
      routeObject = w.Build({{"name", "Route"},
               {"children", children},
               {"components", {{{"type", "WaypointsContainer"}, {"waypoints", points}}}}});
    }
    car["components"].push_back({{"type", "AITrafficCar"}});
    // The route is handed over through Build's callback, so the driver has it before the first
    // frame runs.
    engine::GameObject* o = w.Build(car, [&](engine::GameObject& c) {
      if (routeObject)
        c.GetComponent<game::AITrafficCar>()->MywaypointsContainer = routeObject->GetComponent<game::WaypointsContainer>();
    });
    ai = o->GetComponent<game::AITrafficCar>();
    v = o->GetComponent<game::VehicleController>();
  }
  // A pole of `width` standing at (x, z).
  void Pole(float x, float z, float width = 0.2f) {
    // The centre at 1 m and the height of 2 m put the pole's foot on the ground at y = 0.
    w.Build({{"name", "Pole"},
             {"position", {x, 1.0, z}},
             {"components", {{{"type", "BoxCollider"}, {"size", {width, 2.0, width}}}}}});
  }
};

TEST(AITrafficCar, TakesOverTheVehicleAtCreation) {
  const std::vector<glm::vec3> route{{0, 0, 100}};
  TrafficWorld t(&route);
  ASSERT_NE(t.ai, nullptr);
  EXPECT_TRUE(t.v->AIController);
  EXPECT_FALSE(t.v->settings.canEngineStall);
  EXPECT_TRUE(t.v->settings.autoReverse);
  // The settings above are checked straight after creation; the navigator and the references are
  // checked once frames have run.
  t.w.Frames(2);
  ASSERT_TRUE(t.ai->navigatorObject);
  EXPECT_EQ(t.ai->navigatorObject->name(), "Navigator");
  EXPECT_EQ(t.ai->navigator->avoidancePriority, 99);
  EXPECT_EQ(t.ai->carController.get(), t.v);
  EXPECT_EQ(t.ai->waypointsContainer.get(), t.ai->MywaypointsContainer.get());
}

// The traffic's trucks: the traffic driver takes them along a route as it does the cars, and
// nothing in them is taken for the player's rig (stations know it by its tag, the traffic by
// its layer) or couples a trailer.
TEST(AITrafficCar, TrafficTrucksDriveTheirRouteAndCarryNoneOfThePlayersParts) {
  const std::vector<glm::vec3> route{{0, 0, 40}, {0, 0, 80}, {0, 0, 120}, {0, 0, 160}, {0, 0, 200}};
  for (const char* prefab : {"vehicles/traffic_truck0", "vehicles/traffic_truck1", "vehicles/traffic_truck2"}) {
    SCOPED_TRACE(prefab);
    TrafficWorld t(&route, prefab);
    ASSERT_NE(t.ai, nullptr);
    const int vehicleLayer = t.w.rt.layers().NameToLayer("Vehicle");
    // Without this check a layer name that isn't found would make the comparison below pass for
    // objects on real layers.
    ASSERT_GE(vehicleLayer, 0);
    t.v->gameObject().ForEachInSubtree([&](engine::GameObject& o) {
      EXPECT_NE(o.tag(), "mainTruck") << o.Path();
      EXPECT_NE(o.layer(), vehicleLayer) << o.Path();
    });
    EXPECT_EQ(t.v->gameObject().GetComponentInChildren<game::TrailerHitch>(true), nullptr);
    t.w.Run(20.0);
    EXPECT_GE(t.ai->totalWaypointPassed, 2);
    EXPECT_GT(t.v->speed, 10.0f);
    // An up vector above 0.9 means a lean of less than about 26 degrees, so the truck is still on
    // its wheels.
    EXPECT_GT(t.v->transform().up().y, 0.9f);
  }
}

TEST(AITrafficCar, PassingTheLastWaypointWrapsToTheFirstAndCountsALap) {
  // All three within the pass radius: one is reached a frame.
  const std::vector<glm::vec3> route{{0, 0, 10}, {5, 0, 20}, {-5, 0, 15}};
  TrafficWorld t(&route);
  // Set before the first frame, so that the driver starts from waypoint 1 and not from the first.
  t.ai->StartWaypoint = 1;
  t.w.Frames(1);
  // The first row is the state after the frame above: waypoint 1 is passed and 2 is next. Passing
  // 2 wraps to 0 and counts the lap; the passed count runs on across laps.
  const int wraps[][3] = {{2, 0, 1}, {0, 1, 2}, {1, 1, 3}, {2, 1, 4}};  // current, lap, passed
  int frame = 0;
  for (const auto& expected : wraps) {
    SCOPED_TRACE(frame++);
    // The trace line has already raised the counter, so the first row checks the frame that ran
    // above and the later rows make one navigation step apiece.
    if (frame > 1) t.ai->Navigation();
    EXPECT_EQ(t.ai->currentWaypoint, expected[0]);
    EXPECT_EQ(t.ai->lap, expected[1]);
    EXPECT_EQ(t.ai->totalWaypointPassed, expected[2]);
  }
}

TEST(AITrafficCar, AMissingOrEmptyRouteIsReportedEveryFrameAndTheRestStillRuns) {
  const std::vector<glm::vec3> none;
  struct Case {
    const std::vector<glm::vec3>* route;
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "Waypoints Container Couldn't Found!"},
                        Case{&none, "Waypoints Container Doesn't Have Any Waypoints!"}}) {
    SCOPED_TRACE(c.message);
    TrafficWorld t(c.route);
    // The pole spans x from 0.5 to 1.5 with its near face at z = 8.5. A ray at 7 degrees is about
    // 1.04 m to the side there, so it hits.
    t.Pole(1.0f, 9.0f, 1.0f);
    t.w.Frames(5);
    const std::string log = engine::Log::Joined();
    std::size_t n = 0;
    // Counts the message's occurrences by searching on from one character past the last find. Five
    // frames must give at least four, which leaves room for one frame without a report.
    for (std::size_t at = log.find(c.message); at != std::string::npos; at = log.find(c.message, at + 1)) ++n;
    EXPECT_GE(n, 4u);
    EXPECT_TRUE(t.ai->raycasting) << "the rays run without a route";
  }
}

TEST(AITrafficCar, RaysPushAwayFromObstaclesTheNearerTheHarderAndCancelWhenEven) {
  // Poles at about half the 20 m tight rays (±7°) and the 3 m side rays (±90°), their near faces
  // a little beyond, so that one ray alone stays under the 0.5 that overrides the route.
  const float s7 = 10.6f * std::sin(glm::radians(7.0f)), c7 = 10.6f * std::cos(glm::radians(7.0f));
  struct Case {
    const char* what;
    std::vector<glm::vec2> poles;
    bool hit, ignore;
    float steer;
  };
  // A positive steer turns right, so an obstacle on the right gives a negative one. The values fit
  // a push of one minus distance over ray length: a face 1.6 m along the 3 m side ray gives about
  // 0.47, and with the tight ray's 0.47 the sum of 0.94 passes 0.5 and overrides the route.
  const Case cases[] = {
      {"clear road", {}, false, false, 0.0f},
      {"right tight ray at half length", {{s7, c7}}, true, false, -0.5f},
      {"left tight ray at half length", {{-s7, c7}}, true, false, 0.5f},
      {"both tight rays: cancel", {{s7, c7}, {-s7, c7}}, true, false, 0.0f},
      {"close on the left side ray", {{-1.7f, 0.0f}}, true, false, 0.5f},
      {"left side and left tight: route ignored", {{-1.7f, 0.0f}, {-s7, c7}}, true, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<glm::vec3> route{{0, 0, 100}};
    TrafficWorld t(&route);
    for (const glm::vec2& p : c.poles) t.Pole(p.x, p.y);
    t.w.Frames(1);
    // Physics must see the current transforms before the rays are cast by hand, or they would be
    // tested against old positions.
    engine::Physics::SyncTransforms(t.w.rt);
    t.ai->ObstacleRays();
    EXPECT_EQ(t.ai->raycasting, c.hit);
    EXPECT_EQ(t.ai->ignoreWaypointNow, c.ignore);
    // The tolerance takes in the poles' near faces, which lie slightly past half the ray.
    EXPECT_NEAR(t.ai->newInputSteer, c.steer, 0.07f);
  }
}

TEST(AITrafficCar, BrakeZonesSetAndClearTheTargetAndInputsReachTheVehicle) {
  const std::vector<glm::vec3> route{{0, 0, 100}};
  TrafficWorld t(&route);
  engine::GameObject* zone = t.w.Build({{"name", "Zone"},
                                        {"components",
                                         {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 4, 20}}},
                                          {{"type", "BrakeZone"}, {"targetSpeed", 30}}}}});
  t.w.Frames(1);
  auto* box = zone->GetComponent<engine::Collider>();
  // The events are called by hand with the zone's collider, and the driver finds the target speed
  // of 30 through it.
  t.ai->OnTriggerEnter(*box);
  EXPECT_TRUE(t.ai->inBrakeZone);
  EXPECT_FLOAT_EQ(t.ai->maximumSpeedInBrakeZone, 30.0f);
  t.ai->OnTriggerExit(*box);
  EXPECT_FALSE(t.ai->inBrakeZone);
  EXPECT_FLOAT_EQ(t.ai->maximumSpeedInBrakeZone, 0.0f);

  // Forward: gas capped, brake as asked; reversing: no gas, the throttle on the brake pedal.
  t.ai->smoothedSteer = false;
  // At 95 with a cap of 100 the cap factor is 0.5, so a motor input of 0.8 reaches the vehicle as
  // 0.4 gas.
  t.ai->limitSpeed = true;
  t.ai->maximumSpeed = 100.0f;
  t.ai->motorInput = 0.8f;
  t.ai->brakeInput = 0.2f;
  t.ai->steerInput = -0.4f;
  t.v->speed = 95.0f;
  t.v->reversing = false;
  t.ai->ApplyInputs(0.02f);
  EXPECT_NEAR(t.v->gasInput, 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(t.v->brakeInput, 0.2f);
  EXPECT_FLOAT_EQ(t.v->steerInput, -0.4f);
  t.v->reversing = true;
  // The pedal gets the full 0.8: the speed cap does not scale it, and the brake input of 0.2 is
  // not added.
  t.ai->ApplyInputs(0.02f);
  EXPECT_FLOAT_EQ(t.v->gasInput, 0.0f);
  EXPECT_FLOAT_EQ(t.v->brakeInput, 0.8f);
}

TEST(AITrafficCar, ACarWedgedBetweenWallsBacksOutAfterFourSecondsForTwo) {
  const std::vector<glm::vec3> route{{0, 0, 300}};
  TrafficWorld t(&route);
  // Walls across the road just ahead of the bonnet and behind the boot: it can go nowhere.
  for (const double z : {4.0, -3.6})
    t.w.Build({{"name", "Wall"}, {"position", {0.0, 1.5, z}}, {"components", {{{"type", "BoxCollider"}, {"size", {20, 3, 1}}}}}});
  // Minus one means not seen yet, so that the callback keeps just the first change in each
  // direction.
  double reversedAt = -1, forwardAt = -1;
  // Nine seconds leave room for the four of waiting, the time to reach the wall and the two of
  // reversing.
  t.w.Run(9.0, [&] {
    if (t.v->reversing && reversedAt < 0) reversedAt = t.w.Now();
    if (!t.v->reversing && reversedAt >= 0 && forwardAt < 0) forwardAt = t.w.Now();
  });
  ASSERT_GE(reversedAt, 0.0) << engine::Log::Joined();
  EXPECT_NEAR(reversedAt, 4.0, 0.6);  // counting starts once the car stands at the wall
  ASSERT_GE(forwardAt, 0.0);
  // The wall behind leaves too little room to reach the speed that ends reversing early, so the
  // full two seconds run.
  EXPECT_NEAR(forwardAt - reversedAt, 2.0, 0.1);
}

}  // namespace
