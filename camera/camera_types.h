#pragma once

namespace game {

// Makes the camera components known to scene files by name.
void RegisterCameraTypes();

}  // namespace game
