// The vehicles' settings asset (read once per content folder, a clear error without it) and the
// on-screen button set's frame step that lays out the buttons for the chosen steering.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "game/steering_wheel_input.h"
#include "tests/data/temp_content.h"
#include "vehicle/touch_pedal_button.h"
#include "vehicle/vehicle_settings.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::ControllerType;
using game::MobileDriveButtons;
using game::TouchPedalButton;
using game::VehicleController;
using game::VehicleSettings;

// Instance is asked twice on one runtime and must hand back the same pointer. The remaining checks
// read through the first pointer, comparing fields with the values the game expects.
TEST(VehicleSettings, TheGamesAssetReadsOnceWithTheKeysOfTheDesktopTable) {
  VehicleWorld w;
  VehicleSettings* first = VehicleSettings::Instance(w.rt);
  ASSERT_NE(first, nullptr) << engine::Log::Joined();
  EXPECT_EQ(VehicleSettings::Instance(w.rt), first) << "kept, not read again";
  EXPECT_EQ(first->controllerType, ControllerType::Mobile);
  EXPECT_FALSE(first->useSteeringWheelForSteering);
  EXPECT_FLOAT_EQ(first->gyroSensitivity, 2.0f);
  // The key member is a reference bound to the asset's own strings, so the table copies nothing
  // and is valid only while the asset lives.
  const struct {
    const std::string& key;
    const char* name;
  } keys[] = {{first->handbrakeKB, "Space"},        {first->startEngineKB, "I"},     {first->lowBeamHeadlightsKB, "L"},
              {first->highBeamHeadlightsKB, "K"},   {first->indicatorRightKB, "E"},  {first->indicatorLeftKB, "Q"},
              {first->indicatorHazardKB, "Z"},      {first->NGearKB, "N"},           {first->changeCameraKB, "C"},
              {first->shiftGearUpKB, "Left Shift"}, {first->shiftGearDownKB, "Left Ctrl"}};
  for (const auto& k : keys) EXPECT_EQ(k.key, k.name);
}

TEST(VehicleSettings, MissingOrBrokenAssetsAreNamed) {
  const struct {
    const char* name;
    const char* file;  // null: no settings file
    bool loads;
    const char* message;
  } cases[] = {
      {"missing", nullptr, false, "no vehicle settings: "},
      {"a field of the wrong type", R"({ "gyroSensitivity": "fast" })", false, "gyroSensitivity"},
      {"an unknown controller", R"({ "controllerType": "Joystick" })", false, "controllerType"},
      {"a key no keyboard has", R"({ "NGearKB": "Banana" })", false, "no key is called \"Banana\""},
      {"a partial file keeps the defaults", R"({ "controllerType": "Keyboard" })", true, ""},
  };
  // Each case gets its own folder and runtime, because settings are kept per content folder and an
  // earlier case's asset must not answer for this one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    // The build file is the same in every case, which leaves the settings file as the only
    // difference between them.
    content.Write("build.json", R"({ "scenes": [] })");
    if (c.file) content.Write(VehicleSettings::AssetPath(), c.file);
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    // The log is shared by the whole process. Without clearing it, a message from an earlier case
    // could satisfy the searches below.
    engine::Log::Clear();
    UseContent(rt, content.Path());
    VehicleSettings* s = VehicleSettings::Instance(rt);
    EXPECT_EQ(s != nullptr, c.loads);
    if (c.loads) {
      // The partial file names only the controller, so Keyboard shows that the file was read, and
      // the gear key N shows that an unnamed field keeps its default.
      EXPECT_EQ(s->controllerType, ControllerType::Keyboard);
      EXPECT_EQ(s->NGearKB, "N");
      EXPECT_EQ(rt.exitCode(), 0);
      continue;
    }
    EXPECT_NE(engine::Log::Joined().find(c.message), std::string::npos) << engine::Log::Joined();
    EXPECT_NE(engine::Log::Joined().find("KDRAssets/KDR_Settings.json"), std::string::npos) << engine::Log::Joined();
    // The exit code is checked only when a file was written. The missing-file case pins the null
    // result and the log text alone.
    if (c.file) {
      EXPECT_EQ(rt.exitCode(), 3) << "broken data stops the game";
    }
  }
}

