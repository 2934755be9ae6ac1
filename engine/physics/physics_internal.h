#pragma once
// Bullet-side state of the physics components. Only engine/physics includes this.
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class ConfigurableJoint;
class GameObject;
class WheelCollider;
struct PhysicsSettings;

namespace detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline glm::mat3 ToGlm(const btMatrix3x3& m) {
  glm::mat3 r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r[col][row] = m[row][col];
  return r;
}

// What a Bullet collision object stands for (its user pointer).
enum class Kind { Body, Collider, WheelVolumes };
struct ObjectRecord {
  Kind kind = Kind::Collider;
  Rigidbody* body = nullptr;         // the body it moves with (null: static)
  Collider* collider = nullptr;      // Kind::Collider only
  GameObject* layerObject = nullptr;  // whose layer filters it
  bool trigger = false;              // reports overlaps only (triggers, wheel volumes)
  bool dynamic = false;              // a body moved by forces
};
// Triggers and wheel volumes stand in this broadphase group, so that rays which ignore them
// leave them at the proxy, before reading the object.
inline constexpr int kSensorGroup = btBroadphaseProxy::SensorTrigger;

inline ObjectRecord* RecordOf(const btCollisionObject* o) { return static_cast<ObjectRecord*>(o->getUserPointer()); }
// The collider behind a part of an object: a compound child's own, else the object's.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
// The exact surface normal at a ray's hit on a box, sphere or capsule (Bullet's GJK ray test
// leaves about a milliradian of noise, enough to push a parked truck); `fallback` otherwise.
btVector3 SurfaceNormal(const btCollisionObject* object, int childIndex, const btVector3& point, const btVector3& fallback);

// Rays against boxes and spheres in closed form. Bullet's convex ray tests lose precision on large
// shapes (a ground box hundreds of metres wide): the hit wanders by millimetres and now and then
// is missed outright. A ray starting inside the shape does not hit it, as with Bullet.
enum class RayOutcome { NotPrimitive, Hit, Miss };
RayOutcome IntersectPrimitive(const btCollisionShape* shape, const btTransform& where, const btVector3& from,
                              const btVector3& to, btScalar& fraction, btVector3& normal);
// The same for a part of a collision object (a compound's child, or the object itself).
RayOutcome IntersectPart(const btCollisionObject* object, int childIndex, const btVector3& from, const btVector3& to,
                         btScalar& fraction, btVector3& normal);

// A ray through a world: boxes and spheres in closed form (see IntersectPrimitive), the rest by
// Bullet (with its GJK test), every hit offered to Record with a world-space normal.
class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to) : from_(from), to_(to) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  const btVector3& from() const { return from_; }
  const btVector3& to() const { return to_; }

  bool needsCollision(btBroadphaseProxy* proxy) const final;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) final;

 protected:
  virtual bool AcceptObject(const btCollisionObject* object) const = 0;
  // A hit on an accepted object's part; returns the fraction beyond which hits no longer matter.
  virtual btScalar Record(const btCollisionObject* object, int childIndex, btScalar fraction, const btVector3& normal) = 0;

 private:
  btVector3 from_, to_;
};

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> mesh;
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::vector<float> heights;
  btTransform offset = btTransform::getIdentity();  // from the collider's frame (object pose + center)
  glm::vec3 centroid{0.0f};  // of the volume, in the collider's frame
  float volume = 0.0f;
  bool concave = false;  // may not join a dynamic body
};

struct ColliderState {
  PhysicsWorld* world = nullptr;
  ObjectRecord record;
  BuiltShape built;
  Collider::ShapeKey key;
  glm::vec3 scale{1.0f};
  bool trigger = false;
  bool wheel = false;
  bool attached = false;    // placed by the last topology pass
  Rigidbody* body = nullptr;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  bool objectInWorld = false;
  // Pose last given to Bullet: world for own objects, body frame for compound children.
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool placed = false;
  // The transform's change count when last synced; "never" at first.
  uint64_t seenChanges = ~uint64_t{0};
};

