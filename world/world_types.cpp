/*
 * Adds MapBuilder to the global registry, needed before scene files can name it.
 */
#include "world/world_types.h"

#include "engine/data/registry.h"
#include "world/map_builder.h"

namespace world {

void RegisterWorldTypes() { engine::Registry::Global().Add<MapBuilder>(); }

}  // namespace world
