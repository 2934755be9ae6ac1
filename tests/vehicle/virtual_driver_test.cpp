// The scenarios' virtual driver: it drives the 10 t truck through the pad's controls around a
// square with town corners, stays on the route line, holds its speed on the straight, stops at
// the last point and lets go; stop-driving lets go at once; and the drive command's refusals,
// through the real binary.
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/temp_content.h"
#include "engine/core/game_object.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_test_support.h"
#include "vehicle/virtual_driver.h"

namespace haulway_test {
namespace {

using game::VehicleController;
using game::VirtualDriver;

constexpr double kFrame = 1.0 / 60.0;

// A route drawn by turtle steps in the ground plane: heading 0 is +z, right turns toward +x.
class RouteDrawing {
 public:
  RouteDrawing(glm::vec2 start, float heading) : p_(start), h_(heading) { points_.push_back(p_); }
  RouteDrawing& Straight(float length, float step = 25.0f) {
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    const glm::vec2 end = p_ + Forward() * length;
    const glm::vec2 from = p_;
    for (int i = 1; i <= n; ++i) points_.push_back(from + (end - from) * (static_cast<float>(i) / n));
    p_ = end;
    return *this;
  }
  // A turn of `degrees` (to the right when positive) on a circle of `radius`, a point every 10°.
  RouteDrawing& Turn(float radius, float degrees) {
    const float side = degrees > 0.0f ? 1.0f : -1.0f;
    const glm::vec2 centre = p_ + RightOf(h_) * radius * side;
    const int n = std::max(1, static_cast<int>(std::lround(std::abs(degrees) / 10.0f)));
    const float h0 = h_;
    for (int i = 1; i <= n; ++i) {
      h_ = h0 + glm::radians(degrees) * (static_cast<float>(i) / n);
      points_.push_back(centre - RightOf(h_) * radius * side);
    }
    p_ = points_.back();
    return *this;
  }
  RouteDrawing& Right(float radius) { return Turn(radius, 90.0f); }
  RouteDrawing& Left(float radius) { return Turn(radius, -90.0f); }
  const std::vector<glm::vec2>& points() const { return points_; }

  // The route object, its points as children.
  engine::GameObject* Build(VehicleWorld& w) const {
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t i = 0; i < points_.size(); ++i)
      children.push_back({{"name", "P" + std::to_string(i)}, {"position", {points_[i].x, 0, points_[i].y}}});
    return w.Build({{"name", "Route"}, {"children", children}});
  }

  // Metres from p to the polyline.
  float Distance(glm::vec2 p) const { return std::abs(Side(p)); }
  // The same, positive right of the route's direction.
  float Side(glm::vec2 p) const {
    float best = std::numeric_limits<float>::max(), side = 0.0f;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
      const glm::vec2 a = points_[i], ab = points_[i + 1] - a;
      const float f = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      const float d = glm::length(p - (a + ab * f));
      if (d < best) {
        best = d;
        side = (ab.y * (p - a).x - ab.x * (p - a).y) >= 0.0f ? d : -d;
      }
    }
    return side;
  }

 private:
  glm::vec2 Forward() const { return {std::sin(h_), std::cos(h_)}; }
  static glm::vec2 RightOf(float h) { return {std::cos(h), -std::sin(h)}; }
  glm::vec2 p_;
  float h_;
  std::vector<glm::vec2> points_;
};

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// A keyboard-and-pad truck at rest at `at`, facing +z, its engine running.
VehicleController* PadTruck(VehicleWorld& w, glm::vec2 at) {
  VehicleController* v = w.Truck({at.x, 0.0f, at.y}, {}, [](VehicleController& t) { t.mobileController = false; });
  w.Run(2.5, {}, kFrame);
  EXPECT_TRUE(v->engineRunning);
  return v;
}

