/*
 * Answers ray and sphere queries by asking the runtime's physics worlds in turn and merging their
 * hits, and passes layer rules and gravity through from the settings. Single-hit queries carry the
 * nearest hit from world to world, while RaycastAll gathers first and sorts at the end. Whether
 * triggers count is settled before the loop, so one query treats all worlds alike.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Only UseGlobal consults the settings; an explicit Ignore or Collide overrides them either way.
bool HitTriggers(Runtime& runtime, QueryTriggerInteraction q) {
  if (q == QueryTriggerInteraction::UseGlobal) return Physics::Settings(runtime).queriesHitTriggers;
  return q == QueryTriggerInteraction::Collide;
}
}  // namespace

PhysicsSettings& Physics::Settings(Runtime& runtime) {
  if (auto* sub = runtime.GetSubsystem<PhysicsSubsystem>()) return sub->settings;
  // One object serves all runtimes without the subsystem, so a change made through the returned
  // reference shows up in each of them.
  static PhysicsSettings fallback;
  return fallback;
}

bool Physics::Raycast(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  const bool withTriggers = HitTriggers(runtime, triggers);
  bool any = false;
  PhysicsSubsystem::ForEachWorld(runtime, [&](PhysicsWorld& w) {
    // A local hit keeps a world's result away from the caller's `hit` until it is known to be
    // nearer; with no hit at all, `hit` stays untouched.
    RaycastHit h;
    // Once a hit is known its distance becomes the limit: after one at 12 m, the next world is
    // searched only up to 12 m. The strict comparison keeps the earlier world's hit on a tie.
    if (w.Raycast(origin, direction, h, any ? hit.distance : maxDistance, layerMask, withTriggers) &&
        (!any || h.distance < hit.distance)) {
      hit = h;
      any = true;
    }
  });
  return any;
}

bool Physics::Raycast(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(runtime, origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  const bool withTriggers = HitTriggers(runtime, triggers);
  PhysicsSubsystem::ForEachWorld(runtime, [&](PhysicsWorld& w) {
    w.RaycastAll(origin, direction, maxDistance, layerMask, withTriggers, out);
  });
  // Orders the hits across worlds; being stable, the sort leaves equal distances in the order they
  // were gathered.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool Physics::SphereCast(Runtime& runtime, const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  const bool withTriggers = HitTriggers(runtime, triggers);
  bool any = false;
  PhysicsSubsystem::ForEachWorld(runtime, [&](PhysicsWorld& w) {
    RaycastHit h;
    // Narrows the search as Raycast does; the distances compare directly because each world sweeps
    // the same sphere from the same origin.
    if (w.SphereCast(origin, radius, direction, h, any ? hit.distance : maxDistance, layerMask, withTriggers) &&
        (!any || h.distance < hit.distance)) {
      hit = h;
      any = true;
    }
  });
  return any;
}

void Physics::SyncTransforms(Runtime& runtime) {
  PhysicsSubsystem::ForEachWorld(runtime, [](PhysicsWorld& w) { w.Sync(); });
}

void Physics::IgnoreLayerCollision(Runtime& runtime, int layerA, int layerB, bool ignore) {
  // Without a physics subsystem this edits the shared fallback settings.
  Settings(runtime).IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(Runtime& runtime, int layerA, int layerB) {
  // The settings answer whether the layers collide, the opposite of the question asked here, hence
  // the negation.
  return !Settings(runtime).LayersCollide(layerA, layerB);
}

glm::vec3 Physics::Gravity(Runtime& runtime) { return Settings(runtime).gravity; }

}  // namespace engine
