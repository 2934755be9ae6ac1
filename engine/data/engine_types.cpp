/*
 * Gives Spin and Lifetime their update step and their names in data, then fills the global
 * registry with them and the types of the physics, nav, audio, render, terrain and UI parts.
 */
#include "engine/data/engine_types.h"

#include "engine/audio/audio_types.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/core/runtime.h"
#include "engine/core/spin.h"
#include "engine/data/registry.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/terrain/terrain_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void Spin::Update() {
  const Time& t = runtime().time();
  // The speed is multiplied by the elapsed time, so the turn doesn't depend on frame rate: 90
  // degrees per second over 0.02 s gives 1.8 degrees.
  transform().Rotate(degreesPerSecond * (unscaledTime ? t.unscaledDeltaTime() : t.deltaTime()));
}

void Spin::Describe(TypeBuilder<Spin>& t) {
  t.Name("Spin");
  t.Field("degreesPerSecond", &Spin::degreesPerSecond);
  t.Field("unscaledTime", &Spin::unscaledTime);
  t.Method("SetSpeed", &Spin::SetSpeed);
}

void Lifetime::Update() {
  remaining_ -= runtime().time().deltaTime();
  // Steps rarely land on zero, hence <=: 0.5 left with steps of 0.2 goes 0.3, 0.1, -0.1 and ends
  // on the third update. The whole object is destroyed, not just this component.
  if (remaining_ <= 0.0f) runtime().Destroy(&gameObject());
}

void Lifetime::Describe(TypeBuilder<Lifetime>& t) {
  t.Name("Lifetime");
  t.Field("seconds", &Lifetime::seconds);
}

void RegisterEngineTypes() {
  Registry& r = Registry::Global();
  r.Add<Spin>();
  r.Add<Lifetime>();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterAudioTypes();
  RegisterRenderTypes();
  RegisterTerrainTypes();
  RegisterUiTypes();
}

}  // namespace engine
