// Vehicle parameters as data: files under content/vehicles, "base" files, inline values in a
// scene, overrides of a prefab's values, the errors that name the file, and clones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "data/temp_content.h"
#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/messages.h"
#include "engine/data/scene_builder.h"
#include "game/game_types.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_parameters.h"

namespace haulway_test {
namespace {

using game::VehicleController;
using game::VehicleParameters;

// Two gears: enough for a whole vehicle.
constexpr const char* kCar = R"({
  "_wheelTypeChoise": "FWD", "totalGears": 2, "gearSpeed": [40, 90],
  "engineTorqueCurve": [[[0, 1], [1, 0]], [[0, 0.5], [1, 0.2]]],
  "maxspeed": 150, "brake": 2000, "engineClipOn": "engineOn" })";

// The fixture writes a small content directory for each test: one scene called s and two vehicle
// files, with fastcar built on car. LoadScene then puts one component entry into that scene, loads
// it through the engine and hands back the controller, so the tests see parameters as a real scene
// load leaves them. Tests that need more files write them before they load.
class VehicleParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests load broken data on purpose, so the messages are kept off the console. They
    // are still collected, and the tests read them back through Joined.
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    dir.Write("build.json", R"({"scenes": ["s"]})");
    dir.Write("vehicles/car.json", kCar);
    dir.Write("vehicles/fastcar.json", R"({"base": "car", "maxspeed": 200, "ABS": false})");
  }
  // The entry is pasted into the scene as raw JSON, so it must be one complete component object.
  // Null means that the scene did not load, that it has no V or that V has no controller; the test
  // of broken data counts on this. Each call overwrites the scene, so it can be called again and
  // again.
  VehicleController* LoadScene(const std::string& vehicleEntry) {
    dir.Scene("s", R"({"objects": [{"name": "V", "components": [)" + vehicleEntry + "]}]}");
    UseContent(rt, dir.Path());
    engine::Scene* s = LoadNow(rt, "s");
    if (!s || !s->Find("/V")) return nullptr;
    return s->Find("/V")->GetComponent<VehicleController>();
  }

  // Declared before the runtime and therefore destroyed after it, so the directory is still there
  // while the runtime shuts down.
  TempContent dir;
  engine::Runtime rt;
};

// Reads the game's own content, not the fixture's. Every entry in the directory is taken for a
// parameter file, and its name without the extension is what ReadFile gets. A file has to be
// readable and also free of problems between its values.
TEST_F(VehicleParametersTest, EveryVehicleFileOfTheGameCanDrive) {
  UseContent(rt, HAULWAY_CONTENT_DIR);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(HAULWAY_CONTENT_DIR) + "/vehicles")) {
    const std::string name = entry.path().stem().string();
    VehicleParameters p;
    EXPECT_NO_THROW(VehicleParameters::ReadFile(rt, name, p)) << name;
    EXPECT_EQ(p.Problem(), "") << name;
    ++files;
  }
  // An empty directory would pass the loop without a single check.
  EXPECT_GE(files, 1);
}

TEST_F(VehicleParametersTest, AFileReplacesEveryParameterAndABaseIsReadFirst) {
  VehicleController* v = LoadScene(R"({"type": "VehicleController", "parameters": "fastcar"})");
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  EXPECT_EQ(v->settings._wheelTypeChoise, game::WheelType::FWD);  // from the base
  EXPECT_EQ(v->settings.maxspeed, 200.0f);                        // changed by fastcar
  EXPECT_FALSE(v->settings.ABS);
  EXPECT_EQ(v->settings.brake, 2000.0f);
  EXPECT_EQ(v->settings.engineTorque, 2500.0f);  // neither file says: the default
  ASSERT_EQ(v->settings.engineTorqueCurve.size(), 2u);
  // The second curve runs from 0.5 at 0 to 0.2 at 1, so halfway it gives 0.5 - 0.3 * 0.5 = 0.35.
  EXPECT_FLOAT_EQ(v->settings.engineTorqueCurve[1].Evaluate(0.5f), 0.35f);
  ASSERT_TRUE(v->settings.engineClipOn);
  EXPECT_EQ(v->settings.engineClipOn->name(), "engineOn");
  EXPECT_EQ(v->parameters.fileName, "fastcar");
}

