#pragma once

namespace game {

// Makes the vehicle components known to scene files by name.
void RegisterVehicleTypes();

}  // namespace game
