/*
 * Adds NavMeshAgent to the global registry of component types.
 */
#include "engine/nav/nav_types.h"

#include "engine/data/registry.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

void RegisterNavTypes() { Registry::Global().Add<NavMeshAgent>(); }

}  // namespace engine
