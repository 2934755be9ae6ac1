#pragma once
// The game's runtime headless, as the benchmarks that load its scenes set it up: every type
// registered once, an in-memory preference store, input, physics (between the given subsystems,
// for timing its step), silent sound and the content folder's scenes.
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/prefs/pref_store.h"
#include "game/game_types.h"

namespace haulway_bench {

// Returns the content folder the scenes come from.
inline std::shared_ptr<engine::Content> SetUpGameRuntime(engine::Runtime& runtime,
                                                         std::unique_ptr<engine::Subsystem> beforePhysics = nullptr,
                                                         std::unique_ptr<engine::Subsystem> afterPhysics = nullptr) {
  static const bool registered = [] {
    engine::Log::SetEcho(false);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    return true;
  }();
  (void)registered;
  runtime.SetPrefs(engine::PrefStore::InMemory());
  engine::Input::Of(runtime);
  if (beforePhysics) runtime.AddSubsystem(std::move(beforePhysics));
  engine::AddPhysics(runtime);
  if (afterPhysics) runtime.AddSubsystem(std::move(afterPhysics));
  engine::AddAudio(runtime, engine::AudioBackendKind::Silent);
  auto content = std::make_shared<engine::Content>(HAULWAY_CONTENT_DIR);
  content->LoadLayers(runtime.layers());
  runtime.scenes().SetSource(std::make_unique<engine::ContentScenes>(runtime, content, content->LoadBuildOrder()));
  return content;
}

}  // namespace haulway_bench
