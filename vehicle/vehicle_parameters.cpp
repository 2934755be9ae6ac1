/*
 * Reads vehicle tuning values from JSON, given either as the name of a file or as an object in
 * place, and checks that together they make a usable vehicle. Both forms end in ReadObjectAt,
 * which first reads the file named by "base" through ReadFileAt and then lays the object's own
 * fields over it, so the two call each other with a growing depth. Only the outermost level is
 * checked by Problem. The slot codec at the end takes the same path, calls the slot's Read once
 * its target is filled, and writes back plain values.
 */
#include "vehicle/vehicle_parameters.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip_codec.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/curve_codec.h"
#include "engine/data/type_builder.h"

namespace game {

namespace {

// The outer file is depth 0, so a chain of eight bases loads and a ninth fails; a file that names
// itself ends there too.
constexpr int kMaxBaseDepth = 8;

// `validate`: the values read are a whole vehicle (a base file may leave gears to its users).
void ReadObjectAt(const engine::Json& object, VehicleParameters& into, engine::LoadContext& ctx, int depth,
                  std::string* baseName, bool validate);

// The asker's context, from, reports a file that cannot be found; errors inside the file go to a
// context of its own, so that they name that file. After a failure the target may be left half
// filled.
void ReadFileAt(engine::Runtime& runtime, const std::string& name, VehicleParameters& into, int depth,
                const engine::LoadContext& from, bool validate) {
  if (depth > kMaxBaseDepth) from.Fail("vehicle parameter files name their \"base\" deeper than 8 (a cycle?)");
  engine::Content* content = engine::ContentOf(runtime);
  if (!content) from.Fail("vehicle parameters \"" + name + "\" need a content folder");
  const std::string rel = VehicleParameters::AssetPath(name);
  if (name.empty() || !content->Exists(rel))
    from.Fail("no vehicle parameters \"" + name + "\" (" + (content->root() / rel).string() + ")");
  engine::LoadContext ctx;
  ctx.file = (content->root() / rel).string();
  ctx.runtime = &runtime;
  try {
    const engine::Json& doc = content->Document(rel);
    if (!doc.is_object()) ctx.Fail("expected an object of vehicle parameters, got " + engine::Show(doc));
    // Every parameter first goes back to its default: a file says all that it does not inherit.
    into = VehicleParameters{};
    ReadObjectAt(doc, into, ctx, depth, nullptr, validate);
    ctx.RunFixups();
  } catch (const engine::DataError& e) {
    // Also name the entry that asked for the file, once, at the outermost file.
    if (depth == 0 && !from.Where().empty()) from.Fail(e.what());
    throw;
  }
}

// Fields the object leaves out keep what the target holds: a base's maxspeed of 90 stays unless
// the object says 110. An object in place without a base is laid over the target's old values,
// since only ReadFileAt resets to defaults.
void ReadObjectAt(const engine::Json& object, VehicleParameters& into, engine::LoadContext& ctx, int depth,
                  std::string* baseName, bool validate) {
  if (!object.is_object())
    ctx.Fail("expected vehicle parameters (a file name or an object), got " + engine::Show(object));
  // Kept so that errors name the right entry: settings becomes settings.base while the base is
  // read, and is restored afterwards.
  const std::string field = ctx.field;
  if (auto it = object.find("base"); it != object.end()) {
    ctx.field = field.empty() ? "base" : field + ".base";
    if (!it->is_string()) ctx.Fail("expected the name of a vehicle parameter file, got " + engine::Show(*it));
    if (!ctx.runtime) ctx.Fail("vehicle parameters with a \"base\" need a runtime");
    ReadFileAt(*ctx.runtime, it->get<std::string>(), into, depth + 1, ctx, false);
    // Only the direct base is reported, not the bases of that base.
    if (baseName) *baseName = it->get<std::string>();
    ctx.field = field;
  }
  engine::ReadFields(engine::SchemaOf<VehicleParameters>(), &into, object, ctx, {"base"});
  if (!validate) return;
  ctx.field = field;
  if (const std::string problem = into.Problem(); !problem.empty()) ctx.Fail(problem);
}

}  // namespace

void WheelColliderTemplate::Describe(engine::TypeBuilder<WheelColliderTemplate>& t) {
  t.Name("WheelColliderTemplate");
  t.Field("mass", &WheelColliderTemplate::mass).Above(0).Max(1e4);
  t.Field("suspensionDistance", &WheelColliderTemplate::suspensionDistance).Range(0, 10);
  t.Field("forceAppPointDistance", &WheelColliderTemplate::forceAppPointDistance).Range(-10, 10);
  t.Field("suspensionSpring", &WheelColliderTemplate::suspensionSpring);
}

// Returns the first problem found, or an empty string. The size checks come before the loop, which
// indexes gearSpeed up to totalGears - 1; extra entries are allowed. Writing !(x > 0) rather than
// x <= 0 also refuses NaN.
std::string VehicleParameters::Problem() const {
  if (totalGears < 1) return "totalGears must be at least 1";
  if (static_cast<int>(gearSpeed.size()) < totalGears)
    return "gearSpeed has " + std::to_string(gearSpeed.size()) + " entries for " + std::to_string(totalGears) +
           " gears";
  if (static_cast<int>(engineTorqueCurve.size()) < totalGears)
    return "engineTorqueCurve has " + std::to_string(engineTorqueCurve.size()) + " curves for " +
           std::to_string(totalGears) + " gears";
  for (int g = 0; g < totalGears; ++g)
    if (!(gearSpeed[static_cast<std::size_t>(g)] > 0.0f)) return "gearSpeed[" + std::to_string(g) + "] must be above 0";
  if (!(maxspeed > 0.0f)) return "maxspeed must be above 0";
  if (!(maxEngineRPM > 0.0f)) return "maxEngineRPM must be above 0";
  // Zero and a value equal to maxEngineRPM are both accepted.
  if (!(minEngineRPM >= 0.0f) || minEngineRPM > maxEngineRPM) return "minEngineRPM must lie in 0 .. maxEngineRPM";
  if (!(highspeedsteerAngleAtspeed > 0.0f)) return "highspeedsteerAngleAtspeed must be above 0";
  return {};
}

void VehicleParameters::ReadFile(engine::Runtime& runtime, const std::string& name, VehicleParameters& into) {
  engine::LoadContext from;
  from.runtime = &runtime;
  ReadFileAt(runtime, name, into, 0, from, true);
}

void VehicleParameters::ReadObject(const engine::Json& object, VehicleParameters& into, engine::LoadContext& ctx) {
  ReadObjectAt(object, into, ctx, 0, nullptr, true);
}

void VehicleParameters::Describe(engine::TypeBuilder<VehicleParameters>& t) {
  using P = VehicleParameters;
  t.Name("VehicleParameters");
  t.Field("_wheelTypeChoise", &P::_wheelTypeChoise);
  t.Field("applyEngineTorqueToExtraRearWheelColliders", &P::applyEngineTorqueToExtraRearWheelColliders);
  t.Field("useDifferential", &P::useDifferential);
  t.Field("ABS", &P::ABS);
  t.Field("ASR", &P::ASR);
  t.Field("runEngineAtAwake", &P::runEngineAtAwake);
  t.Field("canEngineStall", &P::canEngineStall);
  t.Field("autoReverse", &P::autoReverse);
  t.Field("automaticGear", &P::automaticGear);
  t.Field("engineTorqueCurve", &P::engineTorqueCurve);
  // The range alone is not enough: Problem also wants a value above 0 for each gear in use, and at
  // least totalGears entries both here and in engineTorqueCurve.
  t.Field("gearSpeed", &P::gearSpeed).Range(0, 1000);
  t.Field("engineTorque", &P::engineTorque).Range(0, 1e6);
  t.Field("maxEngineRPM", &P::maxEngineRPM);
  t.Field("minEngineRPM", &P::minEngineRPM);
  t.Field("totalGears", &P::totalGears);
  t.Field("maxspeed", &P::maxspeed).Range(0, 1000);
  t.Field("steerAngle", &P::steerAngle).Range(0, 90);
  t.Field("highspeedsteerAngle", &P::highspeedsteerAngle).Range(0, 90);
  t.Field("highspeedsteerAngleAtspeed", &P::highspeedsteerAngleAtspeed);
  t.Field("antiRoll", &P::antiRoll).Range(0, 1e7);
  t.Field("brake", &P::brake).Range(0, 1e7);
  t.Field("chassisVerticalLean", &P::chassisVerticalLean);
  t.Field("chassisHorizontalLean", &P::chassisHorizontalLean);
  t.Field("useDamage", &P::useDamage);
  t.Field("forwardFriction", &P::forwardFriction);
  t.Field("sidewaysFriction", &P::sidewaysFriction);
  t.Field("wheelColliderTemplate", &P::wheelColliderTemplate);
  t.Field("engineStartClip", &P::engineStartClip);
  t.Field("engineClipOn", &P::engineClipOn);
  t.Field("engineClipOff", &P::engineClipOff);
  t.Field("gearShiftingClips", &P::gearShiftingClips);
  t.Field("crashClips", &P::crashClips);
  t.Field("windClip", &P::windClip);
  t.Field("brakeClip", &P::brakeClip);
  t.Field("asphaltSkidClip", &P::asphaltSkidClip);
  t.Field("grassSkidClip", &P::grassSkidClip);
  t.Field("sandSkidClip", &P::sandSkidClip);
  t.Field("minEngineSoundPitch", &P::minEngineSoundPitch);
  t.Field("maxEngineSoundPitch", &P::maxEngineSoundPitch);
  t.Field("minEngineSoundVolume", &P::minEngineSoundVolume);
  t.Field("maxEngineSoundVolume", &P::maxEngineSoundVolume);
  t.Field("maxGearShiftingSoundVolume", &P::maxGearShiftingSoundVolume);
  t.Field("maxCrashSoundVolume", &P::maxCrashSoundVolume);
  t.Field("maxWindSoundVolume", &P::maxWindSoundVolume);
  t.Field("maxBrakeSoundVolume", &P::maxBrakeSoundVolume);
}

}  // namespace game