// The driving screen's button set, with a canvas wheel, feeding the truck.
struct ButtonWorld {
  // Declared first, so it is destroyed last; the raw pointers below refer to objects made in its
  // scene.
  VehicleWorld w;
  MobileDriveButtons* set = nullptr;
  TouchPedalButton *gas, *brake, *left, *right, *handbrake;
  game::SteeringWheelInput* wheel = nullptr;
  VehicleController* v = nullptr;
  VehicleSettings* settings = nullptr;
  bool wheelFlag = false, tiltFlag = false;

  // Saves the shared settings before changing the controller type, and sets that type before
  // building the buttons and truck, so their first frames already run under it.
  explicit ButtonWorld(ControllerType type = ControllerType::Mobile) {
    settings = VehicleSettings::Instance(w.rt);
    // The kept asset is shared by the runtimes of this content; each case restores it.
    wheelFlag = settings->useSteeringWheelForSteering;
    tiltFlag = settings->useAccelerometerForSteering;
    saved = settings->controllerType;
    settings->controllerType = type;
    engine::GameObject* holder = w.scene->CreateObject("Buttons");
    set = holder->AddComponent<MobileDriveButtons>();
    // Makes one button under the holder, plugs it into the given slot of the set, and returns its
    // pedal component so a test can write the input directly. Every button has a different
    // position, so a moved brake can be recognised by where it lands.
    const auto make = [&](const char* name, engine::Ref<engine::GameObject>& slot, glm::vec3 at) {
      engine::GameObject* o = w.scene->CreateObject(name, holder);
      o->transform().SetPosition(at);
      auto* b = o->AddComponent<TouchPedalButton>();
      b->sensitivity = 0.0f;  // holds whatever a case sets
      slot = engine::Ref<engine::GameObject>(o);
      return b;
    };
    gas = make("Gas", set->gasButton, {900, 100, 0});
    brake = make("Brake", set->brakeButton, {700, 100, 0});
    left = make("Left", set->leftButton, {100, 100, 0});
    right = make("Right", set->rightButton, {300, 100, 0});
    handbrake = make("Handbrake", set->handbrakeButton, {800, 300, 0});
    engine::GameObject* w_ = w.scene->CreateObject("Wheel", holder);
    wheel = w_->AddComponent<game::SteeringWheelInput>();
    // This flag belongs to the wheel component; the settings asset has one of the same name, which
    // the cases switch separately.
    wheel->useSteeringWheelForSteering = false;  // no image: its own frame does nothing
    set->SteeringWheel = engine::Ref<game::SteeringWheelInput>(wheel);
    // A vehicle shows its on-screen family itself only with on-screen controls.
    v = w.Truck({}, {}, [&](VehicleController& t) { t.mobileController = type == ControllerType::Mobile; });
    set->carControllers.emplace_back(v);
    // The keyboard test relies on these two frames alone: it never calls the set's Update itself.
    w.Frames(2);
  }
  // Runs on every way out of a test, including an early return from a failed ASSERT, so changed
  // settings do not leak into the next case.
  ~ButtonWorld() {
    settings->useSteeringWheelForSteering = wheelFlag;
    settings->useAccelerometerForSteering = tiltFlag;
    settings->controllerType = saved;
  }
  ControllerType saved = ControllerType::Mobile;
};

