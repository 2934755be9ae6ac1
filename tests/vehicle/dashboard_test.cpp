// The dashboard: needle angles across their ranges, the gear shown (reverse from the wheel's
// turning), the labels at their refresh, and the screen's needles and the cab's turned alike.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "vehicle/dashboard.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::DashboardDisplay;
using game::DashboardInputs;
using game::VehicleController;

// Checks the dashboard at two levels. Conversions from revolutions, speed and gear to needle
// angles and label text are tried on tables of values, while DashWorld builds a canvas and a truck
// to follow the live path: the vehicle writes its values into the inputs and turns the needles on
// screen and in the cab, and the display turns the same inputs into text on its own timer. Nothing
// here hands the inputs to the vehicle, so it has to find them itself.
TEST(Dashboard, NeedleAnglesFollowEngineAndRoadSpeedAcrossTheirRanges) {
  VehicleWorld w;
  // The expected angles are worked out from these three numbers, so changing one of them
  // invalidates the table below.
  VehicleController& v = *w.Truck({}, {}, [](VehicleController& t) {
    t.settings.minEngineRPM = 1000.0f;
    t.settings.maxEngineRPM = 8000.0f;
    t.settings.maxspeed = 220.0f;
  });
  const struct {
    float rpm, kmh;
    // The revolutions dial starts at 20 and adds 140 degrees per 9000 rpm counted from 1000 / 1.5,
    // so 4500 rpm gives 20 + 140 × 3833.3 / 9000 ≈ 79.6. The speed dial starts at -25 and sweeps
    // 180 degrees up to maxspeed: 55 of 220 is a quarter, so -25 + 45 = 20.
    float rpmAngle, kmhAngle;
  } cases[] = {
      {0.0f, 0.0f, 20.0f, -25.0f},                 // below the offset: clamped to the dial's start
      {1000.0f, 55.0f, 20.0f + 140.0f * (1000.0f - 1000.0f / 1.5f) / 9000.0f, 20.0f},  // idle, a quarter
      {4500.0f, 110.0f, 20.0f + 140.0f * (4500.0f - 1000.0f / 1.5f) / 9000.0f, 65.0f},
      {8000.0f, 220.0f, 20.0f + 140.0f * (8000.0f - 1000.0f / 1.5f) / 9000.0f, 155.0f},
      {20000.0f, 400.0f, 160.0f, 155.0f},          // past the ends: the stops
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rpm) + " rpm, " + std::to_string(c.kmh));
    EXPECT_NEAR(v.RPMNeedleAngle(c.rpm), c.rpmAngle, 1e-3f);
    EXPECT_NEAR(v.KMHNeedleAngle(c.kmh), c.kmhAngle, 1e-3f);
  }
  // The offset is two thirds of idle, which leaves 333.3 rpm to show: 140 × 333.3 / 9000 ≈ 5.2, a
  // needle at about 25.2.
  EXPECT_GT(v.RPMNeedleAngle(1000.0f), 20.0f) << "idle sits just above the start";
  EXPECT_LT(v.RPMNeedleAngle(1000.0f), 26.0f);
}

// Gears count from 0 inside the vehicle, so the text is the number plus one; -1 is the value
// DashboardGear yields for reverse.
TEST(Dashboard, GearLabelsShowOneBasedGearsAndRForReverse) {
  const struct {
    float gear;
    const char* text;
  } cases[] = {{-1.0f, "R"}, {0.0f, "1"}, {1.0f, "2"}, {5.0f, "6"}};
  for (const auto& c : cases) EXPECT_EQ(DashboardDisplay::GearText(c.gear), c.text) << c.gear;
}

// A dashboard canvas as the driving screen has it: needles, labels, inputs and display.
struct DashWorld {
  VehicleWorld w;
  DashboardInputs* inputs = nullptr;
  DashboardDisplay* display = nullptr;
  engine::GameObject *rpmNeedle = nullptr, *kmhNeedle = nullptr, *cabRpm = nullptr, *cabKmh = nullptr;
  engine::Text *rpmLabel = nullptr, *kmhLabel = nullptr, *gearLabel = nullptr;
  VehicleController* v = nullptr;

