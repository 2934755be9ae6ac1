#include "vehicle/vehicle_types.h"

#include "engine/data/registry.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void RegisterVehicleTypes() { engine::Registry::Global().Add<VehicleController>(); }

}  // namespace game
