#pragma once
// What the app does when a phone pauses, backgrounds or ends it: it may be killed there without
// another frame, so whatever the preference store could not write yet is written now.
#include <chrono>

#include <SDL.h>

namespace engine {

class PrefStore;

// A phone gives a backgrounded app a few seconds at most.
inline constexpr std::chrono::milliseconds kLifecycleSaveWait{2000};

// True when `event` was one of those and the store was asked to save.
bool SavePrefsOnLifecycleEvent(PrefStore& prefs, const SDL_Event& event);

}  // namespace engine
