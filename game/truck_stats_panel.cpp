/*
 * Turns the driving settings of the controller's trucks into the fill amounts of three bars.
 * CurTruck collects one set of figures for each truck that has a VehicleController, and BarFills
 * places the shown truck between the lowest and highest of each figure. Nothing is polled: the
 * bars change at Start and on later calls of CurTruck. TruckFeatures stands apart from that path
 * and switches segment objects by the counts stored in the panel.
 */
#include "game/truck_stats_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/ui/image.h"
#include "game/game_controller.h"
#include "vehicle/vehicle_controller.h"

namespace game {

TruckFigures FiguresOf(const VehicleParameters& p) {
  // Handling is a product, so a smaller lock held to a higher speed can rank above a larger one:
  // 30 at 80 gives 2400, 40 at 50 gives 2000.
  return {p.maxspeed, p.engineTorque, p.highspeedsteerAngle * p.highspeedsteerAngleAtspeed};
}

std::array<float, 3> BarFills(const std::vector<TruckFigures>& fleet, std::size_t shown) {
  std::array<float, 3> fills{1.0f, 1.0f, 1.0f};
  // An index outside the fleet, which includes an empty fleet, returns three full bars.
  if (shown >= fleet.size()) return fills;
  // The order here fixes the order of the fills, which CurTruck assigns by index to the speed,
  // pickup and handling images.
  constexpr std::array<float TruckFigures::*, 3> kFigures{&TruckFigures::topSpeed, &TruckFigures::pulling,
                                                          &TruckFigures::handling};
  for (std::size_t f = 0; f < kFigures.size(); ++f) {
    // Starting both bounds from the shown truck guarantees low <= its figure <= high, so the fill
    // stays between kLowest and 1.
    float low = fleet[shown].*kFigures[f], high = low;
    for (const TruckFigures& t : fleet) {
      low = std::min(low, t.*kFigures[f]);
      high = std::max(high, t.*kFigures[f]);
    }
    // A fleet whose trucks are alike in a figure shows it full for all of them.
    fills[f] = high - low < 1e-6f ? 1.0f
                                  : TruckStatsPanel::kLowest +
                                        (1.0f - TruckStatsPanel::kLowest) * (fleet[shown].*kFigures[f] - low) / (high - low);
  }
  return fills;
}

void TruckStatsPanel::Awake() { instance = engine::Ref<TruckStatsPanel>(this); }

void TruckStatsPanel::OnDestroy() {
  // Leaves the reference alone if another panel has registered since.
  if (instance.get() == this) instance = {};
}

void TruckStatsPanel::Start() { CurTruck(); }

void TruckStatsPanel::CurTruck() {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  truck = gc->CurrentTruck;
  std::vector<TruckFigures> fleet;
  std::size_t shown = fleet.size();
  for (std::size_t i = 0; i < gc->playerTruck.size(); ++i) {
    const auto& o = gc->playerTruck[i];
    const VehicleController* v = o ? o->GetComponent<VehicleController>() : nullptr;
    if (!v) continue;
    // The position is counted in fleet, not in playerTruck, since skipped entries shift it: with
    // entry 1 empty, truck 2 sits at 1. It has to be taken before the push_back.
    if (static_cast<int>(i) == truck) shown = fleet.size();
    fleet.push_back(FiguresOf(v->settings));
  }
  // A truck without driving settings leaves the bars as they are.
  if (shown >= fleet.size()) return;
  const std::array<float, 3> fills = BarFills(fleet, shown);
  if (speed_img) speed_img->fillAmount = fills[0];
  if (pickup_img) pickup_img->fillAmount = fills[1];
  if (handle_img) handle_img->fillAmount = fills[2];
}

void TruckStatsPanel::TruckFeatures() {
  auto light = [](const std::vector<engine::Ref<engine::GameObject>>& segments, int lit) {
    // A count of 3 activates segments 0 to 2 and deactivates the rest; zero or less turns all off,
    // and a count beyond the list turns all on.
    for (std::size_t i = 0; i < segments.size(); ++i)
      if (segments[i]) segments[i]->SetActive(static_cast<int>(i) < lit);
  };
  light(speed, SpeedL);
  light(pickup, PickupL);
  light(handling, HandlingL);
}

void TruckStatsPanel::Describe(engine::TypeBuilder<TruckStatsPanel>& t) {
  t.Name("TruckStatsPanel");
  t.Field("speed_img", &TruckStatsPanel::speed_img);
  t.Field("pickup_img", &TruckStatsPanel::pickup_img);
  t.Field("handle_img", &TruckStatsPanel::handle_img);
  t.Field("speed", &TruckStatsPanel::speed);
  t.Field("pickup", &TruckStatsPanel::pickup);
  t.Field("handling", &TruckStatsPanel::handling);
  t.Field("SpeedL", &TruckStatsPanel::SpeedL);
  t.Field("PickupL", &TruckStatsPanel::PickupL);
  t.Field("HandlingL", &TruckStatsPanel::HandlingL);
  t.Field("truck", &TruckStatsPanel::truck);
  t.Method("CurTruck", &TruckStatsPanel::CurTruck);
  t.Method("TruckFeatures", &TruckStatsPanel::TruckFeatures);
}

}  // namespace game
