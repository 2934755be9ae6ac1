#pragma once
// The Bullet world of one scene (scene.Extension<PhysicsWorld>()). Components register
// themselves as they are enabled; the physics subsystem steps the world and raises its events.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collision.h"

namespace engine {

class Collider;
class ConfigurableJoint;
class Rigidbody;
class Scene;
struct PhysicsSettings;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Of(Scene& scene);
  Scene& scene() const;

  // One step of dt: the Bullet world catches up with the objects, the wheels act, the world
  // integrates, poses go back to the transforms and the step's contacts are gathered.
  void Step(float dt, const PhysicsSettings& settings);
  // Trigger and collision Enter / Stay / Exit of the last step.
  void DeliverEvents();
  // Interpolating bodies show the pose `alpha` (0..1) of the way from the step before the last
  // to the last; the others keep the last.
  void ShowPoses(float alpha);
  // Catches up with added, removed, moved or changed objects; every step begins with it.
  // Queries catch up only with objects added or removed since: poses that code changed show in
  // them after the next step, or after a Sync.
  void Sync();

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               uint32_t layerMask, bool hitTriggers);
  void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                  bool hitTriggers, std::vector<RaycastHit>& out);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                  float maxDistance, uint32_t layerMask, bool hitTriggers);

  const PhysicsSettings& settings() const;

  // ---- used by the components ----
  void Add(Collider& collider);
  void Remove(Collider& collider, bool deliverExits = true);
  // Its fields changed: looked at again at the next sync.
  void Changed(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(ConfigurableJoint& joint);
  void Remove(ConfigurableJoint& joint);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
