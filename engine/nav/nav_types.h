#pragma once

namespace engine {

// Makes the navigation components known to scene files by name.
void RegisterNavTypes();

}  // namespace engine
