#pragma once
// Lights and the scene's look: one shadow-casting directional sun, spot lights (headlights),
// point lights, and a RenderSettings object for ambient light, sky and fog.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Directional, Spot, Point };
constexpr std::array<std::pair<std::string_view, LightType>, 3> EnumEntries(LightType) {
  return {{{"Directional", LightType::Directional}, {"Spot", LightType::Spot}, {"Point", LightType::Point}}};
}
enum class LightShadows { None, Hard, Soft };
constexpr std::array<std::pair<std::string_view, LightShadows>, 3> EnumEntries(LightShadows) {
  return {{{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}}};
}

// Shines along its object's forward (+Z) axis.
class Light : public Component {
 public:
  static void Describe(TypeBuilder<Light>& t);

  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;      // spot and point
  float spotAngle = 30.0f;  // full cone, degrees
  LightShadows shadows = LightShadows::None;  // directional only
  float shadowStrength = 1.0f;
  float shadowBias = 0.05f;
  int cullingMask = -1;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSubsystem;
  std::size_t slot_ = 0;
};

// Ambient light, sky and fog of a scene.
struct SceneLook {
  Color ambientSkyColor{0.56f, 0.63f, 0.74f, 1.0f};
  Color ambientGroundColor{0.34f, 0.31f, 0.27f, 1.0f};
  float ambientIntensity = 1.0f;
  Color skyTopColor{0.20f, 0.40f, 0.74f, 1.0f};
  Color skyHorizonColor{0.74f, 0.84f, 0.94f, 1.0f};
  Color skyGroundColor{0.44f, 0.46f, 0.46f, 1.0f};
  bool fog = true;
  Color fogColor{0.74f, 0.83f, 0.92f, 1.0f};
  float fogStartDistance = 400.0f;
  float fogEndDistance = 1500.0f;
  float shadowDistance = 80.0f;  // metres from the camera that get sun shadows
  int shadowResolution = 2048;
};

// The first enabled one in the loaded scenes is used; without one the SceneLook defaults hold.
class RenderSettings : public Component, public SceneLook {
 public:
  static void Describe(TypeBuilder<RenderSettings>& t);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSubsystem;
  std::size_t slot_ = 0;
};

}  // namespace engine
