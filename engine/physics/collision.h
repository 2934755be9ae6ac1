#pragma once
// What the physics layer reports: contacts of a collision, ray hits, axis-aligned bounds.
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/bounds.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the other collider towards this one
  float separation = 0.0f; // negative while penetrating
  float impulse = 0.0f;    // normal impulse of the step, N·s
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// One side's view of a touching pair of colliders, handed to OnCollisionEnter/Stay/Exit. Valid
// during the call.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // the receiver's own
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null when it is static
  // Velocity of the other side minus this side's at the first contact, before the step's
  // contacts were solved (so an impact reports its speed, not the rebound).
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};           // total contact impulse on this side in the step, N·s
  std::vector<ContactPoint> contacts;  // empty on Exit

  int contactCount() const { return static_cast<int>(contacts.size()); }
  GameObject* gameObject() const;  // the other collider's object
  Transform* transform() const;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the hit collider's body, null for static colliders
  GameObject* gameObject() const;
  Transform* transform() const;
};

// Whether a query reports trigger colliders; UseGlobal follows PhysicsSettings::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every layer but "Ignore Raycast" (2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;

}  // namespace engine
