/*
 * Flushes the preference store on the three SDL events after which the app may be stopped, and
 * leaves other events alone.
 */
#include "engine/app/app_lifecycle.h"

#include "engine/prefs/pref_store.h"

namespace engine {

bool SavePrefsOnLifecycleEvent(PrefStore& prefs, const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      prefs.Flush(kLifecycleSaveWait);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
