#pragma once
// The delivery stop zone, a copy of the catalogue's template at the job's drop point: stopping in
// it with more than one wheel inside (and, in a truck, the trailer coupled) delivers the job.
#include "engine/core/component.h"

namespace jobs {

class BusStopZone : public engine::Component {
 public:
  bool StopBus = false;
  int WheelCount = 0;

  void Start() override;
  void OnEnable() override { WheelCount = 0; }
  void OnDisable() override { WheelCount = 0; }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<BusStopZone>& t);

 private:
  bool delivered_ = false;
};

}  // namespace jobs
