#pragma once
// A city's station zone on the road: stopping in it with more than one wheel inside freezes the
// vehicle and opens that city's job board. Not while a job runs.
#include "jobs/wheel_zone.h"

namespace jobs {

class CityBusStopZone : public WheelZone {
 public:
  int _currentCityIndex = 0;

  // The speed shown rounds to 0 (halves to even): −0.5 to 0.5 km/h.
  static bool Stopped(float speed);

  void OnTriggerStay(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<CityBusStopZone>& t);

 protected:
  // Leaving, more than three wheels must stay for the stop to hold.
  bool StopAfterExit(int wheels) const override { return wheels > 3; }
};

}  // namespace jobs