namespace engine {

// A string names a file; anything else must be an object. The readers sit in an unnamed namespace,
// so this codec has to be defined in the same source file.
void Codec<game::VehicleParametersSlot>::Read(game::VehicleParametersSlot& v, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    if (!ctx.runtime) ctx.Fail("vehicle parameter files need a runtime");
    const std::string name = j.get<std::string>();
    game::ReadFileAt(*ctx.runtime, name, v.target(), 0, ctx, true);
    // Set only after the file was read, so a failed read keeps the old name.
    v.fileName = name;
    v.Read();
    return;
  }
  std::string base;
  game::ReadObjectAt(j, v.target(), ctx, 0, &base, true);
  // An object without a base leaves fileName as it was.
  if (!base.empty()) v.fileName = base;
  v.Read();
}

// Neither the file name nor the base is written, so what is read back no longer follows changes to
// that file.
Json Codec<game::VehicleParametersSlot>::Write(const game::VehicleParametersSlot& v) {
  return Codec<game::VehicleParameters>::Write(v.target());
}

// Copies the values and the name but does not call Read on the copy.
void Codec<game::VehicleParametersSlot>::Copy(game::VehicleParametersSlot& d, const game::VehicleParametersSlot& s,
                                              const Remap&) {
  d.target() = s.target();
  d.fileName = s.fileName;
}

}  // namespace engine
