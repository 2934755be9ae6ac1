/*
 * Fills the engine's global type registry with the game's component types. Types named here are
 * added one by one through a single registry reference, then four group functions, which are
 * passed nothing, are called for the vehicle, camera, bus and world types.
 */
#include "game/game_types.h"

#include "bus/bus_types.h"
#include "camera/camera_types.h"
#include "engine/data/registry.h"
#include "game/city_map.h"
#include "game/game_controller.h"
#include "game/garage_drag_rotator.h"
#include "game/menu_controller.h"
#include "game/reward_counter_text.h"
#include "game/scene_components.h"
#include "game/screen_scale_adapter.h"
#include "game/sound_controller.h"
#include "game/steering_wheel_input.h"
#include "game/vehicle_selector.h"
#include "game/truck_stats_panel.h"
#include "jobs/delivery_zone.h"
#include "jobs/job_result.h"
#include "jobs/mission_button.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"
#include "jobs/pick_up_trigger.h"
#include "jobs/station_zone.h"
#include "vehicle/touch_pedal_button.h"
#include "vehicle/vehicle_types.h"
#include "world/world_types.h"

namespace game {

void RegisterGameTypes() {
  // Held by reference so that the additions land in the shared registry; a by-value copy would be
  // lost on return.
  engine::Registry& r = engine::Registry::Global();
  r.Add<GameController>();
  r.Add<MenuController>();
  r.Add<TruckStatsPanel>();
  r.Add<GarageDragRotator>();
  r.Add<SoundController>();
  r.Add<SetSound>();
  r.Add<UiScaleFitter>();
  r.Add<RewardCounterText>();
  r.Add<LevelCounterText>();
  r.Add<TouchPedalButton>();
  r.Add<WidgetKitPedalButton>();
  r.Add<MobileDriveButtons>();
  r.Add<CameraObliqueness>();
  r.Add<StartupSplash>();
  r.Add<ConstantRotator>();
  r.Add<SmoothRotation>();
  r.Add<ActiveToggleButton>();
  r.Add<SceneLoadButton>();
  r.Add<GoToMenu>();
  r.Add<DontDestroyOnLoad>();
  r.Add<SteeringWheelInput>();
  r.Add<VehicleSelector>();
  // No group function is called for the jobs types, so a new one needs its own line here and its
  // header among the includes.
  r.Add<jobs::MissionProgress>();
  r.Add<jobs::MissionTimer>();
  r.Add<jobs::CityBusStopZone>();
  r.Add<jobs::MissionButton>();
  r.Add<jobs::BusStopZone>();
  r.Add<jobs::JobResultController>();
  r.Add<CityMapSelector>();
  r.Add<jobs::BusStopSpawner>();
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterBusTypes();
  // Qualified because this function lives in the world namespace, unlike the three calls before
  // it.
  world::RegisterWorldTypes();
}

}  // namespace game
