/*
 * Adds the bus component to the global registry by type.
 */
#include "bus/bus_types.h"

#include "bus/bus_body.h"
#include "engine/data/registry.h"

namespace game {

void RegisterBusTypes() { engine::Registry::Global().Add<BusBody>(); }

}  // namespace game
