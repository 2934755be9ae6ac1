/*
 * Loads the vehicles' shared settings through the schema built in Describe and checks that each
 * key binding names a real key. Callers normally enter through Instance, which looks in a map
 * keyed by content root and calls Load only on a miss. Load reports broken data by throwing;
 * Instance catches that and passes the message to the runtime. The result is kept either way, so
 * later calls get the same object or the same null.
 */
#include "vehicle/vehicle_settings.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/type_builder.h"
#include "engine/input/input_types.h"

namespace game {

namespace {

// Kept per content folder: a process runs one, the tests several.
std::map<std::filesystem::path, std::shared_ptr<VehicleSettings>>& Kept() {
  static std::map<std::filesystem::path, std::shared_ptr<VehicleSettings>> kept;
  return kept;
}

}  // namespace

std::shared_ptr<VehicleSettings> VehicleSettings::Load(engine::Runtime& runtime) {
  engine::Content* content = engine::ContentOf(runtime);
  if (!content || !content->Exists(AssetPath())) return nullptr;
  auto settings = std::make_shared<VehicleSettings>();
  engine::LoadContext ctx;
  ctx.file = (content->root() / AssetPath()).string();
  ctx.runtime = &runtime;
  const engine::Json& doc = content->Document(AssetPath());
  // A valid JSON array or number would otherwise reach ReadFields, which works on named fields.
  if (!doc.is_object()) ctx.Fail("expected an object of VehicleSettings fields");
  engine::ReadFields(engine::SchemaOf<VehicleSettings>(), settings.get(), doc, ctx);
  // A binding no key has would silently do nothing.
  for (const engine::FieldInfo& f : engine::SchemaOf<VehicleSettings>().fields) {
    // Bindings are picked by suffix: "handbrakeKB" is checked, "gyroSensitivity" is skipped. A new
    // binding must end in KB to be checked, and a field with that ending must hold a string.
    if (!f.name.ends_with("KB")) continue;
    // Reads the value back from the filled object, not from the document, so defaults the file
    // leaves out are checked too.
    const std::string key = f.write(settings.get()).get<std::string>();
    if (!engine::KeyFromName(key)) {
      ctx.field = f.name;
      ctx.Fail("no key is called \"" + key + "\"");
    }
  }
  return settings;
}

VehicleSettings* VehicleSettings::Instance(engine::Runtime& runtime) {
  engine::Content* content = engine::ContentOf(runtime);
  const std::filesystem::path root = content ? content->root() : std::filesystem::path();
  auto& kept = Kept();
  // A kept null is a hit as well, so a missing file is logged once per root and not looked for
  // again.
  if (auto it = kept.find(root); it != kept.end()) return it->second.get();
  std::shared_ptr<VehicleSettings> settings;
  try {
    settings = Load(runtime);
  } catch (const engine::DataError& e) {
    runtime.Fail(e.what());
  }
  // When Load threw, the file exists and content is set, so neither branch adds a second message.
  if (!settings && content && !content->Exists(AssetPath()))
    engine::Log::Error("no vehicle settings: " + (root / AssetPath()).string() +
                       " is missing, so the on-screen controls keep their scene layout");
  else if (!settings && !content)
    engine::Log::Error("no vehicle settings: the scenes come from no content folder (" + AssetPath() + ")");
  kept[root] = settings;
  return settings.get();
}

void VehicleSettings::Describe(engine::TypeBuilder<VehicleSettings>& t) {
  using S = VehicleSettings;
  t.Name("VehicleSettings");
  t.Field("controllerType", &S::controllerType);
  t.Field("useAccelerometerForSteering", &S::useAccelerometerForSteering);
  t.Field("useSteeringWheelForSteering", &S::useSteeringWheelForSteering);
  t.Field("gyroSensitivity", &S::gyroSensitivity).Range(0, 100);
  t.Field("changeCameraKB", &S::changeCameraKB);
  t.Field("slowMotionKB", &S::slowMotionKB);
  t.Field("handbrakeKB", &S::handbrakeKB);
  t.Field("startEngineKB", &S::startEngineKB);
  t.Field("lowBeamHeadlightsKB", &S::lowBeamHeadlightsKB);
  t.Field("highBeamHeadlightsKB", &S::highBeamHeadlightsKB);
  t.Field("indicatorRightKB", &S::indicatorRightKB);
  t.Field("indicatorLeftKB", &S::indicatorLeftKB);
  t.Field("indicatorHazardKB", &S::indicatorHazardKB);
  t.Field("shiftGearUpKB", &S::shiftGearUpKB);
  t.Field("shiftGearDownKB", &S::shiftGearDownKB);
  t.Field("NGearKB", &S::NGearKB);
  t.Field("boostKB", &S::boostKB);
  t.Field("enterExitVehicleKB", &S::enterExitVehicleKB);
}

}  // namespace game
