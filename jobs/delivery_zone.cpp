/*
 * Delivers the running job once the player's vehicle has stopped in the zone. Each trigger call
 * repeats all the checks, so a vehicle that is not ready yet is tried again on a later call. A
 * paid delivery holds the player and removes the zone.
 */
#include "jobs/delivery_zone.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/physics/collider.h"
#include "game/game_controller.h"
#include "jobs/job_result.h"
#include "jobs/mission_timer.h"
#include "jobs/station_zone.h"
#include "vehicle/trailer_hitch.h"

namespace jobs {

void BusStopZone::OnTriggerStay(engine::Collider& other) {
  game::GameController* gc = game::GameController::instance.get();
  MissionProgress* progress = MissionProgress::instance.get();
  MissionTimer* timer = MissionTimer::instance.get();
  if (delivered_ || !StopBus || !gc || !progress || !timer || !other.gameObject().CompareTag("mainTruck") ||
      !CityBusStopZone::Stopped(gc->speed))
    return;
  if (!gc->CoachBusActive) {
    // A truck delivers only with its trailer behind it; without, the zone waits.
    const auto* hitch = gc->playerIns ? gc->playerIns->GetComponent<game::TrailerHitch>() : nullptr;
    if (!hitch || !hitch->Trailer || !hitch->Trailer->activeSelf()) return;
  }
  // A refused delivery leaves delivered_ false, so the zone stays usable.
  if (!DeliverJob(*gc, *progress, *timer)) return;
  // Set before the destroy request, so a further trigger call cannot deliver again.
  delivered_ = true;
  gc->PlayerHolt();
  runtime().Destroy(&gameObject());
}

void BusStopZone::Describe(engine::TypeBuilder<BusStopZone>& t) {
  t.Name("BusStopZone");
  t.Field("StopBus", &BusStopZone::StopBus);
  t.Field("WheelCount", &BusStopZone::WheelCount);
}

}  // namespace jobs
