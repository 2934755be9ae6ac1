#pragma once
// The vehicles' shared settings asset (content/KDRAssets/KDR_Settings.json): which controls the
// player drives with, the tilt sensitivity and the desktop key bindings. Read once per content
// folder by its first reader and kept.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class Runtime;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };
inline constexpr std::array<std::pair<std::string_view, ControllerType>, 3> EnumEntries(ControllerType) {
  return {{{"Keyboard", ControllerType::Keyboard}, {"Mobile", ControllerType::Mobile}, {"Custom", ControllerType::Custom}}};
}

struct VehicleSettings {
  ControllerType controllerType = ControllerType::Keyboard;
  bool useAccelerometerForSteering = false;
  bool useSteeringWheelForSteering = false;
  float gyroSensitivity = 2.0f;

  // Key bindings, by the input's key names ("Space", "Left Shift").
  std::string changeCameraKB = "C";
  std::string slowMotionKB = "G";
  std::string handbrakeKB = "Space";
  std::string startEngineKB = "I";
  std::string lowBeamHeadlightsKB = "L";
  std::string highBeamHeadlightsKB = "K";
  std::string indicatorRightKB = "E";
  std::string indicatorLeftKB = "Q";
  std::string indicatorHazardKB = "Z";
  std::string shiftGearUpKB = "Left Shift";
  std::string shiftGearDownKB = "Left Ctrl";
  std::string NGearKB = "N";
  std::string boostKB = "F";
  std::string enterExitVehicleKB = "E";

  static constexpr std::string_view kResourcePath = "KDRAssets/KDR_Settings";
  static std::string AssetPath() { return std::string(kResourcePath) + ".json"; }

  // The kept settings of this runtime's content, read on first use. Null, with one error logged
  // naming the file, when the content has none; broken data stops the game as any content does.
  static VehicleSettings* Instance(engine::Runtime& runtime);
  // Reads the asset afresh; null when there is none. Throws DataError for broken data.
  static std::shared_ptr<VehicleSettings> Load(engine::Runtime& runtime);

  static void Describe(engine::TypeBuilder<VehicleSettings>& t);
};

}  // namespace game
