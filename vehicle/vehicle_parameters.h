#pragma once
// What a vehicle is, as plain data: engine, gearbox, drive, brakes, steering, chassis, tyre
// templates and sounds. Each truck, the bus and every traffic car is one file,
// content/vehicles/NAME.json, whose fields are the names below; a file may start from another
// with "base" and change only what differs. A VehicleController holds them as its `settings`,
// apart from the state of the drive.
//
// Angles in degrees, torques in N·m per wheel, speeds in the game's speed unit (|v| × 3),
// revolutions per minute.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/data/schema.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/wheel_model.h"

namespace engine {
class Runtime;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

// Which axle the engine drives.
enum class WheelType { FWD = 0, RWD = 1, AWD = 2 };
inline constexpr std::array<std::pair<std::string_view, WheelType>, 3> EnumEntries(WheelType) {
  return {{{"FWD", WheelType::FWD}, {"RWD", WheelType::RWD}, {"AWD", WheelType::AWD}}};
}

// The wheel collider values CreateWheelColliders writes besides the radius (taken from the
// wheel model) and the two friction templates.
struct WheelColliderTemplate {
  float mass = 20.0f;                  // kg
  float suspensionDistance = 0.3f;     // m of travel
  float forceAppPointDistance = 0.3f;  // m above the resting wheel's base
  engine::JointSpring suspensionSpring;
  static void Describe(engine::TypeBuilder<WheelColliderTemplate>& t);
};

struct VehicleParameters {
  // ---- drive ----
  WheelType _wheelTypeChoise = WheelType::RWD;
  bool applyEngineTorqueToExtraRearWheelColliders = true;
  bool useDifferential = true;
  bool ABS = true;  // anti-lock on the service brake
  bool ASR = true;  // traction control

  // ---- engine and gearbox ----
  bool runEngineAtAwake = true;
  bool canEngineStall = true;
  bool autoReverse = true;
  bool automaticGear = true;
  // One curve per gear, over speed ÷ maxspeed: the share of engineTorque that gear gives.
  std::vector<engine::AnimationCurve> engineTorqueCurve;
  // Per gear the speed at which it is "full"; index 0 is first gear.
  std::vector<float> gearSpeed;
  float engineTorque = 2500.0f;  // peak wheel torque, N·m
  float maxEngineRPM = 8000.0f;
  float minEngineRPM = 1000.0f;  // idle
  int totalGears = 6;
  float maxspeed = 220.0f;

  // ---- steering, brakes, chassis ----
  float steerAngle = 40.0f;  // low-speed lock; the controller's current lock starts here
  float highspeedsteerAngle = 6.0f;
  float highspeedsteerAngleAtspeed = 80.0f;
  float antiRoll = 10000.0f;  // N per unit of travel difference
  float brake = 4000.0f;      // N·m per braked wheel at full brake
  float chassisVerticalLean = 4.0f;
  float chassisHorizontalLean = 4.0f;
  bool useDamage = true;

  // ---- tyres: templates for CreateWheelColliders ----
  engine::WheelFrictionCurve forwardFriction = engine::WheelFrictionCurve::Forward();
  engine::WheelFrictionCurve sidewaysFriction = engine::WheelFrictionCurve::Sideways();
  WheelColliderTemplate wheelColliderTemplate;

  // ---- sounds ----
  engine::AudioClipPtr engineStartClip, engineClipOn, engineClipOff;
  std::vector<engine::AudioClipPtr> gearShiftingClips, crashClips;
  engine::AudioClipPtr windClip, brakeClip, asphaltSkidClip, grassSkidClip, sandSkidClip;
  engine::AudioClipPtr brakeReleaseClip;  // the puff when the brake is let off
  float minEngineSoundPitch = 0.75f;
  float maxEngineSoundPitch = 1.75f;
  float minEngineSoundVolume = 0.05f;
  float maxEngineSoundVolume = 0.85f;
  float maxGearShiftingSoundVolume = 0.3f;
  float maxCrashSoundVolume = 1.0f;
  float maxWindSoundVolume = 0.25f;
  float maxBrakeSoundVolume = 0.35f;

  // Empty when a vehicle can drive with these values; otherwise what is wrong (a gear without
  // its speed or torque curve, a speed that would divide by zero).
  std::string Problem() const;

  static std::string AssetPath(const std::string& name) { return "vehicles/" + name + ".json"; }
  // content/vehicles/NAME.json of the runtime's content, read over `into` (its "base" first).
  // Throws engine::DataError naming the file and field.
  static void ReadFile(engine::Runtime& runtime, const std::string& name, VehicleParameters& into);
  // The fields of a JSON object over `into`, after loading the file its "base" names.
  static void ReadObject(const engine::Json& object, VehicleParameters& into, engine::LoadContext& ctx);

  static void Describe(engine::TypeBuilder<VehicleParameters>& t);
};

// A controller's parameters as one entry in data. A file name replaces every parameter; an
// object sets the ones it names over the current values, after its "base" file if it has one:
//   "parameters": "truck10t"
//   "parameters": {"base": "truck10t", "maxspeed": 90, "brake": 6000}
// Written back, it is the whole set of current values.
class VehicleParametersSlot {
 public:
  // `read` runs after data has set the parameters.
  explicit VehicleParametersSlot(VehicleParameters& target, std::function<void()> read = {})
      : target_(&target), read_(std::move(read)) {}
  VehicleParametersSlot(const VehicleParametersSlot&) = delete;
  VehicleParametersSlot& operator=(const VehicleParametersSlot&) = delete;

  VehicleParameters& target() const { return *target_; }
  void Read() const {
    if (read_) read_();
  }
  std::string fileName;  // the file last read whole or as a base; empty for inline values

 private:
  VehicleParameters* target_;
  std::function<void()> read_;
};

}  // namespace game

namespace engine {

template <>
struct Codec<game::VehicleParametersSlot> {
  // Typed text that parses as JSON is an object of values; any other is a file name.
  static std::string Kind() { return "vehicle parameters (file name or object)"; }
  static void Read(game::VehicleParametersSlot& v, const Json& j, LoadContext& ctx);
  static Json Write(const game::VehicleParametersSlot& v);
  static void Copy(game::VehicleParametersSlot& d, const game::VehicleParametersSlot& s, const Remap&);
};

}  // namespace engine