// Arrows steer by right minus left: 1.0 - 0.25 = 0.75. Tilt is multiplied by the sensitivity of 2:
// 0.3 * 2 = 0.6. Every row injects the same tilt, so the arrow and wheel rows also show that it
// adds nothing while its flag is off.
TEST(MobileDriveButtons, TheSteeringChoiceLaysOutTheButtonsAndSumsTheSteering) {
  const struct {
    const char* name;
    bool wheel, tilt;
    float leftIn, rightIn, wheelIn, tiltX;
    bool leftShown, wheelShown;
    bool brakeAtLeft;  // the brake takes the left arrow's place
    bool wheelAfter, tiltAfter;
    float steer;
  } cases[] = {
      {"arrows", false, false, 0.25f, 1.0f, 0.0f, 0.3f, true, false, false, false, false, 0.75f},
      {"wheel", true, false, 0.0f, 0.0f, -0.4f, 0.3f, false, true, false, true, false, -0.4f},
      {"tilt", false, true, 0.0f, 0.0f, 0.0f, 0.3f, false, false, true, false, true, 0.6f},
      {"both: the wheel clears tilt", true, true, 0.0f, 0.0f, 0.5f, 0.3f, false, true, false, true, false, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonWorld b;
    b.settings->useSteeringWheelForSteering = c.wheel;
    b.settings->useAccelerometerForSteering = c.tilt;
    b.left->input = c.leftIn;
    b.right->input = c.rightIn;
    b.wheel->input = c.wheelIn;
    b.w.input->InjectAcceleration(glm::vec3(c.tiltX, 0.0f, 0.0f));
    b.w.Frames(1);
    b.left->input = c.leftIn;  // the truck's own button reading leaves them be
    // Called by hand after the frame, so the set is the last to write the steering before the
    // checks.
    b.set->Update();
    EXPECT_EQ(b.set->leftButton->activeSelf(), c.leftShown);
    EXPECT_EQ(b.set->rightButton->activeSelf(), c.leftShown);
    EXPECT_EQ(b.wheel->gameObject().activeSelf(), c.wheelShown);
    EXPECT_EQ(b.settings->useSteeringWheelForSteering, c.wheelAfter);
    EXPECT_EQ(b.settings->useAccelerometerForSteering, c.tiltAfter);
    const glm::vec3 brakeAt = b.set->brakeButton->transform().position();
    // Compares two booleans: whether the brake stands exactly where the left arrow was made, and
    // whether this row expects it there.
    EXPECT_EQ(brakeAt == glm::vec3(100, 100, 0), c.brakeAtLeft) << brakeAt.x;
    if (!c.brakeAtLeft) {
      EXPECT_EQ(brakeAt, b.set->orgBrakeButtonPos);
    }
    EXPECT_NEAR(b.v->steerInput, c.steer, 1e-5f);
    // Only the row with tilt alone gives a reading, 0.6; with both flags on the wheel wins and it
    // must be 0.
    EXPECT_NEAR(b.set->gyroInput, c.tilt && !c.wheel ? c.tiltX * 2.0f : 0.0f, 1e-5f);
  }
}

TEST(MobileDriveButtons, TiltThenArrowsPutsTheBrakeBackAndAIOrUncontrolledVehiclesAreNotSteered) {
  ButtonWorld b;
  b.settings->useAccelerometerForSteering = true;
  b.set->Update();
  // An ASSERT, since checking that the brake returns means nothing unless it moved first.
  ASSERT_EQ(b.set->brakeButton->transform().position(), glm::vec3(100, 100, 0));
  b.settings->useAccelerometerForSteering = false;
  b.set->Update();
  EXPECT_EQ(b.set->brakeButton->transform().position(), b.set->orgBrakeButtonPos);
  // Guards the remembered position itself: had it been overwritten while the brake stood at the
  // left arrow, the check above would still pass.
  EXPECT_EQ(b.set->orgBrakeButtonPos, glm::vec3(700, 100, 0));

  b.right->input = 1.0f;
  // A value that is neither zero nor the pressed arrow's full 1, so either kind of write to the
  // uncontrolled vehicle would show.
  b.v->steerInput = 0.2f;
  b.v->canControl = false;
  b.set->Update();
  EXPECT_FLOAT_EQ(b.v->steerInput, 0.2f);
}

TEST(MobileDriveButtons, WithoutMobileControlsTheButtonsHideAndTheSetStops) {
  ButtonWorld b(ControllerType::Keyboard);
  // The loop takes pointers to the set's references, so the list copies none of them.
  for (const auto* o : {&b.set->gasButton, &b.set->leftButton, &b.set->rightButton, &b.set->brakeButton,
                        &b.set->handbrakeButton})
    EXPECT_FALSE((*o)->activeSelf()) << (*o)->name();
  EXPECT_FALSE(b.wheel->gameObject().activeSelf());
  // The set must have switched itself off, beyond just hiding its buttons.
  EXPECT_FALSE(b.set->enabled());
}

}  // namespace
}  // namespace haulway_test
