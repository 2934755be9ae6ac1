#include "game/game_types.h"

#include "bus/bus_types.h"
#include "camera/camera_types.h"
#include "engine/data/registry.h"
#include "game/player_spawn.h"
#include "vehicle/vehicle_types.h"
#include "world/world_types.h"

namespace game {

void RegisterGameTypes() {
  engine::Registry::Global().Add<PlayerSpawn>();
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterBusTypes();
  world::RegisterWorldTypes();
}

}  // namespace game
