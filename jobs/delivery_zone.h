#pragma once
// The delivery stop zone, a copy of the catalogue's template at the job's drop point: stopping in
// it with more than one wheel inside (and, in a truck, the trailer coupled) delivers the job.
#include "jobs/wheel_zone.h"

namespace jobs {

class BusStopZone : public WheelZone {
 public:
  void OnTriggerStay(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<BusStopZone>& t);

 private:
  bool delivered_ = false;
};

}  // namespace jobs
