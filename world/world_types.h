#pragma once

namespace world {

// Makes the world's components known to scene files by name.
void RegisterWorldTypes();

}  // namespace world
