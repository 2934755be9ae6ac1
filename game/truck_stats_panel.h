#pragma once
// The garage's three feature bars of the shown truck: top speed, pulling power and handling,
// each taken from the truck's own driving settings and set against the rest of the fleet, so a
// retuned truck shows its new figures without touching the panel.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

struct VehicleParameters;

// The figures the bars compare.
struct TruckFigures {
  float topSpeed = 0.0f;  // maxspeed
  float pulling = 0.0f;   // peak wheel torque
  float handling = 0.0f;  // steering lock kept at speed × the speed it is kept to
};
TruckFigures FiguresOf(const VehicleParameters& p);
// Fills for `shown` among `fleet`: the weakest truck of a figure fills kLowest, the strongest 1.
std::array<float, 3> BarFills(const std::vector<TruckFigures>& fleet, std::size_t shown);

class TruckStatsPanel : public engine::Component {
 public:
  static inline engine::Ref<TruckStatsPanel> instance;
  static constexpr float kLowest = 0.3f;

  engine::Ref<engine::Image> speed_img, pickup_img, handle_img;
  std::vector<engine::Ref<engine::GameObject>> speed, pickup, handling;
  int SpeedL = 0, PickupL = 0, HandlingL = 0;
  int truck = 0;

  // Refreshes the bars for the GameController's current truck.
  void CurTruck();
  // The segmented display: the first SpeedL / PickupL / HandlingL segments lit.
  void TruckFeatures();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<TruckStatsPanel>& t);
};

}  // namespace game
