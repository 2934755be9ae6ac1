#pragma once

namespace engine {

// Makes the core's own components (Spin, Lifetime) known to scene files by name; the core
// itself sits below the registry.
void RegisterCoreTypes();

}  // namespace engine
