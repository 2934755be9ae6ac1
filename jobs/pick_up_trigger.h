#pragma once
// The pick-up trigger of a city, a child of its parked trailer: the truck driving into it hides
// the parked trailer and couples the trailer variant that one showed (the job's).
#include "engine/core/component.h"

namespace jobs {

class BusStopSpawner : public engine::Component {
 public:
  int Number = 0;          // the trailer variant to couple, read from the parked trailer's hitch
  int PassangerCount = 0;  // passengers of a bus stop

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<BusStopSpawner>& t);
};

}  // namespace jobs
