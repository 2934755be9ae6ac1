#pragma once

namespace engine {

// Makes the UI's component types known to scene files by name.
void RegisterUiTypes();

}  // namespace engine
