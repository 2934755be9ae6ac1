#include "game/game_types.h"

#include "vehicle/vehicle_types.h"

namespace game {

void RegisterGameTypes() { RegisterVehicleTypes(); }

}  // namespace game
