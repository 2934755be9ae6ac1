/*
 * Reacts to a collider entering the pick-up: hides the parent object and passes its trailer number
 * to the game controller, calling TrailerLoad before TrailerSet. Without a controller or a parent
 * nothing loads.
 */
#include "jobs/pick_up_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/physics/collider.h"
#include "game/game_controller.h"
#include "vehicle/trailer_hitch.h"

namespace jobs {

void BusStopSpawner::OnTriggerEnter(engine::Collider& other) {
  game::GameController* gc = game::GameController::instance.get();
  if (!gc) return;
  engine::Transform* parent = transform().parent();
  engine::GameObject* parked = parent ? &parent->gameObject() : nullptr;
  // This runs before the tag check, so a collider of any tag can refresh Number; without a hitch
  // the old value stays.
  if (!gc->CoachBusActive && parked)
    if (const auto* hitch = parked->GetComponent<game::TrailerHitch>()) Number = hitch->CurrentTrailer;
  if (!parked || !other.gameObject().CompareTag("mainTruck")) return;
  // Only the parked trailer hides: the trigger goes with it, so it cannot load twice.
  parked->SetActive(false);
  gc->TrailerLoad();
  gc->TrailerSet(Number);
}

void BusStopSpawner::Describe(engine::TypeBuilder<BusStopSpawner>& t) {
  t.Name("BusStopSpawner");
  t.Field("Number", &BusStopSpawner::Number);
  t.Field("PassangerCount", &BusStopSpawner::PassangerCount);
}

}  // namespace jobs
