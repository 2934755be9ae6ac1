/*
 * Counts down by deltaTime and destroys the whole object, not just this component, at zero.
 */
#include "engine/core/lifetime.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

void Lifetime::Update() {
  remaining_ -= runtime().time().deltaTime();
  if (remaining_ <= 0.0f) runtime().Destroy(&gameObject());
}

}  // namespace engine
