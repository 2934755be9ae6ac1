#pragma once

namespace engine {

// Makes the engine's own component types known to scene files by name. Lives where the modules
// are assembled, so no module below includes the ones above it.
void RegisterEngineTypes();

}  // namespace engine
