#include "game/game_types.h"

#include "bus/bus_types.h"
#include "camera/camera_types.h"
#include "engine/data/registry.h"
#include "game/game_controller.h"
#include "game/reward_counter_text.h"
#include "game/screen_scale_adapter.h"
#include "game/sound_controller.h"
#include "jobs/delivery_zone.h"
#include "jobs/mission_button.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"
#include "jobs/station_zone.h"
#include "vehicle/touch_pedal_button.h"
#include "vehicle/vehicle_types.h"
#include "world/world_types.h"

namespace game {

void RegisterGameTypes() {
  engine::Registry& r = engine::Registry::Global();
  r.Add<GameController>();
  r.Add<SoundController>();
  r.Add<SetSound>();
  r.Add<UiScaleFitter>();
  r.Add<RewardCounterText>();
  r.Add<LevelCounterText>();
  r.Add<TouchPedalButton>();
  r.Add<MobileDriveButtons>();
  r.Add<jobs::MissionProgress>();
  r.Add<jobs::MissionTimer>();
  r.Add<jobs::CityBusStopZone>();
  r.Add<jobs::MissionButton>();
  r.Add<jobs::BusStopZone>();
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterBusTypes();
  world::RegisterWorldTypes();
}

}  // namespace game
