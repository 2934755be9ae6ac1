#pragma once

namespace engine {

// Makes the terrain component known to scene files by name.
void RegisterTerrainTypes();

}  // namespace engine
