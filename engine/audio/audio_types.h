#pragma once

namespace engine {

// Makes AudioSource and AudioListener known to scene files by name.
void RegisterAudioTypes();

}  // namespace engine
