#pragma once
// Scene queries over the runtime's physics worlds (the active scene's and the persistent
// scene's), nearest first, and the layer collision matrix.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collision.h"

namespace engine {

class Runtime;
struct PhysicsSettings;

class Physics {
 public:
  // A ray from origin along direction (any length but zero) up to maxDistance, against the
  // colliders on the layers of layerMask. Wheel colliders are not hit.
  static bool Raycast(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray crosses, nearest first.
  static std::vector<RaycastHit> RaycastAll(Runtime& runtime, const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere swept from origin; colliders it overlaps at the start are not reported.
  static bool SphereCast(Runtime& runtime, const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Brings every world up to date with poses code has set since the last step (queries otherwise
  // see them after the next step).
  static void SyncTransforms(Runtime& runtime);

  static void IgnoreLayerCollision(Runtime& runtime, int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(Runtime& runtime, int layerA, int layerB);
  static glm::vec3 Gravity(Runtime& runtime);
  // The runtime's settings; a shared default one while no physics subsystem was added.
  static PhysicsSettings& Settings(Runtime& runtime);
};

}  // namespace engine
