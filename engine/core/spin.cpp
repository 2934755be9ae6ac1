/*
 * Rotates its object on each update by degrees per second times game or unscaled delta time.
 */
#include "engine/core/spin.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

void Spin::Update() {
  const Time& t = runtime().time();
  transform().Rotate(degreesPerSecond * (unscaledTime ? t.unscaledDeltaTime() : t.deltaTime()));
}

}  // namespace engine
