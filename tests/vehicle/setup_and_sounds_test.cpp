// Creation and start-up: broken set-ups refused without a crash, the traffic flag, the dashboard,
// control switched off, lights, the sound sources and the factory that makes them, wheel
// colliders made from wheel models, and routines cut short by deactivation.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "vehicle/audio_source_factory.h"
#include "vehicle/vehicle_test_support.h"

namespace haulway_test {
namespace {

using game::VehicleController;

struct BrokenCase {
  const char* name;
  // Handed to Truck as its configure callback, so the damage is done while the truck is being
  // built, not to a vehicle already running.
  std::function<void(VehicleController&)> breakIt;
  // A part of the expected log line, searched for in the joined log.
  const char* message;
};

TEST(Setup, ABrokenSetUpIsReportedStopsTheGameAndTheVehicleStaysPut) {
  // Each case breaks one requirement of an otherwise complete truck. The truck has six gears, so
  // dropping one speed leaves 5 entries for 6 gears, and clearing the curves leaves 0; the message
  // must name both counts.
  const BrokenCase cases[] = {
      {"no body", [](VehicleController& v) { v.runtime().Destroy(v.GetComponent<engine::Rigidbody>()); },
       "has no Rigidbody"},
      {"no front-left wheel", [](VehicleController& v) { v.FrontLeftWheelCollider.reset(); },
       "needs its four main wheel colliders"},
      {"a gear without its speed", [](VehicleController& v) { v.settings.gearSpeed.pop_back(); },
       "gearSpeed has 5 entries for 6 gears"},
      {"no torque curves", [](VehicleController& v) { v.settings.engineTorqueCurve.clear(); },
       "engineTorqueCurve has 0 curves for 6 gears"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    VehicleController* v = w.Truck({}, {}, c.breakIt);
    // Gas is held for the whole run, so the refusal is tested under input and not just on an idle
    // vehicle.
    v->gasInput = 1.0f;
    w.Run(2.0);
    // Refusal means that the component disables itself, which leaves the object in the scene and
    // the pointer `v` valid for the checks below.
    EXPECT_FALSE(v->enabled());
    EXPECT_NE(engine::Log::Joined().find(c.message), std::string::npos) << engine::Log::Joined();
    EXPECT_NE(engine::Log::Joined().find("it will not drive"), std::string::npos);
    EXPECT_EQ(v->runtime().exitCode(), 3) << "broken set-up data stops the game";
    EXPECT_FALSE(v->engineRunning);
  }
}

TEST(Setup, WithoutATrafficDriverTheVehicleIsNotAIDrivenAndAMissingDashboardSwitchesOff) {
  VehicleWorld w;
  VehicleController* v = w.Truck({}, {}, [](VehicleController& t) {
    t.AIController = true;
    t.dashBoard = true;
  });
  // Checked before any frame has run: the traffic flag is settled while the truck is created,
  // whereas the dashboard is only looked for in the frames that follow.
  EXPECT_FALSE(v->AIController);  // at creation
  EXPECT_EQ(VehicleController::instance.get(), v);
  w.Frames(2);
  EXPECT_FALSE(v->dashBoard);
  EXPECT_NE(engine::Log::Joined().find("no DashboardInputs component found in the scene"), std::string::npos);
  // A missing dashboard costs only the dashboard. Unlike the broken set-ups above, it must not
  // disable the vehicle.
  EXPECT_TRUE(v->enabled());
}

TEST(Control, WithoutControlGasAndBrakeAreReleasedAndNothingSteers) {
  VehicleWorld w;
  VehicleController* v = w.Truck();
  w.Frames(2);
  // Control is taken away before the inputs are set, so the next update meets pressed pedals and
  // has to clear them itself.
  v->canControl = false;
  v->gasInput = 1.0f;
  v->brakeInput = 1.0f;
  v->boostInput = 1.5f;
  v->steerInput = 1.0f;
  w.Frames(1);
  EXPECT_EQ(v->gasInput, 0.0f);
  EXPECT_EQ(v->brakeInput, 0.0f);
  // Released boost is 1 and not 0, as it is a factor.
  EXPECT_EQ(v->boostInput, 1.0f);
  EXPECT_EQ(v->FrontLeftWheelCollider->steerAngle, 0.0f);
  v->canControl = true;
  w.Frames(1);
  // No new steer input is given after control returns; the wheel turns on the 1.0 set earlier, so
  // losing control holds the wheels straight without erasing that input.
  EXPECT_GT(v->FrontLeftWheelCollider->steerAngle, 0.0f);
}

TEST(Control, TheLKeyTogglesTheHeadLights) {
  VehicleWorld w;
  VehicleController* v = w.Truck();
  w.Frames(2);
  // Two full taps, the first switching on and the second off. The key is up for three frames in
  // between, so the second press counts as a new one, and the lights must not change again on
  // release.
  for (bool expected : {true, false}) {
    w.input->InjectKey("L", true);
    w.Frames(1);
    w.input->InjectKey("L", false);
    w.Frames(3);
    EXPECT_EQ(v->headLightsOn, expected);
  }
}

// ---- sounds ----

TEST(Sounds, FiveLoopingSourcesFollowTheEngineThePedalsAndTheSpeed) {
  VehicleWorld w;
  VehicleController* v = w.Truck(
      {}, {}, [](VehicleController& t) { t.settings.runEngineAtAwake = false; }, true);
  w.Frames(1);
  const char* names[] = {"Engine Sound On AudioSource", "Engine Sound Off AudioSource", "Skid Sound AudioSource",
                         "Wind Sound AudioSource", "Brake Sound AudioSource"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Exactly one, so that a source created twice is caught. It is an assertion because the lookup
    // below dereferences what Find returns.
    ASSERT_EQ(CountChildren(v->gameObject(), name), 1);
    auto* s = v->transform().Find(name)->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->loop);
    // All five play from the first frame, even with the engine off: they are silenced or raised
    // through volume and pitch, not by starting and stopping them.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->minDistance, 5.0f);
  }
  EXPECT_EQ(CountChildren(v->gameObject(), "All Audio Sources"), 1);
  EXPECT_EQ(CountChildren(v->gameObject(), "All Contact Particles"), 1);

  // Engine off, no pedal: the engine sounds' pitch falls to 0; the off-load sound is the louder.
  w.Run(1.0);
  EXPECT_NEAR(v->engineSoundOn->pitch, 0.0f, 1e-3f);
  EXPECT_NEAR(v->engineSoundOn->volume, v->settings.minEngineSoundVolume, 1e-4f);
  EXPECT_NEAR(v->engineSoundOff->volume, 0.5f, 1e-4f);
  EXPECT_NEAR(v->windSound->volume, 0.0f, 1e-4f);
  EXPECT_EQ(v->brakeSound->volume, 0.0f);
  // The wind's pitch is held only to a range, so no exact value may be relied on.
  EXPECT_GE(v->windSound->pitch, 0.9f);
  EXPECT_LE(v->windSound->pitch, 1.1f);

  // Running and driving: pitch follows revolutions, wind follows speed.
  v->KillOrStartEngine();
  v->gasInput = 1.0f;
  // Covers the engine start as well as enough driving for the speed to be clearly above zero.
  w.Run(8.0);
  // The pitch lies between its two limits in the proportion of current to highest revolutions: at
  // half the highest revolutions it would be midway. The source trails the revolutions a little,
  // hence the tolerance of 0.02.
  const float pitch = engine::Lerp(v->settings.minEngineSoundPitch, v->settings.maxEngineSoundPitch, v->engineRPM / v->settings.maxEngineRPM);
  EXPECT_NEAR(v->engineSoundOn->pitch, pitch, 0.02f);
  // Under load the two engine sounds change places: the on-load one goes to the highest volume and
  // the off-load one to the lowest.
  EXPECT_NEAR(v->engineSoundOn->volume, v->settings.maxEngineSoundVolume, 1e-3f);
  EXPECT_NEAR(v->engineSoundOff->volume, v->settings.minEngineSoundVolume, 1e-3f);
  EXPECT_NEAR(v->windSound->volume, v->settings.maxWindSoundVolume * v->speed / v->settings.maxspeed, 1e-4f);
  // Without this the proportional check above would also pass for a truck standing still, with
  // both sides 0.
  EXPECT_GT(v->windSound->volume, 0.0f);

  // Braking the turning wheels hisses at full brake volume.
  v->gasInput = 0.0f;
  v->brakeInput = 1.0f;
  // A single frame is enough, as the brake sound jumps to its volume instead of easing towards it.
  w.Frames(1);
  // The brake input is also the reverse throttle, so this makes sure that the press here counts as
  // braking.
  EXPECT_FALSE(v->reversing);
  EXPECT_NEAR(v->brakeSound->volume, v->settings.maxBrakeSoundVolume, 1e-4f);
}

TEST(AudioSourceFactory, MakesAPlacedChildSourceThatCanRemoveItselfAfterItsClip) {
  VehicleWorld w;
  engine::GameObject* owner = w.scene->CreateObject("Owner");
  // Placed and turned away from the origin, so a child left at the default pose fails the position
  // and rotation checks.
  owner->transform().SetPositionAndRotation({3, 1, -2}, engine::Euler(0, 40, 0));
  // 300 mono samples at 1000 per second last 0.3 s, which sets the time at which the one-shot
  // source has to be gone.
  const auto clip = engine::AudioClip::Create("tick", std::vector<float>(300, 0.5f), 1, 1000);  // 0.3 s
  const struct {
    const char* name;
    engine::AudioClipPtr clip;
    bool loop, playNow, destroy;
    double goneAfter;  // seconds; < 0: stays
  } cases[] = {
      {"one shot", clip, false, true, true, 0.3},
      {"no clip, destroyed", nullptr, false, false, true, 0.0},
      {"loop, kept", clip, true, true, false, -1},
      {"silent, kept", clip, false, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AudioSource* s =
        game::AudioSourceFactory::NewAudioSource(*owner, c.name, 5.0f, 0.7f, c.clip, c.loop, c.playNow, c.destroy);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().parent(), owner);
    EXPECT_EQ(s->gameObject().name(), c.name);
    EXPECT_LT(glm::length(s->transform().position() - owner->transform().position()), 1e-5f);
    EXPECT_LT(engine::Angle(s->transform().rotation(), owner->transform().rotation()), 1e-3f);
    EXPECT_EQ(s->minDistance, 5.0f);
    EXPECT_EQ(s->volume, 0.7f);
    EXPECT_EQ(s->loop, c.loop);
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->clip, c.clip);
    EXPECT_EQ(s->isPlaying(), c.playNow);
    // The reference turns false once the object is destroyed. The plain pointer `s` must not be
    // used after the runs below, since it may then point to a removed component.
    const engine::Ref<engine::GameObject> child = &s->gameObject();
    if (c.goneAfter > 0) {
      // Alive shortly before the end of the clip: 0.3 - 0.05 = 0.25 s. Cases with 0 or a negative
      // time have no such moment and skip this.
      w.Run(c.goneAfter - 0.05);
      EXPECT_TRUE(child);
    }
    // A one-shot has run 0.25 + 0.35 = 0.6 s by now, well past its clip. Without a clip there is
    // nothing to wait for, so the source is gone within 0.05 s. The negative time of a kept source
    // counts as 0 here.
    w.Run(std::max(c.goneAfter, 0.0) + 0.05);
    EXPECT_EQ(static_cast<bool>(child), c.goneAfter < 0);
  }
}

// ---- wheel colliders from wheel models ----

nlohmann::json Van(bool withFrontLeft) {
  // The sphere is scaled to 0.7 and its centre lies at 0.35, so a wheel of radius 0.35 just
  // touches the ground at y = 0.
  auto wheel = [](const char* name, float x, float z) {
    return nlohmann::json{{"name", name},
                          {"position", {x, 0.35, z}},
                          {"scale", 0.7},
                          {"components", {{{"type", "MeshFilter"}, {"mesh", "sphere"}}, {{"type", "MeshRenderer"}}}}};
  };
  nlohmann::json wheels = nlohmann::json::array();
  // Leaves out the model; the controller's reference to it is left out further down, so the two
  // always agree.
  if (withFrontLeft) wheels.push_back(wheel("FL", -0.8f, 1.3f));
  wheels.push_back(wheel("FR", 0.8f, 1.3f));
  wheels.push_back(wheel("RL", -0.8f, -1.3f));
  wheels.push_back(wheel("RR", 0.8f, -1.3f));
  // One gear with one speed and one torque curve, as the set-up check wants matching counts. No
  // wheel colliders are named, because making them is what is tested.
  nlohmann::json controller = {
      {"type", "VehicleController"},
      {"parameters",
       {{"totalGears", 1},
        {"gearSpeed", {20}},
        {"engineTorqueCurve", {{{0, 1}, {1, 0}}}},
        {"forwardFriction", {{"stiffness", 0.8}}},
        {"wheelColliderTemplate",
         {{"mass", 60}, {"suspensionDistance", 0.2}, {"suspensionSpring", {{"targetPosition", 0.25}}}}}}},
      {"FrontRightWheelTransform", "FR"},
      {"RearLeftWheelTransform", "RL"},
      {"RearRightWheelTransform", "RR"}};
  if (withFrontLeft) controller["FrontLeftWheelTransform"] = "FL";
  // The van stays inactive, so its controller does not start up without the wheel colliders it
  // requires. Its offset position and 30° turn make the placement checks meaningful.
  return {{"name", "Van"},
          {"active", false},
          {"position", {10, 0, 10}},
          {"rotation", {0, 30, 0}},
          {"components", {controller}},
          {"children", wheels}};
}

TEST(CreateWheelColliders, MakesOneColliderPerWheelModelSizedFromItsRenderer) {
  VehicleWorld w;
  VehicleController* v = w.Build(Van(true))->GetComponent<VehicleController>();
  v->CreateWheelColliders();
  // The van was built turned by 30°, yet its rotation is now zero: making the colliders
  // straightens the vehicle, and callers must expect that.
  EXPECT_LT(engine::Angle(v->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  ASSERT_EQ(CountChildren(v->gameObject(), "Wheel Colliders"), 1);
  engine::Transform* holder = v->transform().Find("Wheel Colliders");
  EXPECT_EQ(holder->localPosition(), glm::vec3(0.0f));
  ASSERT_EQ(holder->childCount(), 4u);
  const std::pair<const char*, engine::WheelCollider*> made[] = {{"FL", v->FrontLeftWheelCollider.get()},
                                                                 {"FR", v->FrontRightWheelCollider.get()},
                                                                 {"RL", v->RearLeftWheelCollider.get()},
                                                                 {"RR", v->RearRightWheelCollider.get()}};
  for (const auto& [name, wc] : made) {
    SCOPED_TRACE(name);
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->gameObject().name(), name);
    EXPECT_EQ(wc->gameObject().parent(), &holder->gameObject());
    // Compared after the call, so both positions are taken in the straightened pose.
    const engine::Transform* model = v->transform().Find(name);
    EXPECT_LT(glm::length(wc->transform().position() - model->position()), 1e-4f);
    // Half the 0.7 size of the rendered sphere; the radius is not given anywhere in the
    // description.
    EXPECT_NEAR(wc->radius, 0.35f, 1e-3f);
    EXPECT_EQ(wc->mass, 60.0f);
    EXPECT_EQ(wc->suspensionDistance, 0.2f);
    // The centre is raised by the part of the travel that the spring's rest position leaves: (1 -
    // 0.25) * 0.2 = 0.15.
    EXPECT_NEAR(wc->center.y, 0.75f * 0.2f, 1e-6f);  // rests where the model is
    EXPECT_EQ(wc->forwardFriction.stiffness, 0.8f);
    // The description does not set this value, so it shows that the remaining friction settings
    // are copied from the controller too.
    EXPECT_EQ(wc->sidewaysFriction.extremumSlip, v->settings.sidewaysFriction.extremumSlip);
  }
}

TEST(CreateWheelColliders, RefusesWithoutTheFrontLeftWheelModel) {
  VehicleWorld w;
  VehicleController* v = w.Build(Van(false))->GetComponent<VehicleController>();
  v->CreateWheelColliders();
  // Nothing is half made: although three of the four models are assigned, there is neither a
  // holder nor a collider for the front right wheel.
  EXPECT_EQ(CountChildren(v->gameObject(), "Wheel Colliders"), 0);
  EXPECT_FALSE(v->FrontRightWheelCollider);
  EXPECT_NE(engine::Log::Joined().find(
                "You haven't choose your Wheel Transforms. Please select all of your Wheel Transforms before creating "
                "Wheel Colliders. Script needs to know their positions, aye?"),
            std::string::npos);
}

// ---- routines cut short ----

TEST(Routines, AVehicleSwitchedOffMidShiftOrMidStartCanShiftAndStartAgain) {
  VehicleWorld w;
  // Automatic shifting is off, so the gear changes only on the key presses below.
  VehicleController* v = w.Truck({}, {}, [](VehicleController& t) { t.settings.automaticGear = false; });
  w.Run(0.5);
  ASSERT_TRUE(v->engineStarting);
  // Switching the object off ends its running routine for good, and no frame runs before it is
  // switched on again. The flag must therefore be cleared by the switch itself, since the routine
  // can no longer do it.
  v->gameObject().SetActive(false);
  v->gameObject().SetActive(true);
  EXPECT_FALSE(v->engineStarting);
  // The interrupted start does not resume by itself; a new one is asked for and has its full time
  // in the run below.
  v->KillOrStartEngine();
  EXPECT_TRUE(v->engineStarting);
  w.Run(2.1);
  EXPECT_TRUE(v->engineRunning);

  w.input->InjectKey("Left Shift", true);
  w.Frames(1);
  w.input->InjectKey("Left Shift", false);
  ASSERT_TRUE(v->changingGear);
  v->gameObject().SetActive(false);
  v->gameObject().SetActive(true);
  EXPECT_FALSE(v->changingGear);
  // The gear changes only when a shift completes, so the one cut short leaves the truck in gear 0.
  EXPECT_EQ(v->currentGear, 0);
  w.Frames(2);
  w.input->InjectKey("Left Shift", true);
  w.Frames(1);
  w.input->InjectKey("Left Shift", false);
  // Long enough for a whole shift. Reaching gear 1, not 2, also shows that nothing of the
  // interrupted shift was carried over.
  w.Run(0.6);
  EXPECT_EQ(v->currentGear, 1);
}

}  // namespace
}  // namespace haulway_test
