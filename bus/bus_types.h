#pragma once

namespace game {

// Makes the bus folder's components nameable in scene files.
void RegisterBusTypes();

}  // namespace game
