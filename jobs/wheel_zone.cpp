/*
 * Counts the wheel colliders entering and leaving, and derives StopBus from the count each time; a
 * subclass can change the exit threshold through StopAfterExit.
 */
#include "jobs/wheel_zone.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace jobs {

void WheelZone::Start() {
  WheelCount = 0;
  StopBus = false;
}

void WheelZone::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("WheelObj")) ++WheelCount;
  StopBus = WheelCount > 1;
}

void WheelZone::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag("WheelObj")) --WheelCount;
  StopBus = StopAfterExit(WheelCount);
}

}  // namespace jobs
