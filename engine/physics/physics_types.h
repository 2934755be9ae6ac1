#pragma once

namespace engine {

// Makes the physics components known to scene files by name.
void RegisterPhysicsTypes();

}  // namespace engine
