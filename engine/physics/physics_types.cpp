/*
 * Hands the physics component types one by one to the global Registry, through a single function
 * that holds no state of its own.
 */
#include "engine/physics/physics_types.h"

#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

// A component type added later needs its own Add line here.
void RegisterPhysicsTypes() {
  Registry& r = Registry::Global();
  r.Add<Rigidbody>();
  r.Add<BoxCollider>();
  r.Add<SphereCollider>();
  r.Add<CapsuleCollider>();
  r.Add<MeshCollider>();
  r.Add<TerrainCollider>();
  r.Add<WheelCollider>();
  r.Add<ConfigurableJoint>();
}

}  // namespace engine
