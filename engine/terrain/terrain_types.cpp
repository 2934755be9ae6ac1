/*
 * Adds Terrain to the global registry when its one function is called.
 */
#include "engine/terrain/terrain_types.h"

#include "engine/data/registry.h"
#include "engine/terrain/terrain.h"

namespace engine {

void RegisterTerrainTypes() { Registry::Global().Add<Terrain>(); }

}  // namespace engine
