#pragma once
// The dashboard's two halves on a canvas: the needles and the values the vehicle writes every
// frame (DashboardInputs), and the number labels that show them (DashboardDisplay).
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// Which toolkit the needles belong to.
enum class DashboardUIType { UI = 0, WidgetKit = 1 };
inline constexpr std::array<std::pair<std::string_view, DashboardUIType>, 2> EnumEntries(DashboardUIType) {
  return {{{"UI", DashboardUIType::UI}, {"WidgetKit", DashboardUIType::WidgetKit}}};
}

class DashboardInputs : public engine::Component {
 public:
  DashboardUIType _UIType = DashboardUIType::UI;
  engine::Ref<engine::GameObject> RPMNeedle, KMHNeedle;
  engine::Ref<engine::RectTransform> RPMNeedleUI, KMHNeedleUI;
  engine::Ref<engine::GameObject> RPMNeedleWidget, KMHNeedleWidget;
  float RPM = 0.0f, KMH = 0.0f, Gear = 0.0f;

  void GetNeedles();
  static void Describe(engine::TypeBuilder<DashboardInputs>& t);
};

class DashboardDisplay : public engine::Component {
 public:
  engine::Ref<DashboardInputs> inputs;
  engine::Ref<engine::Text> RPMLabel, KMHLabel, GearLabel;

  // "R" for reverse (−1), else the 1-based gear.
  static std::string GearText(float gear);
  void Start() override;
  static void Describe(engine::TypeBuilder<DashboardDisplay>& t);

 private:
  engine::Routine Refresh();
  void Show();
};

}  // namespace game