TEST(VirtualDriver, DrivesASquareWithTownCornersOnTheLineHoldsItsSpeedAndStopsAtTheEnd) {
  VehicleWorld w;
  const glm::vec2 start(-400.0f, -300.0f);
  RouteDrawing drawing(start, 0.0f);
  drawing.Straight(550).Right(20).Straight(120).Right(20).Straight(200).Right(20).Straight(120).Right(20).Straight(60);
  engine::GameObject* route = drawing.Build(w);
  VehicleController* v = PadTruck(w, start);

  std::string why;
  VirtualDriver* driver = VirtualDriver::Drive(w.rt, *route, 60.0f, &why);
  ASSERT_NE(driver, nullptr) << why;

  float worst = 0.0f, straightLow = 1e9f, straightHigh = 0.0f, top = 0.0f;
  double t = 0.0;
  while (!driver->arrived && t < 150.0) {
    w.rt.Step(kFrame);
    t += kFrame;
    ASSERT_EQ(haulway_fixture::Broken(*v), "");
    const glm::vec2 p = Flat(v->transform().position());
    worst = std::max(worst, drawing.Distance(p));
    top = std::max(top, v->speed);
    // The first straight, once up to speed and before slowing for the corner.
    if (driver->progress > 300.0f && driver->progress < 380.0f) {
      straightLow = std::min(straightLow, v->speed);
      straightHigh = std::max(straightHigh, v->speed);
    }
  }
  EXPECT_TRUE(driver->arrived) << "after " << t << " s, " << driver->progress << " of " << driver->length << " m";
  EXPECT_LT(worst, 1.5f);
  EXPECT_GT(straightLow, 55.0f);
  EXPECT_LT(straightHigh, 63.0f);
  EXPECT_LT(top, 63.0f);
  // At rest at the last point, every control let go.
  EXPECT_LT(glm::length(Flat(v->transform().position()) - drawing.points().back()), 2.0f);
  EXPECT_LT(glm::length(v->rigid->velocity()), 0.1f);
  w.Run(0.5, {}, kFrame);
  EXPECT_EQ(w.input->padCount(), 0);
  EXPECT_NEAR(v->gasInput, 0.0f, 1e-3f);
  EXPECT_NEAR(v->brakeInput, 0.0f, 1e-3f);
  EXPECT_EQ(v->handbrakeInput, 0.0f);
  w.Run(3.0, {}, kFrame);
  EXPECT_LT(glm::length(v->rigid->velocity()), 0.1f) << "it stays put";
}

TEST(VirtualDriver, TheGamesTruckWithItsTrailerTakesTownCornersBothWaysInItsLane) {
  VehicleWorld w;
  const glm::vec2 start(-600.0f, 300.0f);
  RouteDrawing drawing(start, 0.0f);
  drawing.Straight(120).Right(15).Straight(60).Left(15).Straight(60).Left(15).Straight(80).Turn(300, 30).Straight(60);
  engine::GameObject* route = drawing.Build(w);
  engine::GameObject* truck = w.Build(
      {{"name", "Truck0"}, {"prefab", "vehicles/truck0"}, {"tag", "Player"}, {"position", {start.x, 0.2, start.y}}});
  auto* v = truck->GetComponent<VehicleController>();
  ASSERT_NE(v, nullptr);
  v->mobileController = false;
  engine::Transform* trailer = truck->transform().Find("Trailer");
  ASSERT_NE(trailer, nullptr);
  w.Run(0.5, {}, kFrame);
  // Coupled, as on a job.
  auto* hitch = truck->GetComponent<game::TrailerHitch>();
  ASSERT_NE(hitch, nullptr);
  hitch->TrailerOn();
  w.Run(2.5, {}, kFrame);
  ASSERT_TRUE(v->engineRunning);
  ASSERT_TRUE(trailer->gameObject().activeInHierarchy());
  VirtualDriver* driver = VirtualDriver::Drive(w.rt, *route, 60.0f, nullptr);
  ASSERT_NE(driver, nullptr);
  // Sideways from the route, + right (toward the kerb), − left (toward the middle of the road).
  float tractorLeft = 0.0f, tractorRight = 0.0f, trailerLeft = 0.0f, trailerRight = 0.0f;
  double t = 0.0;
  while (!driver->arrived && t < 120.0) {
    w.rt.Step(kFrame);
    t += kFrame;
    ASSERT_EQ(haulway_fixture::Broken(*v), "");
    const float side = drawing.Side(Flat(v->transform().position()));
    tractorLeft = std::min(tractorLeft, side);
    tractorRight = std::max(tractorRight, side);
    // The middle of the trailer's axles; it starts behind the route's first point.
    const float tail = drawing.Side(Flat(trailer->TransformPoint({0.0f, 0.0f, -9.9f})));
    if (driver->progress > 20.0f) {
      trailerLeft = std::min(trailerLeft, tail);
      trailerRight = std::max(trailerRight, tail);
    }
  }
  EXPECT_TRUE(driver->arrived) << "after " << t << " s, " << driver->progress << " of " << driver->length << " m";
  // The tractor keeps to its lane but for the swing toward the middle in right-hand bends; the
  // trailer's cut stays off the kerb, and in left-hand bends on the road.
  EXPECT_GT(tractorLeft, -2.4f);
  EXPECT_LT(tractorRight, 1.0f);
  EXPECT_LT(trailerRight, 1.75f);
  EXPECT_GT(trailerLeft, -3.5f);
  EXPECT_LT(glm::length(Flat(v->transform().position()) - drawing.points().back()), 2.0f);
}

