#pragma once

namespace engine {

// Makes the engine's own component types known to scene files by name.
void RegisterEngineTypes();

}  // namespace engine
