// The drivetrain and handling: engine, clutch and gearbox, differential, brakes, steering, anti-roll
// bars, body lean, lights, engine sounds, set-up and the data description.
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/math/rotation.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/audio_source_factory.h"
#include "vehicle/drivetrain.h"
#include "vehicle/renderer_size.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;
using engine::Lerp;
using engine::WheelCollider;
using engine::WheelHit;

namespace {

// Slips of a wheel's contact; 0 in the air, as an empty contact reads.
float ForwardSlip(const WheelCollider& wc) {
  WheelHit hit;
  return wc.GetGroundHit(hit) ? hit.forwardSlip : 0.0f;
}
float SidewaysSlip(const WheelCollider& wc) {
  WheelHit hit;
  return wc.GetGroundHit(hit) ? hit.sidewaysSlip : 0.0f;
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

// The order is front left, front right, rear left, rear right. Entries can be null until
// SetupProblem has passed; after that Braking uses them unchecked.
std::array<WheelCollider*, 4> VehicleController::MainWheels() const {
  return {FrontLeftWheelCollider.get(), FrontRightWheelCollider.get(), RearLeftWheelCollider.get(),
          RearRightWheelCollider.get()};
}

// Needs both front colliders. The gearbox and the engine both take their wheel speed from here, so
// the clutch and the target RPM work from the same figure.
float VehicleController::FrontWheelSpeed() const {
  const WheelCollider& fl = *FrontLeftWheelCollider;
  const WheelCollider& fr = *FrontRightWheelCollider;
  return drivetrain::WheelSpeed(fl.rpm(), fl.radius, fr.rpm(), fr.radius);
}

// Returns the first problem found, or an empty string when the vehicle can drive. The body and
// wheels are checked before the settings, and the rest of the class dereferences them on the
// strength of this result.
std::string VehicleController::SetupProblem() const {
  if (!rigid) return "has no Rigidbody";
  for (WheelCollider* wc : MainWheels())
    if (!wc) return "needs its four main wheel colliders";
  return settings.Problem();
}

// ---- creation and start-up ------------------------------------------------------------------

void VehicleController::Awake() {
  // The traffic driver is the only writer of AIController; without one the player drives.
  if (!gameObject().GetComponentByTypeName("AITrafficCar")) AIController = false;
  // Each vehicle that wakes overwrites this, so it holds the one that woke last.
  instance = this;
}

void VehicleController::Start() {
  // Fetched before the check below, which reports a missing body.
  rigid = GetComponent<engine::Rigidbody>();
  // Broken set-up data would index past the gear tables or dereference a missing wheel.
  if (const std::string problem = SetupProblem(); !problem.empty()) {
    // A vehicle set up wrong is broken data: the game stops rather than run without it.
    runtime().Fail("VehicleController on \"" + gameObject().Path() + "\" " + problem + "; it will not drive");
    // The frame and fixed steps use the body and main wheels without null checks, so they must not
    // run for a vehicle that failed the check.
    SetEnabled(false);
    return;
  }
  engine::Runtime& rt = runtime();
  input_ = &engine::Input::Of(rt);
  // This sets the step on the runtime's clock, not on this vehicle alone: 0.02 s makes 50 physics
  // steps per second.
  rt.time().SetFixedDeltaTime(0.02f);
  rigid->maxAngularVelocity = 5.0f;
  // Rebuilt from the children, so whatever the data put in the list is dropped. It can hold more
  // than the four main wheels; Engine sets damping and Update sets camber on each entry.
  allWheelColliders.clear();
  for (WheelCollider* wc : gameObject().GetComponentsInChildren<WheelCollider>()) {
    allWheelColliders.emplace_back(wc);
    AddWheelSkidmarks(wc->gameObject());
  }
  // One spin angle per extra wheel, all starting from zero.
  rotationValueExtra.assign(ExtraRearWheelsCollider.size(), 0.0f);
  // Engine overwrites steerAngle in each fixed step, so the configured lock has to be saved before
  // the first one.
  defSteerAngle = steerAngle;
  grassPhysicsMaterial = engine::PhysicMaterial::Load(rt, "grass");
  sandPhysicsMaterial = engine::PhysicMaterial::Load(rt, "sand");
  allAudioSources = scene().CreateObject("All Audio Sources", &gameObject());
  allContactParticles = scene().CreateObject("All Contact Particles", &gameObject());
  FindDashboard();
  AddDriverAnimator();
  if (autoFindButtons && mobileController) FindDriveButtons();
  SoundsInitialize();
  MobileGUI();
  SteeringWheelInit();
  SmokeInit();
  if (settings.useDamage) DamageInit();
  if (settings.runEngineAtAwake) KillOrStartEngine();
}

void VehicleController::SoundsInitialize() {
  engine::GameObject& self = gameObject();
  // The loops start at volume 0, and Sounds sets their level and pitch each frame, so nothing is
  // heard before the first update.
  const auto loop = [&](const char* name, const engine::AudioClipPtr& clip) {
    return AudioSourceFactory::NewAudioSource(self, name, 5.0f, 0.0f, clip, true, true, false);
  };
  engineSoundOn = loop("Engine Sound On AudioSource", settings.engineClipOn);
  engineSoundOff = loop("Engine Sound Off AudioSource", settings.engineClipOff);
  skidSound = loop("Skid Sound AudioSource", settings.asphaltSkidClip);
  windSound = loop("Wind Sound AudioSource", settings.windClip);
  // The air brake sounds on its pedal's edges, not while it is held.
  brakeSound = AudioSourceFactory::NewAudioSource(self, "Brake Sound AudioSource", 5.0f, 0.0f, settings.brakeClip,
                                                  false, false, false);
}

void VehicleController::OnDisable() {
  // The routines end with the object; their flags must not outlive them, or a vehicle switched
  // off mid-shift would keep its clutch open and never shift again.
  engineStarting = false;
  changingGear = false;
}

// ---- engine start and gear shifts -------------------------------------------------------------

void VehicleController::KillOrStartEngine() {
  // While a start is under way a further call is ignored, so two starting routines cannot overlap.
  // Otherwise the call is a toggle: a running engine stops at once, a stopped one goes through
  // StartEngine.
  if (engineStarting) return;
  if (engineRunning)
    engineRunning = false;
  else
    StartCoroutine(StartEngine());
}

// The engine counts as running after one second, but engineStarting stays set for a second more.
// During that time the stall check in Engine is held off, which gives engineRPM time to climb from
// near zero past the stall limit.
engine::Routine VehicleController::StartEngine() {
  engineRunning = false;
  engineStarting = true;
  engineStartSound = AudioSourceFactory::NewAudioSource(gameObject(), "Engine Start AudioSource", 5.0f, 1.0f,
                                                        settings.engineStartClip, false, true, true);
  co_await engine::WaitSeconds(1.0);
  engineRunning = true;
  co_await engine::WaitSeconds(1.0);
  engineStarting = false;
}

// A shift takes half a second. changingGear is raised first, which blocks further shifts and is
// passed to the clutch, while currentGear keeps the old gear until the wait is over, so torque and
// RPM go on using the old gear's figures.
engine::Routine VehicleController::ChangingGear(int gear) {
  changingGear = true;
  // With no clips the shift is silent; the random pick below needs at least one entry to index.
  if (!settings.gearShiftingClips.empty()) {
    const int pick = runtime().random().Range(0, static_cast<int>(settings.gearShiftingClips.size()));
    gearShiftingSound = AudioSourceFactory::NewAudioSource(
        gameObject(), "Gear Shifting AudioSource", 5.0f, settings.maxGearShiftingSoundVolume,
        settings.gearShiftingClips[static_cast<std::size_t>(pick)], false, true, true);
  }
  co_await engine::WaitSeconds(0.5);
  changingGear = false;
  currentGear = gear;
}

// ---- fixed step -------------------------------------------------------------------------------

void VehicleController::FixedUpdate() {
  // Engine goes first because Braking reads the reversing flag it sets. Differential comes after
  // it, so the motor torque of one step uses the left and right ratios worked out in the step
  // before.
  Engine();
  Braking();
  Differential();
  AntiRollBars();
  SmokeWeedEveryday(_groundMaterial);
}

void VehicleController::Engine() {
  const float dt = runtime().time().deltaTime();
  engine::Rigidbody& body = *rigid;
  const glm::vec3 v = body.velocity();
  // Velocity turned into the body's own frame: z is positive rolling forward and negative rolling
  // back. The speed below comes from the vector's length, so it never tells the direction.
  const float z = (glm::inverse(body.rotation()) * v).z;

  speed = drivetrain::SpeedUnits(glm::length(v));
  acceleration = (z - lastVelocity) / dt;
  lastVelocity = z;
  // Going from 10 to 10.1 within 0.02 s is an acceleration of 5, and 5 / 50 reaches the ceiling of
  // 0.1. Slowing down gives a negative value, which clamps to no drag.
  body.drag = Clamp(acceleration / 50.0f, 0.0f, 0.1f);
  // Resistance to turning grows with speed, from 0 at rest to 1 at maxspeed and beyond.
  body.angularDrag = Clamp(speed / settings.maxspeed, 0.0f, 1.0f);
  // Worked out from the saved lock rather than from the last result, so the narrowing at speed
  // does not compound from step to step.
  steerAngle = drivetrain::SteerLock(defSteerAngle, settings.highspeedsteerAngle, settings.highspeedsteerAngleAtspeed,
                                     settings.maxspeed, speed);

  const float w = FrontWheelSpeed();
  const int g = currentGear;
  const float s = settings.gearSpeed[static_cast<std::size_t>(g)];
  // In reverse the brake pedal acts as the throttle; GearBox and Sounds make the same swap.
  const float pedal = reversing ? brakeInput : gasInput;
  const float target = drivetrain::TargetRPM(settings.minEngineRPM, settings.maxEngineRPM, g, s, w, clutchInput, pedal);
  // With a step of 0.02 s the RPM covers 4% of the gap: from 1000 towards 2000 it gains 40. The
  // random part keeps the needle and sound from standing still, and fuelInput at 0 turns the
  // target into 0, so a stopped engine winds down gradually.
  engineRPM = Lerp(engineRPM, (target + runtime().random().Range(-50.0f, 50.0f)) * fuelInput, 2.0f * dt);

  // With a minimum of 800 RPM the engine stalls below 400. fuelInput follows engineRunning on the
  // next line, so the RPM feels a stop one step later, while ApplyMotorTorque sees it in this
  // step.
  if (engineRPM < settings.minEngineRPM * 0.5f && !engineStarting && settings.canEngineStall) engineRunning = false;
  fuelInput = engineRunning ? 1.0f : 0.0f;
  // An AI vehicle's flag is left as it was set elsewhere. For a player it takes a pressed brake
  // pedal, a forward speed under 1 and the permission left by the previous step.
  if (!AIController) reversing = brakeInput > 0.1f && z < 1.0f && canGoReverseNow;
  // Without autoReverse the brake pedal must first be let up at low speed. Braking while rolling
  // forward faster than 1 withdraws the permission, so holding the pedal down to a standstill
  // keeps the truck standing; releasing it and pressing again starts reverse. When neither
  // condition holds, the permission stays as it was.
  if (settings.autoReverse)
    canGoReverseNow = true;
  else if (brakeInput < 0.1f && speed < 5.0f)
    canGoReverseNow = true;
  else if (brakeInput > 0.0f && z > 1.0f)
    canGoReverseNow = false;

  // With the gas released the wheels are damped by 5 and the truck slows as it coasts; half gas
  // gives 2.5 and full gas none.
  const float damping = Lerp(5.0f, 0.0f, gasInput);
  for (const auto& wc : allWheelColliders)
    if (wc) wc->wheelDampingRate = damping;

  // Each wheel of a two-wheel drive gets the whole engineTorque and each of four gets half, so the
  // sum over the main wheels is twice engineTorque in all three layouts.
  switch (settings._wheelTypeChoise) {
    case WheelType::FWD:
      ApplyMotorTorque(*FrontLeftWheelCollider, settings.engineTorque, true);
      ApplyMotorTorque(*FrontRightWheelCollider, settings.engineTorque, false);
      break;
    case WheelType::RWD:
      ApplyMotorTorque(*RearLeftWheelCollider, settings.engineTorque, true);
      ApplyMotorTorque(*RearRightWheelCollider, settings.engineTorque, false);
      break;
    case WheelType::AWD:
      ApplyMotorTorque(*FrontLeftWheelCollider, settings.engineTorque * 0.5f, true);
      ApplyMotorTorque(*FrontRightWheelCollider, settings.engineTorque * 0.5f, false);
      ApplyMotorTorque(*RearLeftWheelCollider, settings.engineTorque * 0.5f, true);
      ApplyMotorTorque(*RearRightWheelCollider, settings.engineTorque * 0.5f, false);
      break;
  }
  // These wheels add their torque on top of the main drive, whichever drive type is set.
  if (settings.applyEngineTorqueToExtraRearWheelColliders)
    for (const auto& wc : ExtraRearWheelsCollider)
      if (wc) ApplyMotorTorque(*wc, settings.engineTorque, true);
}

// First come the cut-offs, which set the torque to zero, then the pedal scales what is left. The
// result replaces the wheel's motorTorque, so a cut-off also clears the torque of the step before.
void VehicleController::ApplyMotorTorque(WheelCollider& wc, float torque, bool leftSide) {
  // The 3000 rpm limit stops wheels that spin up while the truck itself is slow, which the speed
  // limit would not catch. It is read from the left wheels alone and cuts the drive of whichever
  // wheel is being set.
  if (speed > settings.maxspeed || std::abs(FrontLeftWheelCollider->rpm()) > 3000.0f ||
      std::abs(RearLeftWheelCollider->rpm()) > 3000.0f || !engineRunning)
    torque = 0.0f;
  // Reverse has its own top speed, since the limit above is the one for driving forward.
  if (reversing && speed >= 35.0f) torque = 0.0f;
  // The drive is cut completely rather than trimmed and comes back once the slip falls to 0.35 or
  // less. A wheel in the air reads slip 0 and is not cut here.
  if (settings.ASR && std::abs(ForwardSlip(wc)) > 0.35f) torque = 0.0f;
  // Reverse uses the brake pedal alone and skips the clutch, the differential, the boost and the
  // gear's torque curve.
  if (reversing) {
    wc.motorTorque = -torque * brakeInput;
    return;
  }
  const float ratio = leftSide ? differentialRatioLeft : differentialRatioRight;
  // The clamp keeps a ratio above 1 from going past full throttle: gas 0.8 with ratio 1.5 would be
  // 1.2 and becomes 1.
  const float throttle = Clamp01(gasInput * fuelInput * ratio);
  // With torque 2000, clutch 0.25, full throttle, boost 1 and a curve value of 0.8 the wheel gets
  // 2000 * 0.75 * 0.8 = 1200. The boost sits outside the clamp, so it can raise the torque above
  // the curve's figure.
  wc.motorTorque =
      torque * (1.0f - clutchInput) * throttle * boostInput *
      settings.engineTorqueCurve[static_cast<std::size_t>(currentGear)].Evaluate(speed / settings.maxspeed);
}

void VehicleController::Braking() {
  float b = -1.0f;  // negative: the brakes keep what they have
  // Driving forward, the handbrake comes before the pedal and acts on all four main wheels. In
  // reverse the pressed pedal means throttle, so the brakes are let go instead of fighting the
  // motor.
  if (handbrakeInput > 0.1f && !reversing)
    b = settings.brake * handbrakeInput;
  else if (brakeInput > 0.1f)
    b = reversing ? 0.0f : settings.brake * brakeInput;
  else if (brakeInput < 0.1f)
    b = 0.0f;
  if (b < 0.0f) return;
  for (WheelCollider* wc : MainWheels()) ApplyBrakeTorque(*wc, b);
}

// Sets the torque rather than adding to it, so the last call in a step wins. The trailer calls
// this for its own wheels as well, and so shares the truck's ABS setting and handbrake state.
void VehicleController::ApplyBrakeTorque(WheelCollider& wc, float b) {
  // ABS lets go of a slipping wheel entirely; once the slip drops, a later step brakes it again,
  // which makes the pulsing. A pulled handbrake bypasses this and can lock the wheels.
  if (settings.ABS && handbrakeInput < 0.1f && std::abs(ForwardSlip(wc)) > 0.35f) b = 0.0f;
  wc.brakeTorque = b;
}

void VehicleController::Differential() {
  if (!settings.useDifferential) {
    // Ratios of 1 leave the throttle in ApplyMotorTorque unchanged.
    differentialRatioLeft = differentialRatioRight = 1.0f;
    return;
  }
  // The driven axle is compared; four-wheel drive uses the rear pair, and the resulting ratios
  // then serve its front wheels too.
  const bool front = settings._wheelTypeChoise == WheelType::FWD;
  const WheelCollider& left = front ? *FrontLeftWheelCollider : *RearLeftWheelCollider;
  const WheelCollider& right = front ? *FrontRightWheelCollider : *RearRightWheelCollider;
  const drivetrain::DifferentialShares shares = drivetrain::Differential(left.rpm(), right.rpm());
  differentialRatioLeft = shares.left;
  differentialRatioRight = shares.right;
  differentialDifference = shares.difference;
}

void VehicleController::AntiRollBars() {
  engine::Rigidbody& body = *rigid;
  // Gives how far the suspension is extended, from 0 when fully compressed to 1 when hanging; a
  // wheel in the air counts as 1. A contact 0.6 below the centre with radius 0.5 and travel 0.2
  // gives (0.6 - 0.5) / 0.2 = 0.5.
  const auto travel = [](const WheelCollider& wc, bool& grounded) {
    WheelHit hit;
    grounded = wc.GetGroundHit(hit);
    if (!grounded) return 1.0f;
    const float y = wc.transform().InverseTransformPoint(hit.point).y - wc.center.y;
    return (-y - wc.radius) / wc.suspensionDistance;
  };
  const auto bar = [&](WheelCollider& left, WheelCollider& right) {
    bool groundedLeft = false, groundedRight = false;
    // Left 0.5, right 0.25 and antiRoll 5000 give 1250: the body is pushed down at the extended
    // left wheel and up at the compressed right one, which works against the roll. A negative
    // result swaps the directions.
    const float force = (travel(left, groundedLeft) - travel(right, groundedRight)) * settings.antiRoll;
    // Only a wheel on the ground passes its force on, as one in the air has nothing to push
    // against.
    if (groundedLeft) body.AddForceAtPosition(left.transform().up() * -force, left.transform().position());
    if (groundedRight) body.AddForceAtPosition(right.transform().up() * force, right.transform().position());
    return groundedLeft && groundedRight;
  };
  bar(*FrontLeftWheelCollider, *FrontRightWheelCollider);
  // The call both applies the rear bar and tells whether both rear wheels touch the ground. Only
  // then is a turning push added, up to 2000 at full steer and full gas.
  if (bar(*RearLeftWheelCollider, *RearRightWheelCollider))
    body.AddRelativeTorque({0.0f, steerInput * gasInput * 2000.0f, 0.0f});
}

// ---- frame ------------------------------------------------------------------------------------

void VehicleController::Update() {
  if (canControl) {
    // Keys and pads drive beside the on-screen controls; while they are in use they lead.
    const bool keys = !AIController && (!mobileController || KeysInUse());
    // An AI vehicle takes neither this branch nor the keyboard one, so its pedals and steering
    // stay as they were written elsewhere.
    if (mobileController && !AIController && !keys) {
      if (_mobileControllerType == MobileGUIType::WidgetKitController) WidgetKitControlling();
      if (_mobileControllerType == MobileGUIType::UIController) UIControlling();
      MobileSteeringInputs();
      if (steeringWheelControl) SteeringWheelControlling();
    }
    if (keys) KeyboardControlling();
    if (mobileController && !AIController) MobileButtonsVisibility();
    // Only the two front main wheels are steered, from the lock that the last fixed step worked
    // out.
    ApplySteering(*FrontLeftWheelCollider);
    ApplySteering(*FrontRightWheelCollider);
    Lights();
    ResetCar();
  } else {
    // Losing control lets go of the pedals and returns the boost to 1, which is neutral because it
    // is a factor in the motor torque. The steering and handbrake values are left as they stand.
    gasInput = 0.0f;
    brakeInput = 0.0f;
    boostInput = 1.0f;
  }
  // From here on the work is done without control too, so a truck left coasting still shifts down,
  // turns its wheels and fades its sounds.
  GearBox();
  WheelAlign();
  GroundPhysicsMaterial();
  for (const auto& wc : allWheelColliders)
    if (wc) WheelCamber(*wc);
  Sounds();
  if (settings.useDamage) Damage();
  if (chassis) Chassis();
  if (dashBoard && canControl) DashboardGUI();
}

void VehicleController::ApplySteering(WheelCollider& wc) {
  // The clamp holds an input beyond the range -1 to 1 at the lock: with a lock of 30, an input of
  // 1.2 gives 30 instead of 36.
  wc.steerAngle = Clamp(steerAngle * steerInput, -steerAngle, steerAngle);
}

void VehicleController::GearBox() {
  const float dt = runtime().time().deltaTime();
  // The clutch has to follow whichever pedal is driving, which in reverse is the brake.
  const float pedal = reversing ? brakeInput : gasInput;
  clutchInput = drivetrain::Clutch(clutchInput, speed, settings.gearSpeed[0], changingGear, handbrakeInput >= 0.1f,
                                   FrontWheelSpeed(), pedal, dt);

  const auto shift = [&](int gear) { StartCoroutine(ChangingGear(gear)); };
  if (settings.automaticGear) {
    // The two factors leave a gap that stops the box from hunting. With a gear speed of 40 it
    // shifts up at 44, and the next gear drops back only below 36. The wheel must also turn
    // forward, because speed alone would shift up while the truck rolls backward.
    if (currentGear < settings.totalGears - 1 && !changingGear &&
        speed >= settings.gearSpeed[static_cast<std::size_t>(currentGear)] * 1.1f &&
        FrontLeftWheelCollider->rpm() > 0.0f)
      shift(currentGear + 1);
    // Gear 0 has no lower neighbour, so the test on currentGear also keeps the table index from
    // going to -1.
    if (currentGear >= 1 && !changingGear &&
        speed < settings.gearSpeed[static_cast<std::size_t>(currentGear - 1)] * 0.9f)
      shift(currentGear - 1);
    // With the automatic box on, the shift buttons are not read.
    return;
  }
  if (currentGear < settings.totalGears - 1 && !changingGear && input_->GetButtonDown("KDRShiftUp"))
    shift(currentGear + 1);
  // Not during a shift either: two overlapping shifts would end two gears away.
  if (currentGear >= 1 && !changingGear && input_->GetButtonDown("KDRShiftDown")) shift(currentGear - 1);
}

void VehicleController::Lights() {
  // The key belongs to the player, so AI vehicles must not react to it.
  if (!AIController && input_->GetKeyDown("L")) headLightsOn = !headLightsOn;
  for (const auto& light : brakeLights)
    if (light) light->SetActive(!reversing);
  for (const auto& light : reverseLights)
    if (light) light->SetActive(reversing);
}

void VehicleController::Sounds() {
  const float dt = runtime().time().deltaTime();
  const float pedal = reversing ? brakeInput : gasInput;
  // At 0.02 s per frame the factor is 1 and the sounds reach their target at once; at 0.01 s they
  // cover half the gap.
  const float d = dt * 50.0f;
  // Halfway to the maximum RPM the pitch lies midway between its two limits: 0.8 and 1.6 give 1.2.
  const float enginePitch =
      Lerp(settings.minEngineSoundPitch, settings.maxEngineSoundPitch, engineRPM / settings.maxEngineRPM);
  const auto pitchTowards = [&](engine::AudioSource& s) {
    // With the engine off the pitch sinks to 0, so the loops die down even though their volume
    // keeps a minimum.
    s.pitch = Lerp(s.pitch, engineRunning ? enginePitch : 0.0f, d);
  };
  if (engine::AudioSource* s = engineSoundOn.get()) {
    s->volume = Lerp(s->volume, Clamp(pedal, settings.minEngineSoundVolume, settings.maxEngineSoundVolume), d);
    pitchTowards(*s);
  }
  if (engine::AudioSource* s = engineSoundOff.get()) {
    // The mirror image of the loop above: as the pedal comes up this one swells while the other
    // fades, but never beyond 0.5.
    s->volume = Lerp(s->volume, Clamp(1.0f - pedal, settings.minEngineSoundVolume, 0.5f), d);
    pitchTowards(*s);
  }
  if (engine::AudioSource* s = windSound.get()) {
    s->volume = Lerp(0.0f, settings.maxWindSoundVolume, speed / settings.maxspeed);
    s->pitch = runtime().random().Range(0.9f, 1.1f);
  }
  if (engine::AudioSource* s = brakeSound.get()) {
    // A hiss as the pedal goes down and a puff as it comes up, at the strongest level the pedal
    // and the turning wheels gave while it was held (a pedal still travelling when it passes the
    // threshold, a truck braked to a stop still lets its air out); a margin between the two
    // edges keeps a pedal hovering at the threshold from chattering.
    const bool down = !reversing && brakeInput > (brakeApplied ? 0.05f : 0.1f);
    if (down) {
      // Standing wheels make no hiss. With the pedal at 0.8, the wheel at 25 rpm and a maximum of
      // 1 the level is 0.8 * 0.5 = 0.4.
      const float level = Lerp(0.0f, settings.maxBrakeSoundVolume,
                               Clamp01(brakeInput) * Lerp(0.0f, 1.0f, FrontLeftWheelCollider->rpm() / 50.0f));
      s->volume = brakeApplied ? std::max(s->volume, level) : level;
      if (!brakeApplied) s->Play();
    }
    if (!down && brakeApplied && settings.brakeReleaseClip) s->PlayOneShot(settings.brakeReleaseClip);
    // Stored last, since both edge tests above compare with the state of the frame before.
    brakeApplied = down;
  }
}

void VehicleController::Chassis() {
  const float dt = runtime().time().deltaTime();
  engine::Rigidbody& body = *rigid;
  // The centre of mass sinks from the marker toward the wheel plane as speed rises to 120.
  if (COM) {
    const glm::vec3 scale = transform().localScale();
    const glm::vec3 marker = COM->transform().localPosition();
    const float wheelY = FrontLeftWheelCollider->transform().localPosition().y;
    // With the marker at height 1, the wheels at 0.4 and a speed of 60 the height is halfway, 0.7,
    // before scaling. It is worked out afresh from the marker each frame, so the sinking does not
    // add up.
    body.SetCenterOfMass({marker.x * scale.x, Lerp(marker.y, wheelY, speed / 120.0f) * scale.y, marker.z * scale.z});
  }
  const glm::vec3 angular = body.angularVelocity();
  // The lean eases towards the pitching rate by three times the frame time, and is held within 3
  // either way so that the body cannot tip visibly off its frame.
  verticalLean = Clamp(Lerp(verticalLean, angular.x * settings.chassisVerticalLean, dt * 3.0f), -3.0f, 3.0f);

  const float slip = Clamp(SidewaysSlip(*RearRightWheelCollider), -1.0f, 1.0f);
  const glm::quat toLocal = glm::inverse(body.rotation());
  // In the truck's own frame y is the rate of turning about its upright axis, whatever slope it
  // stands on.
  const glm::vec3 a = toLocal * angular;
  const float z = (toLocal * body.velocity()).z;
  // Driving forward, the lean takes its sign from the turn. Rolling backward, only the size of the
  // turn is used and the sideways slip of the rear right wheel gives the sign.
  const float target = z >= 0.0f ? a.y * settings.chassisHorizontalLean
                                 : (slip > 0.0f ? -1.0f : 1.0f) * std::abs(a.y) * settings.chassisHorizontalLean;
  horizontalLean = Clamp(Lerp(horizontalLean, target, dt * 3.0f), -3.0f, 3.0f);

  // A value that is not finite would spoil the chassis rotation, so it is not written.
  if (std::isfinite(verticalLean) && std::isfinite(horizontalLean) && !engine::Approximately(verticalLean, 0.0f) &&
      !engine::Approximately(horizontalLean, 0.0f)) {
    engine::Transform& t = chassis->transform();
    t.SetLocalRotation(engine::Euler(verticalLean, t.localRotation().y + angular.z, horizontalLean));
  }
}

// ---- set-up -----------------------------------------------------------------------------------

void VehicleController::CreateWheelColliders() {
  // Only the front left model is required here; the loop below passes over any other that is
  // missing, and its collider reference stays as it was.
  if (!FrontLeftWheelTransform) {
    engine::Log::Error(
        "You haven't choose your Wheel Transforms. Please select all of your Wheel Transforms before creating Wheel "
        "Colliders. Script needs to know their positions, aye?");
    return;
  }
  // The vehicle keeps this unrotated pose afterwards; its former rotation is not put back.
  transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  engine::GameObject* holder = scene().CreateObject("Wheel Colliders", &gameObject());
  // With no offset and a scale of 1 the holder adds nothing of its own to the colliders' placing.
  holder->transform().SetLocalPosition(glm::vec3(0.0f));
  holder->transform().SetLocalScale(glm::vec3(1.0f));

  // Each model is paired with the address of the member that will refer to its collider, so one
  // loop can fill all four.
  const std::array<std::pair<engine::GameObject*, engine::Ref<WheelCollider>*>, 4> wheels = {{
      {FrontLeftWheelTransform.get(), &FrontLeftWheelCollider},
      {FrontRightWheelTransform.get(), &FrontRightWheelCollider},
      {RearLeftWheelTransform.get(), &RearLeftWheelCollider},
      {RearRightWheelTransform.get(), &RearRightWheelCollider},
  }};
  const WheelColliderTemplate& w = settings.wheelColliderTemplate;
  for (const auto& [model, slot] : wheels) {
    if (!model) continue;
    engine::GameObject* o = scene().CreateObject(model->name(), holder);
    o->transform().SetPosition(model->transform().position());
    auto* wc = o->AddComponent<WheelCollider>();
    // Half the model's height, divided by the vehicle's scale so that the scale is not counted
    // twice: a height of 1 at scale 0.5 gives a radius of 1. A model without a measurable size
    // leaves the collider's own radius.
    if (const auto size = RendererSize(*model)) wc->radius = size->y * 0.5f / transform().localScale().y;
    wc->mass = w.mass;
    wc->suspensionDistance = w.suspensionDistance;
    wc->forceAppPointDistance = w.forceAppPointDistance;
    wc->suspensionSpring = w.suspensionSpring;
    // The collider's centre is the wheel at full compression: lifted so that the wheel rests
    // where its model is.
    wc->center = glm::vec3(0.0f, (1.0f - w.suspensionSpring.targetPosition) * w.suspensionDistance, 0.0f);
    wc->forwardFriction = settings.forwardFriction;
    wc->sidewaysFriction = settings.sidewaysFriction;
    AddWheelSkidmarks(*o);
    *slot = wc;
  }
}

// ---- data -------------------------------------------------------------------------------------

void VehicleController::Describe(engine::TypeBuilder<VehicleController>& t) {
  using V = VehicleController;
  t.Name("VehicleController");
  t.Field("parameters", &V::parameters);
  // These three add their own members to the same builder, so a field must not be listed both
  // there and here.
  DescribeInput(t);
  DescribeDamage(t);
  DescribeDashboard(t);
  t.Field("rigid", &V::rigid);
  t.Field("canControl", &V::canControl);
  t.Field("mobileController", &V::mobileController);
  t.Field("_mobileControllerType", &V::_mobileControllerType);
  t.Field("AIController", &V::AIController);
  t.Field("dashBoard", &V::dashBoard);
  t.Field("_dashboardType", &V::_dashboardType);
  t.Field("useAccelerometerForSteer", &V::useAccelerometerForSteer);
  t.Field("steeringWheelControl", &V::steeringWheelControl);
  t.Field("gyroTiltMultiplier", &V::gyroTiltMultiplier);
  t.Field("demoGUI", &V::demoGUI);
  t.Field("autoFindButtons", &V::autoFindButtons);
  t.Field("FrontLeftWheelTransform", &V::FrontLeftWheelTransform);
  t.Field("FrontRightWheelTransform", &V::FrontRightWheelTransform);
  t.Field("RearLeftWheelTransform", &V::RearLeftWheelTransform);
  t.Field("RearRightWheelTransform", &V::RearRightWheelTransform);
  t.Field("RearLeftWheelTransform_1", &V::RearLeftWheelTransform_1);
  t.Field("RearRightWheelTransform_1", &V::RearRightWheelTransform_1);
  t.Field("FrontLeftWheelCollider", &V::FrontLeftWheelCollider);
  t.Field("FrontRightWheelCollider", &V::FrontRightWheelCollider);
  t.Field("RearLeftWheelCollider", &V::RearLeftWheelCollider);
  t.Field("RearRightWheelCollider", &V::RearRightWheelCollider);
  // Start rebuilds this list from the children, so a value from the data does not outlast it.
  t.Field("allWheelColliders", &V::allWheelColliders);
  t.Field("ExtraRearWheelsTransform", &V::ExtraRearWheelsTransform);
  t.Field("ExtraRearWheelsCollider", &V::ExtraRearWheelsCollider);
  t.Field("SteeringWheel", &V::SteeringWheel);
  t.Field("COM", &V::COM);
  t.Field("_rotationValueFL", &V::_rotationValueFL);
  t.Field("_rotationValueFR", &V::_rotationValueFR);
  t.Field("_rotationValueRL", &V::_rotationValueRL);
  t.Field("_rotationValueRR", &V::_rotationValueRR);
  t.Field("rotationValueExtra", &V::rotationValueExtra);
  t.Field("engineRunning", &V::engineRunning);
  t.Field("engineStarting", &V::engineStarting);
  t.Field("canGoReverseNow", &V::canGoReverseNow);
  t.Field("currentGear", &V::currentGear);
  t.Field("changingGear", &V::changingGear);
  t.Field("engineRPM", &V::engineRPM);
  t.Field("speed", &V::speed);
  t.Field("acceleration", &V::acceleration);
  t.Field("lastVelocity", &V::lastVelocity);
  t.Field("reversing", &V::reversing);
  t.Field("gasInput", &V::gasInput);
  t.Field("brakeInput", &V::brakeInput);
  t.Field("steerInput", &V::steerInput);
  t.Field("handbrakeInput", &V::handbrakeInput);
  t.Field("clutchInput", &V::clutchInput);
  t.Field("fuelInput", &V::fuelInput);
  t.Field("boostInput", &V::boostInput);
  t.Field("steerAngle", &V::steerAngle);
  // Start copies steerAngle over this, so the steering lock is to be set through steerAngle.
  t.Field("defSteerAngle", &V::defSteerAngle);
  t.Field("differentialRatioRight", &V::differentialRatioRight);
  t.Field("differentialRatioLeft", &V::differentialRatioLeft);
  t.Field("differentialDifference", &V::differentialDifference);
  t.Field("resetTime", &V::resetTime);
  t.Field("chassis", &V::chassis);
  t.Field("verticalLean", &V::verticalLean);
  t.Field("horizontalLean", &V::horizontalLean);
  t.Field("headLights", &V::headLights);
  t.Field("brakeLights", &V::brakeLights);
  t.Field("reverseLights", &V::reverseLights);
  t.Field("headLightsOn", &V::headLightsOn);
  t.Field("_groundMaterial", &V::_groundMaterial);
  t.Field("UseTerrainSplatMapForGroundPhysic", &V::UseTerrainSplatMapForGroundPhysic);
  t.Field("steeringWheelIsTouching", &V::steeringWheelIsTouching);
  // Each setting by its own name, after "parameters" so that it goes over the set read whole.
  t.Fields(&V::settings);
  t.Method("KillOrStartEngine", &V::KillOrStartEngine);
  t.Method("CreateWheelColliders", &V::CreateWheelColliders);
}

}  // namespace game