struct BodyState {
  PhysicsWorld* world = nullptr;
  ObjectRecord record;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  std::vector<Collider*> solids;  // compound children, in order
  std::vector<Collider*> triggers;
  std::vector<Collider*> wheels;  // WheelColliders
  std::vector<ConfigurableJoint*> joints;  // attached at either end
  // The small spheres that let triggers see the wheels.
  std::unique_ptr<btCompoundShape> wheelCompound;
  std::unique_ptr<btCollisionObject> wheelObject;
  ObjectRecord wheelRecord;
  bool wheelObjectInWorld = false;
  bool compoundDirty = true;
  bool wheelsDirty = true;
  uint64_t revision = 1;  // bumps when the Bullet body is re-made or its frame moves
  int depth = 0;          // in the object tree: parents write their pose first

  // Applied settings, compared each step with the component's fields.
  float mass = 0.0f;
  bool kinematic = false;
  bool gravity = true;
  glm::vec3 gravityVector{0.0f};
  RigidbodyConstraints constraints;
  bool automaticCom = true;
  glm::vec3 comOverride{0.0f};
  glm::vec3 inertiaOverride{0.0f};
  glm::vec3 com{0.0f};          // in the body frame (object pose without scale), metres
  glm::vec3 autoCom{0.0f};
  glm::vec3 shapeInertia{0.0f};  // per kg, about the centre of mass
  glm::vec3 inertia{0.0f};

  // Object poses: the last two steps, and what the transform was last given.
  glm::vec3 previousPosition{0.0f}, currentPosition{0.0f}, shownPosition{0.0f};
  glm::quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0}, shownRotation{1, 0, 0, 0};
  bool moveToPosition = false, moveToRotation = false;
  glm::vec3 targetPosition{0.0f};
  glm::quat targetRotation{1, 0, 0, 0};

  // Before the step: for relative velocities and the ballistic correction.
  glm::vec3 preVelocity{0.0f}, preAngular{0.0f}, preCom{0.0f};
  glm::vec3 stepForce{0.0f};
  // What its joints applied in the last step (force; torque about the centre of mass): the
  // wheels' velocity targets expect it again, as the joints are solved after the wheels.
  glm::vec3 jointForce{0.0f}, jointTorque{0.0f};
  bool touching = false;
  // Weights resting on this body this step (a trailer's kingpin): world point, kg.
  std::vector<std::pair<glm::vec3, float>> carried;
  // The last split of the load over the wheels (and supports), and what it was made from.
  std::vector<glm::vec2> loadPositions;
  std::vector<float> loadShares;
  float loadTotal = -1.0f;
};

struct JointState {
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btJointFeedback feedback;
  Rigidbody* a = nullptr;
  Rigidbody* b = nullptr;
  uint64_t revisionA = 0, revisionB = 0, revisionJoint = 0;
  bool configured = false;  // the connected frame is fixed
  glm::vec3 connectedPosition{0.0f};  // in the connected body frame (or world)
  glm::quat connectedRotation{1, 0, 0, 0};
};

// The wheels of one body for one step, before the world integrates.
struct WheelContext {
  btDiscreteDynamicsWorld* world = nullptr;
  const PhysicsSettings* settings = nullptr;
  float dt = 0.02f;
};
void StepWheels(const WheelContext& context, Rigidbody& body, BodyState& state);
// Each wheel's frame relative to its body, from the local poses between them (no world matrices).
void PlaceWheels(Rigidbody& body, BodyState& state);
// Each wheel's sprung mass: the body's weight (and what rests on it, `carried`) over its wheels
// and over the points where it rests on other bodies, whose shares are returned.
void ShareLoad(Rigidbody& body, BodyState& state, std::span<const glm::vec3> supports, std::span<float> supportShares);

}  // namespace detail
}  // namespace engine