TEST_F(VehicleParametersTest, InlineValuesGoOverTheBaseInAnyKeyOrder) {
  // "base" is read first even though the object's other keys sort before it.
  VehicleController* v = LoadScene(
      R"({"type": "VehicleController", "canControl": false,
          "parameters": {"ABS": true, "base": "fastcar", "brake": 7000, "gearSpeed": [30, 80]}})");
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  EXPECT_TRUE(v->settings.ABS);
  EXPECT_EQ(v->settings.brake, 7000.0f);
  // Three layers meet here: car says 150, fastcar 200 and the scene nothing, so 200 stands. The
  // brake goes the other way, from car's 2000 to the scene's 7000.
  EXPECT_EQ(v->settings.maxspeed, 200.0f);
  // A list is replaced whole, not joined to the base's 40 and 90. It keeps two entries because
  // totalGears is still 2.
  EXPECT_EQ(v->settings.gearSpeed, (std::vector<float>{30, 80}));
  EXPECT_FALSE(v->canControl);
}

TEST_F(VehicleParametersTest, EachSettingIsAFieldOfTheControllerOverTheFile) {
  // The keys sort before "parameters", yet the file is read first and they go over it.
  VehicleController* v =
      LoadScene(R"({"type": "VehicleController", "brake": 5000, "maxspeed": 90, "parameters": "fastcar"})");
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  EXPECT_EQ(v->settings.brake, 5000.0f);
  EXPECT_EQ(v->settings.maxspeed, 90.0f);
  EXPECT_FALSE(v->settings.ABS);  // from the file
  const struct {
    const char* field;
    nlohmann::json value;
  } fields[] = {{"maxspeed", 90.0},          {"brake", 5000.0},    {"ABS", false},
                {"_wheelTypeChoise", "FWD"}, {"steerAngle", 40.0}, {"totalGears", 2}};
  // Reads each setting back by name, as JSON: the wheel type comes out as its name, and the
  // steering angle of 40, which neither the files nor the scene give, is the default.
  for (const auto& f : fields) EXPECT_EQ(engine::GetField(*v, f.field), f.value) << f.field;
  engine::SetFieldFromText(*v, "highspeedsteerAngle", "9");
  EXPECT_EQ(v->settings.highspeedsteerAngle, 9.0f);
}

TEST_F(VehicleParametersTest, TheCurrentLockStartsAtTheSettingAndDrivingLeavesTheSettingAlone) {
  dir.Write("vehicles/tight.json", R"({"base": "car", "steerAngle": 25})");
  VehicleController* v = LoadScene(R"({"type": "VehicleController", "parameters": "tight"})");
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  // The controller has a steerAngle of its own, the current lock, next to the one in its settings.
  // It must start from the file's 25.
  EXPECT_EQ(v->steerAngle, 25.0f);
  EXPECT_EQ(engine::GetField(*v, "steerAngle"), 25.0);
  v->steerAngle = 3.0f;  // as the physics step does at speed
  EXPECT_EQ(v->settings.steerAngle, 25.0f);
  // The parameters are written from the settings, so they still say 25 while the current lock is
  // 3.
  EXPECT_EQ(engine::GetField(*v, "parameters")["steerAngle"], 25.0);
}

TEST_F(VehicleParametersTest, AScenesOverrideChangesOnlyWhatItNamesOfAPrefabsVehicle) {
  dir.Prefab("vehicles/car", R"({"name": "Car", "components": [
      {"type": "VehicleController", "parameters": "car"}]})");
  // The scene's entry has neither a file name nor a base, so it is laid over the prefab's values:
  // 120 replaces car's 150, while the brake and the gears stay car's. The object is found as V
  // because the scene renames the prefab's Car.
  dir.Scene("s", R"({"objects": [{"name": "V", "prefab": "vehicles/car", "components": [
      {"type": "VehicleController", "parameters": {"maxspeed": 120}}]}]})");
  UseContent(rt, dir.Path());
  engine::Scene* s = LoadNow(rt, "s");
  ASSERT_NE(s, nullptr) << engine::Log::Joined();
  auto* v = s->Find("/V")->GetComponent<VehicleController>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->settings.maxspeed, 120.0f);
  EXPECT_EQ(v->settings.brake, 2000.0f);
  EXPECT_EQ(v->settings.totalGears, 2);
}

