/*
 * Calls the engine modules' registrations in turn, so one call made before content is read makes
 * their component types known. A new module's types need a line here.
 */
#include "engine/app/engine_types.h"

#include "engine/audio/audio_types.h"
#include "engine/data/core_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/terrain/terrain_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAudioTypes();
  RegisterRenderTypes();
  RegisterTerrainTypes();
  RegisterUiTypes();
}

}  // namespace engine