  DashWorld() {
    engine::GameObject* canvas = w.scene->CreateObject("Dash");
    inputs = canvas->AddComponent<DashboardInputs>();
    const auto needle = [&](const char* name) {
      engine::GameObject* o = w.scene->CreateObject(name, canvas);
      o->AddComponent<engine::RectTransform>();
      return o;
    };
    // Labels are made through needle as well, because it supplies the RectTransform beside the
    // Text.
    const auto label = [&](const char* name) { return needle(name)->AddComponent<engine::Text>(); };
    rpmNeedle = needle("RPMNeedle");
    kmhNeedle = needle("KMHNeedle");
    inputs->RPMNeedle = engine::Ref<engine::GameObject>(rpmNeedle);
    inputs->KMHNeedle = engine::Ref<engine::GameObject>(kmhNeedle);
    display = canvas->AddComponent<DashboardDisplay>();
    // The inner assignment keeps a raw pointer for the tests while the display gets its reference
    // to the same label.
    display->RPMLabel = engine::Ref<engine::Text>(rpmLabel = label("RPM"));
    display->KMHLabel = engine::Ref<engine::Text>(kmhLabel = label("KMH"));
    display->GearLabel = engine::Ref<engine::Text>(gearLabel = label("Gear"));
    v = w.Truck({}, {}, [&](VehicleController& t) {
      t.dashBoard = true;
      cabRpm = w.scene->CreateObject("CabRPM", &t.gameObject());
      cabKmh = w.scene->CreateObject("CabKMH", &t.gameObject());
      cabRpm->transform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});  // tilted into the cab's panel
      t.cabRPMNeedle = engine::Ref<engine::GameObject>(cabRpm);
      t.cabKMHNeedle = engine::Ref<engine::GameObject>(cabKmh);
    });
  }
};

// Folds a turn above 180 into a negative one, so 340 becomes -20. Needles turn by minus their dial
// angle, and without the fold a speed angle of 20 would compare 340 with -20.
float ZTurn(const engine::GameObject& o) {
  float z = o.transform().localEulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

TEST(Dashboard, TheVehicleWritesItsValuesAndTurnsTheScreensAndTheCabsNeedles) {
  DashWorld d;
  d.w.Run(3.0, [&] { d.v->gasInput = 1.0f; });
  EXPECT_TRUE(d.v->dashBoard);
  ASSERT_EQ(d.v->UIInputs.get(), d.inputs);
  EXPECT_EQ(d.v->RPMNeedle.get(), d.rpmNeedle);
  EXPECT_TRUE(d.inputs->RPMNeedleUI);
  EXPECT_FLOAT_EQ(d.inputs->RPM, d.v->engineRPM);
  EXPECT_FLOAT_EQ(d.inputs->KMH, d.v->speed);
  EXPECT_EQ(d.inputs->Gear, static_cast<float>(d.v->currentGear));
  ASSERT_GT(d.v->speed, 5.0f);
  // The speed needle can be checked against the angle of the current speed; the revolutions needle
  // has to be checked against its smoothed value, since its target may be ahead of it.
  EXPECT_NEAR(ZTurn(*d.kmhNeedle), -d.v->KMHNeedleAngle(d.v->speed), 0.05f);
  EXPECT_NEAR(ZTurn(*d.cabKmh), ZTurn(*d.kmhNeedle), 0.05f);
  EXPECT_NEAR(ZTurn(*d.rpmNeedle), -d.v->smoothedNeedleRotation, 0.05f);
  EXPECT_NEAR(ZTurn(*d.cabRpm), ZTurn(*d.rpmNeedle), 0.05f);
  EXPECT_NEAR(d.cabRpm->transform().localEulerAngles().x, 10.0f, 0.05f) << "only the needle's own turn changes";
  // The revolutions needle eases toward its target, the speed needle does not.
  EXPECT_NE(d.v->smoothedNeedleRotation, 0.0f);
}

TEST(Dashboard, LabelsRefreshEveryFortyMillisecondsWithTheValues) {
  DashWorld d;
  d.w.Run(1.0, {}, 0.01);
  d.inputs->RPM = 1234.4f;
  d.inputs->KMH = 56.6f;
  d.inputs->Gear = -1.0f;
  d.v->dashBoard = false;  // hold the values written above
  // Five steps of 0.01 s outlast one 40 ms period, so a refresh falls inside this run whatever the
  // timer's phase.
  d.w.Run(0.05, {}, 0.01);
  EXPECT_EQ(d.rpmLabel->text, "1234");
  EXPECT_EQ(d.kmhLabel->text, "57");
  EXPECT_EQ(d.gearLabel->text, "R");
  d.inputs->Gear = 2.0f;
  // This check depends on the timer's phase: the single frame must fall between two refreshes, so
  // changing the run lengths or the step above can break it.
  d.w.Run(0.01, {}, 0.01);
  EXPECT_EQ(d.gearLabel->text, "R") << "not before the next refresh";
  d.w.Run(0.05, {}, 0.01);
  EXPECT_EQ(d.gearLabel->text, "3");
}

// The limit itself counts as reverse: -10 rpm gives -1, while -9.9 keeps gear 2. Past it the
// selected gear no longer matters.
TEST(Dashboard, AWheelTurningBackwardFasterThanTenRpmShowsReverse) {
  const struct {
    int gear;
    float rpm, shown;
  } cases[] = {{0, 100.0f, 0.0f}, {3, 0.0f, 3.0f}, {2, -9.9f, 2.0f}, {0, -10.0f, -1.0f}, {4, -300.0f, -1.0f}};
  for (const auto& c : cases) EXPECT_EQ(VehicleController::DashboardGear(c.gear, c.rpm), c.shown) << c.rpm;
}

}  // namespace
}  // namespace haulway_test