TEST(VirtualDriver, StopDrivingLetsGoOfEveryControlAtOnce) {
  VehicleWorld w;
  RouteDrawing drawing({0.0f, -300.0f}, glm::radians(-90.0f));
  drawing.Straight(400);
  engine::GameObject* route = drawing.Build(w);
  VehicleController* v = PadTruck(w, {0.0f, -300.0f});
  VirtualDriver* driver = VirtualDriver::Drive(w.rt, *route, 40.0f, nullptr);
  ASSERT_NE(driver, nullptr);
  w.Run(6.0, {}, kFrame);
  EXPECT_GT(v->speed, 10.0f) << "it turned round and drove off";
  EXPECT_GT(driver->progress, 5.0f);
  EXPECT_EQ(VirtualDriver::StopAll(w.rt), 1);
  // The next frame the pad is gone; the inputs then ease to rest as after a player lets go.
  w.rt.Step(kFrame);
  EXPECT_EQ(w.input->padCount(), 0);
  EXPECT_EQ(w.input->GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(w.input->GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(v->GetComponent<VirtualDriver>(), nullptr);
  w.Run(0.3, {}, kFrame);
  EXPECT_NEAR(v->gasInput, 0.0f, 1e-3f);
  EXPECT_NEAR(v->brakeInput, 0.0f, 1e-3f);
  EXPECT_NEAR(v->steerInput, 0.0f, 1e-2f);
  EXPECT_EQ(VirtualDriver::StopAll(w.rt), 0);
}

// The game may hold the vehicle (a coupling, a station's board): held mid-route the driver waits
// and drives on when let go; held in the last crawl to the end, the drive is over.
TEST(VirtualDriver, AHoldMidRouteIsWaitedOutAndAHoldAtTheEndIsTheArrival) {
  VehicleWorld w;
  RouteDrawing drawing({0.0f, -300.0f}, 0.0f);
  drawing.Straight(120);
  engine::GameObject* route = drawing.Build(w);
  VehicleController* v = PadTruck(w, {0.0f, -300.0f});
  VirtualDriver* driver = VirtualDriver::Drive(w.rt, *route, 40.0f, nullptr);
  ASSERT_NE(driver, nullptr);
  w.Run(6.0, {}, kFrame);
  const float before = driver->progress;
  ASSERT_GT(before, 10.0f);
  v->rigid->isKinematic = true;
  w.Run(2.0, {}, kFrame);
  EXPECT_FALSE(driver->arrived);
  EXPECT_NEAR(driver->progress, before, 0.5f);
  v->rigid->isKinematic = false;
  double t = 0.0;
  // Caught a few metres before the end, where a stop zone catches the truck's last crawl.
  while (!driver->arrived && t < 60.0 && driver->length - driver->progress > 6.0f) {
    w.rt.Step(kFrame);
    t += kFrame;
  }
  EXPECT_GT(driver->progress, before + 50.0f) << "it drove on after the hold";
  ASSERT_FALSE(driver->arrived);
  v->rigid->isKinematic = true;
  w.Run(0.2, {}, kFrame);
  EXPECT_TRUE(driver->arrived);
  EXPECT_EQ(w.input->padCount(), 0) << "it let go";
}

TEST(VirtualDriver, ARouteWithoutPointsOrNoPlayerVehicleIsRefused) {
  VehicleWorld w;
  engine::GameObject* empty = w.Build({{"name", "Empty"}});
  engine::GameObject* route = RouteDrawing({0.0f, 0.0f}, 0.0f).Straight(50).Build(w);
  std::string why;
  EXPECT_EQ(VirtualDriver::Drive(w.rt, *route, 60.0f, &why), nullptr);
  EXPECT_NE(why.find("no active vehicle tagged \"Player\""), std::string::npos) << why;
  VehicleController* v = PadTruck(w, {0.0f, 0.0f});
  EXPECT_EQ(VirtualDriver::Drive(w.rt, *empty, 60.0f, &why), nullptr);
  EXPECT_NE(why.find("has no points"), std::string::npos) << why;
  EXPECT_EQ(VirtualDriver::Drive(w.rt, *route, 0.0f, &why), nullptr);
  EXPECT_NE(why.find("above 0"), std::string::npos) << why;
  // A second drive replaces the first.
  ASSERT_NE(VirtualDriver::Drive(w.rt, *route, 60.0f, &why), nullptr);
  ASSERT_NE(VirtualDriver::Drive(w.rt, *route, 30.0f, &why), nullptr);
  w.Run(0.1, {}, kFrame);
  EXPECT_EQ(w.input->padCount(), 1);
  EXPECT_EQ(v->GetComponent<VirtualDriver>()->maxSpeed, 30.0f);
}

// The driver joins a route from where the truck stands: beside it mid-way it takes the nearest
// stretch ahead and drives on from there; too far off, or facing against every stretch, it is
// refused with the reason.
TEST(VirtualDriver, JoinsARouteFromBesideItMidWayOrSaysWhyItCannot) {
  struct Case {
    const char* name;
    glm::vec2 at;
    float heading;        // degrees, 0 along the route (+z)
    float startProgress;  // metres along the route it starts from; < 0: refused
    const char* why;
  };
  const Case cases[] = {
      {"on the route's start", {0.0f, 0.0f}, 0.0f, 0.0f, ""},
      {"a lane over, half way", {4.0f, 150.0f}, 0.0f, 150.0f, ""},
      {"beside the road, turned a little", {-10.0f, 200.0f}, 20.0f, 200.0f, ""},
      {"a block away", {40.0f, 150.0f}, 0.0f, -1.0f, "40 m from its nearest stretch"},
      {"on it, facing the other way", {0.0f, 150.0f}, 180.0f, -1.0f, "no stretch runs its way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    engine::GameObject* route = RouteDrawing({0.0f, 0.0f}, 0.0f).Straight(400).Build(w);
    VehicleController* v = w.Truck({c.at.x, 0.0f, c.at.y}, engine::Euler(0.0f, c.heading, 0.0f),
                                   [](VehicleController& t) { t.mobileController = false; });
    w.Run(2.5, {}, kFrame);
    ASSERT_TRUE(v->engineRunning);
    std::string why;
    VirtualDriver* driver = VirtualDriver::Drive(w.rt, *route, 40.0f, &why);
    if (c.startProgress < 0.0f) {
      EXPECT_EQ(driver, nullptr);
      EXPECT_NE(why.find("cannot join the route"), std::string::npos) << why;
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    ASSERT_NE(driver, nullptr) << why;
    w.Run(0.1, {}, kFrame);
    // Progress is the rear axle's, a little behind the truck's origin.
    EXPECT_NEAR(driver->progress, c.startProgress - 2.0f, 3.0f);
    w.Run(12.0, {}, kFrame);
    EXPECT_GT(driver->progress, c.startProgress + 40.0f);
    EXPECT_LT(driver->offRoute, 1.0f) << "on the line";
  }
}

// ---- the commands in the real binary ----

struct BinaryRun {
  int code = -1;
  std::string output;
};

BinaryRun Haulway(const std::string& args) {
  const std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + HAULWAY_BIN + "' " + args + " 2>&1";
  BinaryRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(DriveCommand, MalformedOrMissingRoutesAndAMissingPlayerVehicleExitTwo) {
  // The engine's fixture scene: /Turntable has a child, /Turntable/Arm none, and the object
  // tagged "Player" is no vehicle.
  const struct {
    const char* script;
    const char* mention;
  } cases[] = {
      {"scene main\ndrive /Nowhere\n", "no object at \"/Nowhere\""},
      {"scene main\ndrive /Turntable/Arm\n", "the route \"/Turntable/Arm\" has no points"},
      {"scene main\ndrive /Turntable 40\n", "no active vehicle tagged \"Player\""},
      {"scene main\ndrive /Turntable fast\n", "SPEED must be a number above 0"},
      {"scene main\ndrive\n", "usage: drive ROUTE [SPEED]"},
      {"scene main\nstop-driving now\n", "usage: stop-driving"},
  };
  TempContent tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    tmp.Write("run.scn", c.script);
    const BinaryRun r =
        Haulway("--headless --seed 1 --content '" + std::string(HAULWAY_TEST_DIR) + "/fixtures/content' --data-dir '" +
                (tmp.Path() / "data").string() + "' --scenario '" + (tmp.Path() / "run.scn").string() + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
  }
}

TEST(DriveCommand, InTheDrivingSceneARouteThatIsNotThereExitsTwo) {
  TempContent tmp;
  tmp.Write("run.scn", "scene PlayOne\ndrive /World/CityRoutes/Atlantis-Vienna 50\necho not reached\n");
  const BinaryRun r = Haulway("--headless --seed 1 --data-dir '" + (tmp.Path() / "data").string() + "' --scenario '" +
                              (tmp.Path() / "run.scn").string() + "'");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("run.scn:2"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Atlantis-Vienna"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("not reached"), std::string::npos) << r.output;
}

TEST(DriveCommand, StopDrivingWithoutADriverIsFine) {
  TempContent tmp;
  tmp.Write("run.scn", "scene main\nstop-driving\necho stopped\n");
  const BinaryRun r =
      Haulway("--headless --seed 1 --content '" + std::string(HAULWAY_TEST_DIR) + "/fixtures/content' --data-dir '" +
              (tmp.Path() / "data").string() + "' --scenario '" + (tmp.Path() / "run.scn").string() + "'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("stopped"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace haulway_test
