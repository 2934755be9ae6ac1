#pragma once
// A city's station zone on the road: stopping in it with more than one wheel inside freezes the
// vehicle and opens that city's job board. Not while a job runs.
#include "engine/core/component.h"

namespace jobs {

class CityBusStopZone : public engine::Component {
 public:
  int _currentCityIndex = 0;
  bool StopBus = false;
  int WheelCount = 0;

  // A wheel counts when it enters; leaving, more than three must stay for the stop to hold.
  static bool StopAfterEnter(int wheels) { return wheels > 1; }
  static bool StopAfterExit(int wheels) { return wheels > 3; }
  // The speed shown rounds to 0 (halves to even): −0.5 to 0.5 km/h.
  static bool Stopped(float speed);

  void Start() override;
  void OnEnable() override { WheelCount = 0; }
  void OnDisable() override { WheelCount = 0; }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<CityBusStopZone>& t);
};

}  // namespace jobs