TEST_F(VehicleParametersTest, ACloneCarriesTheParametersAndTheyReadBackWhole) {
  VehicleController* v = LoadScene(R"({"type": "VehicleController", "parameters": "fastcar"})");
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  // Changed after loading, so a copy that read the file again would show car's 2000 and fail.
  v->settings.brake = 3210.0f;
  engine::GameObject* copy = engine::Instantiate(v->gameObject());
  auto* c = copy->GetComponent<VehicleController>();
  EXPECT_EQ(c->settings.brake, 3210.0f);
  EXPECT_EQ(c->settings.maxspeed, 200.0f);
  EXPECT_EQ(c->settings.gearSpeed, v->settings.gearSpeed);
  EXPECT_EQ(c->settings.engineTorqueCurve, v->settings.engineTorqueCurve);
  // The copy's slot writes into the copy, not into the original.
  c->parameters.target().brake = 1.0f;
  EXPECT_EQ(v->settings.brake, 3210.0f);

  const nlohmann::json written = engine::GetField(*v, "parameters");
  EXPECT_EQ(written["brake"], 3210.0f);
  EXPECT_EQ(written["_wheelTypeChoise"], "FWD");
  // The copy's brake was set to 1 above, so finding 3210 again shows that the written text was
  // really applied. Comparing the whole object then covers the other parameters too.
  engine::SetFieldFromText(*c, "parameters", written.dump());
  EXPECT_EQ(c->settings.brake, 3210.0f);
  EXPECT_EQ(engine::GetField(*c, "parameters"), written);
}

TEST_F(VehicleParametersTest, BrokenDataIsRefusedNamingTheFileAndField) {
  // Field names are matched by case: maxSpeed is not maxspeed.
  dir.Write("vehicles/typo.json", R"({"base": "car", "maxSpeed": 100})");
  dir.Write("vehicles/fewgears.json", R"({"base": "car", "totalGears": 3})");
  // Two files that name each other as base would be followed without end; the limit on depth is
  // what stops them.
  dir.Write("vehicles/loop_a.json", R"({"base": "loop_b"})");
  dir.Write("vehicles/loop_b.json", R"({"base": "loop_a"})");
  dir.Write("vehicles/badclip.json", R"({"base": "car", "windClip": "noSuchSound"})");
  // Each entry is raw JSON for the parameters value, so a file name carries its own quotes. The
  // cases go from bad files to bad inline values: a count that does not match, a wrong type, a
  // number out of range. The one with totalGears alone has no base, so its list of gear speeds is
  // empty.
  const struct {
    const char* entry;
    const char* message;
  } cases[] = {
      {R"("missing")", "no vehicle parameters \"missing\""},
      {R"("typo")", "typo.json: field \"maxSpeed\": unknown field of VehicleParameters"},
      {R"("fewgears")", "gearSpeed has 2 entries for 3 gears"},
      {R"("loop_a")", "deeper than 8"},
      {R"("badclip")", "badclip.json: field \"windClip\""},
      {R"({"base": "car", "gearSpeed": [0, 10]})", "gearSpeed[0] must be above 0"},
      {R"({"totalGears": 1})", "gearSpeed has 0 entries for 1 gears"},
      {R"({"base": 5})", "expected the name of a vehicle parameter file"},
      {R"(12)", "expected vehicle parameters"},
      {R"({"base": "car", "engineTorque": -5})", "engineTorque\": -5 is out of range: expected >= 0"},
      {R"({"base": "car", "wheelColliderTemplate": {"mass": 0}})", "wheelColliderTemplate.mass\": 0 is out of range"},
      {R"({"base": "car", "steerAngle": 1e30})", "steerAngle\": 1e+30 is out of range"},
      {R"({"base": "car", "gearSpeed": [10, 1e38]})", "gearSpeed[1]\": 1e+38 is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // Cleared for each case, or a message left by an earlier one could satisfy the search.
    engine::Log::Clear();
    const VehicleController* v =
        LoadScene(std::string(R"({"type": "VehicleController", "parameters": )") + c.entry + "}");
    EXPECT_EQ(v, nullptr);
    EXPECT_NE(engine::Log::Joined().find(c.message), std::string::npos) << engine::Log::Joined();
    // Whatever went wrong, the log must also say which component's field the bad value was meant
    // for.
    EXPECT_NE(engine::Log::Joined().find("VehicleController.parameters"), std::string::npos) << engine::Log::Joined();
  }
}

}  // namespace
}  // namespace haulway_test
