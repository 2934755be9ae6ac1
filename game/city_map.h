#pragma once
// The city map of the menu: one point per city (Vienna, Budapest, Frankfurt, Warsaw). The chosen
// point is stored under "MapSelected" (Frankfurt on a first visit) and sets the driving scene's
// spawn point.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class Image;
}

namespace game {

// Map point → the host's button name and the spawn point it starts from.
struct CityPoint {
  std::string_view hostName;
  int spawnPoint;
};
inline constexpr std::array<CityPoint, 4> kCityPoints{
    {{"Vienna", 1}, {"Budapest", 3}, {"Frankfurt", 0}, {"Warsaw", 2}}};

class CityMapSelector : public engine::Component {
 public:
  static inline engine::Ref<CityMapSelector> instance;

  std::vector<engine::Ref<engine::Image>> MapPoint;  // in map order; each has a child text
  int MapSelected = 2;
  std::string showBG, grayBG;  // sprites of the chosen point and of the others
  engine::Color showTint = engine::Color::White(), grayTint = engine::Color::White();
  engine::Color showText = engine::Color::Black(), grayText = engine::Color::White();

  void SelectPoint(int Num);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<CityMapSelector>& t);

 private:
  void Highlight(int chosen);
  // The stored choice reaches the host and the spawn point; an unknown one changes nothing.
  void ApplyStoredChoice();
};

}  // namespace game
