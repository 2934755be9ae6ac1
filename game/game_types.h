#pragma once

namespace game {

// Every component type of the game's folders, for scene files; the app calls it once at start.
void RegisterGameTypes();

}  // namespace game
