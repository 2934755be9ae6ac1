#pragma once
// A trigger on the road that counts the wheel colliders inside it: the station and delivery zones.
#include "engine/core/component.h"

namespace jobs {

class WheelZone : public engine::Component {
 public:
  bool StopBus = false;  // enough wheels are inside
  int WheelCount = 0;

  void Start() override;
  void OnEnable() override { WheelCount = 0; }
  void OnDisable() override { WheelCount = 0; }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  // More than one wheel holds the stop; a zone may ask for more when one leaves.
  virtual bool StopAfterExit(int wheels) const { return wheels > 1; }
};

}  // namespace jobs
