/*
 * Opens the job board when the truck stands still in the zone. OnTriggerStay repeats its checks on
 * each call, then records the city, opens the panel, holds the player and switches the zone off.
 */
#include "jobs/station_zone.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/type_builder.h"
#include "engine/physics/collider.h"
#include "game/game_controller.h"
#include "jobs/mission_progress.h"

namespace jobs {

bool CityBusStopZone::Stopped(float speed) { return std::nearbyint(speed) == 0.0f; }

void CityBusStopZone::OnTriggerStay(engine::Collider& other) {
  game::GameController* gc = game::GameController::instance.get();
  MissionProgress* progress = MissionProgress::instance.get();
  // StopBus comes from the wheel colliders counted in WheelZone, while the tag tested here belongs
  // to the truck itself.
  if (!StopBus || !gc || !progress || !other.gameObject().CompareTag("mainTruck") || !Stopped(gc->speed)) return;
  // A running job keeps its city: another station neither offers a second job nor moves it.
  if (gc->MissionActive) return;
  progress->_currentCityNo = _currentCityIndex;
  gc->MissionPanelActivate();
  gc->currentMissionTrigger = engine::Ref<engine::GameObject>(&gameObject());
  gc->PlayerHolt();
  gc->JobStatus();
  // Going inactive ends the stay calls, so one stop opens the board once.
  gameObject().SetActive(false);
}

void CityBusStopZone::Describe(engine::TypeBuilder<CityBusStopZone>& t) {
  t.Name("CityBusStopZone");
  t.Field("_currentCityIndex", &CityBusStopZone::_currentCityIndex);
  t.Field("StopBus", &CityBusStopZone::StopBus);
  t.Field("WheelCount", &CityBusStopZone::WheelCount);
}

}  // namespace jobs
