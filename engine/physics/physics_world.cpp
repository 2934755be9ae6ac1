#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::JointState;
using detail::Kind;
using detail::ObjectRecord;
using detail::RecordOf;
using detail::ToBt;
using detail::ToGlm;

namespace {

const PhysicsSettings& DefaultSettings() {
  static const PhysicsSettings settings;
  return settings;
}

// Closer than this, two solid colliders touch.
constexpr float kTouchDistance = 0.005f;

ObjectRecord* RecordOfProxy(const btBroadphaseProxy* p) {
  return RecordOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

int LayerOf(const ObjectRecord& r) { return r.layerObject ? r.layerObject->layer() : 0; }

// Pairs worth a narrow-phase test. The layer matrix is applied later, per step, so that it may
// change while objects rest.
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectRecord* a = RecordOfProxy(p0);
    const ObjectRecord* b = RecordOfProxy(p1);
    if (!a || !b) return true;
    if (a->body && a->body == b->body) return false;  // a body against its own triggers and wheels
    if (!a->body && !b->body) return false;           // static against static
    const bool wa = a->kind == Kind::WheelVolumes, wb = b->kind == Kind::WheelVolumes;
    if (wa || wb) {
      const ObjectRecord* other = wa ? b : a;
      return !(wa && wb) && other->kind == Kind::Collider && other->trigger;
    }
    if (a->trigger || b->trigger) return true;
    return a->dynamic || b->dynamic;
  }
};

// Applies the layer collision matrix to every pair, every step.
class Dispatcher : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(&Near); }
  const PhysicsSettings* settings = &DefaultSettings();

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto& self = static_cast<const Dispatcher&>(d);
    const ObjectRecord* a = RecordOfProxy(pair.m_pProxy0);
    const ObjectRecord* b = RecordOfProxy(pair.m_pProxy1);
    // Wheel volumes are filtered per wheel when the events are gathered.
    if (a && b && a->kind != Kind::WheelVolumes && b->kind != Kind::WheelVolumes &&
        !self.settings->LayersCollide(LayerOf(*a), LayerOf(*b))) {
      if (pair.m_algorithm) {
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
      }
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
};

Collider* ColliderOfWrap(const btCollisionObjectWrapper* w) {
  if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
  const ObjectRecord* r = RecordOf(w->getCollisionObject());
  return r ? r->collider : nullptr;
}

const PhysicMaterial& MaterialOf(const Collider* c) {
  static const PhysicMaterial fallback;
  return c && c->sharedMaterial ? *c->sharedMaterial : fallback;
}

glm::vec3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
  if (const btRigidBody* b = btRigidBody::upcast(o)) return ToGlm(b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()));
  return glm::vec3(0.0f);
}

// Friction and bounce from the two colliders' materials, per contact point.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
  const PhysicMaterial& m0 = MaterialOf(ColliderOfWrap(w0));
  const PhysicMaterial& m1 = MaterialOf(ColliderOfWrap(w1));
  const btVector3 p = cp.getPositionWorldOnB();
  glm::vec3 rel = PointVelocity(w0->getCollisionObject(), p) - PointVelocity(w1->getCollisionObject(), p);
  const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
  rel -= n * glm::dot(rel, n);
  const bool sticking = glm::dot(rel, rel) < PhysicMaterial::kStaticSpeed * PhysicMaterial::kStaticSpeed;
  cp.m_combinedFriction = PhysicMaterial::Combine(sticking ? m0.staticFriction : m0.dynamicFriction, m0.frictionCombine,
                                                  sticking ? m1.staticFriction : m1.dynamicFriction, m1.frictionCombine);
  cp.m_combinedRestitution = PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
  return true;
}

struct PairKey {
  uint64_t a = 0, b = 0;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct RawContact {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  glm::vec3 point{0.0f}, normal{0.0f};  // normal towards a
  float separation = 0.0f, impulse = 0.0f;
};

struct Found {
  PairKey key;
  Ref<Collider> a, b;
  bool trigger = false;
  std::size_t first = 0, count = 0;  // into the step's contacts
};

struct Pair {
  Ref<Collider> a, b;
  bool trigger = false;
  uint64_t epoch = 0;  // tells a pair from an earlier one of the same colliders
};

enum class EventType { Enter, Stay, Exit };

struct Event {
  EventType type;
  PairKey key;
  uint64_t epoch = 0;
  Ref<Collider> a, b;
  bool trigger = false;
  std::size_t found = SIZE_MAX;
};

glm::vec3 ObjectFramePosition(const glm::vec3& comWorld, const glm::quat& rotation, const glm::vec3& com) {
  return comWorld - rotation * com;
}

Rigidbody* NearestBody(const Collider& c, const PhysicsWorld* world) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && rb->world() == world) return rb;
  }
  return nullptr;
}

}  // namespace

// ---- the world's state -------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  Impl(PhysicsWorld& owner, Scene& s) : self(owner), scene(s) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own
    gContactAddedCallback = &ContactAdded;
  }

  PhysicsWorld& self;
  Scene& scene;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  OverlapFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  const PhysicsSettings* settings = &DefaultSettings();

  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;  // parents before children
  std::vector<ConfigurableJoint*> joints;
  bool topologyDirty = false;
  bool orderDirty = false;
  int triggers = 0;  // trigger objects in the world: without any, wheels need no volumes

  std::map<PairKey, Pair> pairs;
  uint64_t epochs = 0;
  std::vector<RawContact> raw;
  std::vector<RawContact> contacts;
  std::vector<Found> found;
  std::vector<Event> events;
  bool delivering = false;

  // ---- colliders ----
  void BuildShape(Collider& c);
  void Attach(Collider& c, Rigidbody* body);
  void Detach(Collider& c);
  void PlaceOwnObject(Collider& c, bool force);
  glm::vec3 ColliderWorldPosition(const Collider& c) const;
  void SyncColliders();
  void Retopology();

  // ---- bodies ----
  void SyncBody(Rigidbody& rb);
  void RebuildCompound(Rigidbody& rb);
  void UpdateMassProperties(Rigidbody& rb, bool childrenMayMove);
  void SetBodyPose(BodyState& st, const glm::vec3& position, const glm::quat& rotation);
  void AddBodyToWorld(Rigidbody& rb);
  void RemoveBodyFromWorld(Rigidbody& rb);
  void SyncWheelVolumes(Rigidbody& rb);
  void ApplyKinematicMove(Rigidbody& rb);
  void WritePose(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation);
  bool Teleported(const Rigidbody& rb) const;
  void Teleport(Rigidbody& rb);
  void SortBodies();

  // ---- joints ----
  void SyncJoint(ConfigurableJoint& j);
  void Disconnect(ConfigurableJoint& j);
  void DisconnectJointsOf(Rigidbody& rb);

  void ShareLoads();
  // Before a query: only what was added or removed.
  void SyncForQuery();

  // ---- events ----
  void CaptureContacts();
  void Deliver(const Event& e);
  void DeliverSide(EventType type, bool trigger, Collider& self, Rigidbody* selfBody, Collider& other,
                   const Collision* collision);
  void EndPairsOf(Collider& c, Rigidbody* body, bool deliver);
  Collision MakeCollision(const Found& f, bool sideA) const;
};

// ---- collider shapes and placement -------------------------------------------------------------

glm::vec3 PhysicsWorld::Impl::ColliderWorldPosition(const Collider& c) const {
  return c.transform().TransformPoint(c.center);
}

void PhysicsWorld::Impl::BuildShape(Collider& c) {
  ColliderState& st = *c.state_;
  st.built = detail::BuiltShape{};
  st.scale = glm::abs(c.transform().lossyScale());
  st.key = c.Key();
  st.trigger = c.isTrigger;
  if (!c.BuildShape(st.built, st.scale)) st.built.shape.reset();
  if (st.built.shape) st.built.shape->setUserPointer(&c);
}

void PhysicsWorld::Impl::Attach(Collider& c, Rigidbody* body) {
  ColliderState& st = *c.state_;
  st.attached = true;
  st.body = body;
  st.record.body = body;
  st.placed = false;
  BuildShape(c);
  if (st.wheel) {
    if (body) {
      body->state_->wheels.push_back(&c);
      body->state_->wheelsDirty = true;
    } else {
      Log::Warning("WheelCollider on " + c.gameObject().Path() + " has no Rigidbody above it and does nothing");
    }
    return;
  }
  if (!st.built.shape) return;
  const bool trigger = c.isTrigger;
  if (!trigger && body) {
    if (st.built.concave) {
      Log::Warning("MeshCollider on " + c.gameObject().Path() +
                   ": a concave mesh cannot move with a Rigidbody; it is left out (set convex)");
      return;
    }
    body->state_->solids.push_back(&c);
    body->state_->compoundDirty = true;
    return;
  }
  st.record.trigger = trigger;
  st.record.dynamic = false;
  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.built.shape.get());
  st.object->setUserPointer(&st.record);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  st.object->setCollisionFlags(flags);
  PlaceOwnObject(c, true);
  world.addCollisionObject(st.object.get());
  st.objectInWorld = true;
  if (trigger) ++triggers;
  if (body) {
    st.object->setActivationState(DISABLE_DEACTIVATION);
    body->state_->triggers.push_back(&c);
  } else {
    st.object->setActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorld::Impl::Detach(Collider& c) {
  ColliderState& st = *c.state_;
  if (!st.attached) return;
  if (st.objectInWorld) {
    world.removeCollisionObject(st.object.get());
    st.objectInWorld = false;
    if (st.record.trigger) --triggers;
  }
  st.object.reset();
  if (Rigidbody* body = st.body) {
    BodyState& b = *body->state_;
    const auto drop = [&](auto& list) {
      auto it = std::find(list.begin(), list.end(), &c);
      if (it == list.end()) return false;
      list.erase(it);
      return true;
    };
    if (drop(b.solids)) {
      // The compound must not keep the shape that is about to go.
      if (b.compound && st.built.shape) b.compound->removeChildShape(st.built.shape.get());
      b.compoundDirty = true;
    }
    drop(b.triggers);
    if (st.wheel) {
      auto it = std::find(b.wheels.begin(), b.wheels.end(), &c);
      if (it != b.wheels.end()) b.wheels.erase(it);
      if (b.wheelCompound && st.built.shape) b.wheelCompound->removeChildShape(st.built.shape.get());
      b.wheelsDirty = true;
    }
  }
  st.attached = false;
  st.body = nullptr;
  st.record.body = nullptr;
}

void PhysicsWorld::Impl::PlaceOwnObject(Collider& c, bool force) {
  ColliderState& st = *c.state_;
  if (!st.object) return;
  glm::vec3 p = ColliderWorldPosition(c);
  glm::quat q = c.transform().rotation();
  if (Rigidbody* body = st.body) {
    // Follow the body's simulated pose, which the transform may not show (interpolation).
    const BodyState& b = *body->state_;
    const glm::quat inv = glm::inverse(b.shownRotation);
    p = b.currentPosition + b.currentRotation * (inv * (p - b.shownPosition));
    q = b.currentRotation * (inv * q);
  }
  if (!force && st.placed && p == st.lastPosition && q == st.lastRotation) return;
  st.lastPosition = p;
  st.lastRotation = q;
  st.placed = true;
  st.object->setWorldTransform(ToBt(p, q) * st.built.offset);
  st.object->setInterpolationWorldTransform(st.object->getWorldTransform());
  if (st.objectInWorld) world.updateSingleAabb(st.object.get());
}

void PhysicsWorld::Impl::SyncColliders() {
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    Collider& c = *colliders[i];
    ColliderState& st = *c.state_;
    if (!st.attached) continue;
    // Most colliders are the static world: skip reading the pose of those that have not moved.
    const uint64_t changes = c.transform().changeCount();
    const bool moved = changes != st.seenChanges;
    const bool changed = c.Key() != st.key || c.isTrigger != st.trigger ||
                         (moved && glm::abs(c.transform().lossyScale()) != st.scale);
    if (changed) {
      Rigidbody* body = st.body;
      Detach(c);
      Attach(c, body);
      continue;
    }
    if (!st.body && moved) PlaceOwnObject(c, false);
    st.seenChanges = changes;
  }
}

void PhysicsWorld::Impl::Retopology() {
  topologyDirty = false;
  const std::vector<Collider*> list = colliders;
  for (Collider* c : list) {
    if (!c->state_) continue;
    Rigidbody* body = NearestBody(*c, &self);
    if (c->state_->attached && c->state_->body == body) continue;
    Detach(*c);
    Attach(*c, body);
  }
  orderDirty = true;
}

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::SortBodies() {
  for (Rigidbody* rb : bodies) {
    int depth = 0;
    for (const GameObject* o = rb->gameObject().parent(); o; o = o->parent()) ++depth;
    rb->state_->depth = depth;
  }
  std::stable_sort(bodies.begin(), bodies.end(), [](const Rigidbody* a, const Rigidbody* b) {
    return a->state_->depth < b->state_->depth;
  });
  orderDirty = false;
}

void PhysicsWorld::Impl::SetBodyPose(BodyState& st, const glm::vec3& position, const glm::quat& rotation) {
  const btTransform t = ToBt(position + rotation * st.com, rotation);
  st.body->setWorldTransform(t);
  st.body->setInterpolationWorldTransform(t);
}

void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  if (st.inWorld) return;
  world.addRigidBody(st.body.get());
  st.inWorld = true;
  ++st.revision;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  DisconnectJointsOf(rb);
  if (st.inWorld) {
    world.removeRigidBody(st.body.get());
    st.inWorld = false;
  }
  ++st.revision;
}

// The body frame's compound: each solid collider at its pose relative to the body object, moved
// so that the centre of mass is the origin.
void PhysicsWorld::Impl::RebuildCompound(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  const bool wasInWorld = st.inWorld;
  if (st.body && wasInWorld) RemoveBodyFromWorld(rb);
  st.compound = std::make_unique<btCompoundShape>(st.solids.size() > 4, static_cast<int>(st.solids.size()));
  for (Collider* c : st.solids) {
    ColliderState& cs = *c->state_;
    cs.placed = false;
    st.compound->addChildShape(btTransform::getIdentity(), cs.built.shape.get());
  }
  st.compoundDirty = false;
  if (!st.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, st.compound.get(), btVector3(1, 1, 1));
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setUserPointer(&st.record);
    st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    st.body->setSleepingThresholds(0.05f, 0.05f);
    st.body->setDamping(0.0f, 0.0f);
    st.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    st.body->setAngularVelocity(ToBt(rb.pendingAngular_));
    st.mass = -1.0f;  // forces the first UpdateMassProperties to apply everything
  } else {
    st.body->setCollisionShape(st.compound.get());
  }
  UpdateMassProperties(rb, true);
  if (wasInWorld || !st.inWorld) AddBodyToWorld(rb);
}

// Children's placement, centre of mass, inertia, mass, kinematic state, gravity and locks.
void PhysicsWorld::Impl::UpdateMassProperties(Rigidbody& rb, bool childrenMayMove) {
  BodyState& st = *rb.state_;
  const glm::vec3 objPos = rb.transform().position();
  const glm::quat objRot = rb.transform().rotation();
  const glm::quat invRot = glm::inverse(objRot);

  bool childMoved = false;
  float volume = 0.0f;
  glm::vec3 centroid(0.0f);
  thread_local std::vector<std::pair<glm::vec3, glm::quat>> poses;
  poses.resize(st.solids.size());
  for (std::size_t i = 0; i < st.solids.size(); ++i) {
    Collider& c = *st.solids[i];
    ColliderState& cs = *c.state_;
    const glm::vec3 p = invRot * (ColliderWorldPosition(c) - objPos);
    const glm::quat q = invRot * c.transform().rotation();
    poses[i] = {p, q};
    if (!cs.placed || p != cs.lastPosition || q != cs.lastRotation) childMoved = true;
    const float v = std::max(cs.built.volume, 1e-9f);
    centroid += v * (p + q * cs.built.centroid);
    volume += v;
  }
  if (!childMoved && !childrenMayMove && st.automaticCom == rb.automaticCenterOfMass &&
      st.comOverride == rb.centerOfMassOverride && st.inertiaOverride == rb.inertiaTensorOverride && st.mass == rb.mass &&
      st.kinematic == rb.isKinematic)
    return;

  if (volume > 0.0f) st.autoCom = centroid / volume;
  else st.autoCom = glm::vec3(0.0f);
  const glm::vec3 com = rb.automaticCenterOfMass ? st.autoCom : rb.centerOfMassOverride * glm::abs(rb.transform().lossyScale());
  const bool comMoved = com != st.com;

  // Children relative to the centre of mass, and the inertia per kilogram about it.
  glm::mat3 tensor(0.0f);
  for (std::size_t i = 0; i < st.solids.size(); ++i) {
    ColliderState& cs = *st.solids[i]->state_;
    const auto& [p, q] = poses[i];
    cs.lastPosition = p;
    cs.lastRotation = q;
    cs.placed = true;
    const btTransform child = btTransform(ToBt(q), ToBt(p - com)) * cs.built.offset;
    st.compound->updateChildTransform(static_cast<int>(i), child, false);
    const float share = std::max(cs.built.volume, 1e-9f) / std::max(volume, 1e-9f);
    btVector3 principal;
    cs.built.shape->calculateLocalInertia(share, principal);
    const glm::mat3 r = glm::mat3_cast(q * ToGlm(cs.built.offset.getRotation()));
    tensor += r * glm::mat3(glm::vec3(principal.x(), 0, 0), glm::vec3(0, principal.y(), 0), glm::vec3(0, 0, principal.z())) *
              glm::transpose(r);
    const glm::vec3 d = p + q * cs.built.centroid - com;
    tensor += share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
  }
  st.compound->recalculateLocalAabb();
  if (st.solids.empty()) tensor = glm::mat3(1.0f / 6.0f);  // a one-metre cube
  st.shapeInertia = {tensor[0][0], tensor[1][1], tensor[2][2]};

  // The body frame moves with the centre of mass; the object stays where it is.
  if (comMoved && st.body) {
    const btVector3 oldCom = st.body->getCenterOfMassPosition();
    const btVector3 newCom = ToBt(st.currentPosition + st.currentRotation * com);
    st.body->setLinearVelocity(st.body->getVelocityInLocalPoint(newCom - oldCom));
    ++st.revision;
  }
  st.com = com;
  st.automaticCom = rb.automaticCenterOfMass;
  st.comOverride = rb.centerOfMassOverride;
  st.inertiaOverride = rb.inertiaTensorOverride;
  if (st.body) SetBodyPose(st, st.currentPosition, st.currentRotation);

  const float mass = std::max(rb.mass, 1e-6f);
  st.inertia = glm::length(rb.inertiaTensorOverride) > 0.0f ? rb.inertiaTensorOverride : st.shapeInertia * mass;
  const bool kinematicChanged = st.kinematic != rb.isKinematic || st.mass < 0.0f;
  st.mass = rb.mass;
  if (kinematicChanged && st.inWorld) RemoveBodyFromWorld(rb);
  st.kinematic = rb.isKinematic;
  st.record.dynamic = !rb.isKinematic;
  if (rb.isKinematic) {
    st.body->setMassProps(0.0f, btVector3(0, 0, 0));
    st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    st.body->setLinearVelocity(btVector3(0, 0, 0));
    st.body->setAngularVelocity(btVector3(0, 0, 0));
    st.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    st.body->setCollisionFlags(st.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    st.body->setMassProps(mass, ToBt(st.inertia));
    if (kinematicChanged) st.body->forceActivationState(st.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  }
  st.body->updateInertiaTensor();
  if (kinematicChanged) AddBodyToWorld(rb);
}

void PhysicsWorld::Impl::SyncWheelVolumes(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  if (st.wheelsDirty) {
    if (st.wheelObjectInWorld) world.removeCollisionObject(st.wheelObject.get());
    st.wheelObjectInWorld = false;
    st.wheelObject.reset();
    st.wheelCompound.reset();
    st.wheelsDirty = false;
    // Vehicles never sleep: a sleeping truck would ignore its throttle.
    if (st.body && !st.kinematic) st.body->forceActivationState(st.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    if (!st.wheels.empty()) {
      st.wheelCompound = std::make_unique<btCompoundShape>(false, static_cast<int>(st.wheels.size()));
      for (Collider* w : st.wheels) {
        w->state_->placed = false;
        st.wheelCompound->addChildShape(btTransform::getIdentity(), w->state_->built.shape.get());
      }
      st.wheelRecord.kind = Kind::WheelVolumes;
      st.wheelRecord.body = &rb;
      st.wheelRecord.layerObject = &rb.gameObject();
      st.wheelRecord.trigger = true;
      st.wheelObject = std::make_unique<btCollisionObject>();
      st.wheelObject->setCollisionShape(st.wheelCompound.get());
      st.wheelObject->setUserPointer(&st.wheelRecord);
      st.wheelObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      st.wheelObject->setActivationState(DISABLE_DEACTIVATION);
    }
  }
  detail::PlaceWheels(rb, st);
  if (!st.wheelObject) return;
  // Only triggers see the volumes; with none in the world they stay out of it.
  if (triggers == 0) {
    if (st.wheelObjectInWorld) world.removeCollisionObject(st.wheelObject.get());
    st.wheelObjectInWorld = false;
    return;
  }
  // Each sphere sits at its wheel's rest point.
  bool moved = false;
  for (std::size_t i = 0; i < st.wheels.size(); ++i) {
    auto& w = static_cast<WheelCollider&>(*st.wheels[i]);
    ColliderState& cs = *w.state_;
    const float rest = w.suspensionDistance * (1.0f - std::clamp(w.suspensionSpring.targetPosition, 0.0f, 1.0f));
    const glm::vec3 local = w.bodyTop_ - w.bodyUp_ * rest * w.bodyScale_ - st.com;
    if (!cs.placed || glm::distance(local, cs.lastPosition) > 1e-4f) {
      cs.lastPosition = local;
      cs.placed = true;
      st.wheelCompound->updateChildTransform(static_cast<int>(i), btTransform(btQuaternion::getIdentity(), ToBt(local)), false);
      moved = true;
    }
  }
  if (moved) st.wheelCompound->recalculateLocalAabb();
  const btTransform t = ToBt(st.currentPosition + st.currentRotation * st.com, st.currentRotation);
  st.wheelObject->setWorldTransform(t);
  st.wheelObject->setInterpolationWorldTransform(t);
  if (!st.wheelObjectInWorld && st.inWorld) {
    world.addCollisionObject(st.wheelObject.get());
    st.wheelObjectInWorld = true;
  } else if (st.wheelObjectInWorld) {
    world.updateSingleAabb(st.wheelObject.get());
  }
}

bool PhysicsWorld::Impl::Teleported(const Rigidbody& rb) const {
  const BodyState& st = *rb.state_;
  return rb.transform().position() != st.shownPosition || rb.transform().rotation() != st.shownRotation;
}

// Code moved the object: the body jumps there, keeping its velocity.
void PhysicsWorld::Impl::Teleport(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  const glm::vec3 p = rb.transform().position();
  const glm::quat q = rb.transform().rotation();
  st.previousPosition = st.currentPosition = st.shownPosition = p;
  st.previousRotation = st.currentRotation = st.shownRotation = q;
  // The suspension's history does not carry across a jump.
  for (Collider* w : st.wheels) static_cast<WheelCollider*>(w)->wasGrounded_ = false;
  if (st.body) {
    SetBodyPose(st, p, q);
    if (st.inWorld) {
      world.updateSingleAabb(st.body.get());
      st.body->activate(true);
    }
  }
}

void PhysicsWorld::Impl::ApplyKinematicMove(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  if (!st.moveToPosition && !st.moveToRotation) return;
  const glm::vec3 p = st.moveToPosition ? st.targetPosition : st.currentPosition;
  const glm::quat q = st.moveToRotation ? glm::normalize(st.targetRotation) : st.currentRotation;
  st.moveToPosition = st.moveToRotation = false;
  const btTransform t = ToBt(p + q * st.com, q);
  st.body->setWorldTransform(t);
  // A kinematic body keeps its last pose as the interpolation start: Bullet takes the move's
  // velocity from the two, and what it pushes gets that speed. A dynamic one simply jumps.
  if (!st.kinematic) st.body->setInterpolationWorldTransform(t);
  if (st.inWorld) world.updateSingleAabb(st.body.get());
}

void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  if (Teleported(rb)) Teleport(rb);
  if (st.compoundDirty || !st.body) RebuildCompound(rb);
  else UpdateMassProperties(rb, false);
  BodyState& s = *rb.state_;
  if (s.gravity != rb.useGravity || s.gravityVector != settings->gravity) {
    s.gravity = rb.useGravity;
    s.gravityVector = settings->gravity;
    s.body->setGravity(rb.useGravity ? ToBt(settings->gravity) : btVector3(0, 0, 0));
  }
  if (s.constraints != rb.constraints || s.body->getLinearFactor() != ToBt(rb.constraints.linearFactor())) {
    s.constraints = rb.constraints;
    s.body->setLinearFactor(ToBt(rb.constraints.linearFactor()));
    s.body->setAngularFactor(ToBt(rb.constraints.angularFactor()));
  }
}

// ---- joints ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Disconnect(ConfigurableJoint& j) {
  JointState& js = *j.state_;
  if (js.constraint) {
    world.removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  for (Rigidbody* rb : {js.a, js.b}) {
    if (!rb || !rb->state_) continue;
    auto& list = rb->state_->joints;
    list.erase(std::remove(list.begin(), list.end(), &j), list.end());
  }
  js.a = js.b = nullptr;
}

void PhysicsWorld::Impl::DisconnectJointsOf(Rigidbody& rb) {
  const std::vector<ConfigurableJoint*> list = rb.state_->joints;
  for (ConfigurableJoint* j : list) Disconnect(*j);
}

namespace {

float Limit(ConfigurableJointMotion m, float low, float high, bool upper) {
  switch (m) {
    case ConfigurableJointMotion::Locked: return 0.0f;
    case ConfigurableJointMotion::Limited: return upper ? high : low;
    case ConfigurableJointMotion::Free: return upper ? -1.0f : 1.0f;  // lower above upper: free
  }
  return 0.0f;
}

glm::quat JointBasis(const ConfigurableJoint& j) {
  glm::vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
  glm::vec3 y = j.secondaryAxis - x * glm::dot(j.secondaryAxis, x);
  if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

void PhysicsWorld::Impl::SyncJoint(ConfigurableJoint& j) {
  JointState& js = *j.state_;
  Rigidbody* a = j.GetComponentInParent<Rigidbody>();
  if (a && a->world() != &self) a = nullptr;
  Rigidbody* b = j.connectedBody.get();
  const bool wantsB = j.connectedBody.id().index != 0;
  if (b && b->world() != &self) b = nullptr;
  const bool ready = a && a->state_->inWorld && (!wantsB || (b && b->state_->inWorld)) && a != b;
  const bool kept = js.constraint && js.a == a && js.b == b && js.revisionJoint == j.revision_;
  if (kept && js.revisionA == a->state_->revision && (!b || js.revisionB == b->state_->revision)) return;
  if (!kept) Disconnect(j);
  if (!ready) return;

  BodyState& sa = *a->state_;
  // The joint's frame on its body, from the transforms (which may show an interpolated pose),
  // then where that stands in the simulation.
  const Transform& t = j.transform();
  const glm::quat invShown = glm::inverse(sa.shownRotation);
  const glm::vec3 anchorA = invShown * (t.TransformPoint(j.anchor) - sa.shownPosition);
  const glm::quat rotA = invShown * t.rotation() * JointBasis(j);
  const glm::vec3 anchorWorld = sa.currentPosition + sa.currentRotation * anchorA;
  const glm::quat basisWorld = sa.currentRotation * rotA;
  if (!js.configured || js.revisionJoint != j.revision_) {
    glm::vec3 target = anchorWorld;
    if (!j.autoConfigureConnectedAnchor) target = b ? b->transform().TransformPoint(j.connectedAnchor) : j.connectedAnchor;
    if (b) {
      const glm::quat invB = glm::inverse(b->state_->currentRotation);
      js.connectedPosition = invB * (target - b->state_->currentPosition);
      js.connectedRotation = invB * basisWorld;
    } else {
      js.connectedPosition = target;
      js.connectedRotation = basisWorld;
    }
    js.configured = true;
  }
  const btTransform frameA(ToBt(rotA), ToBt(anchorA - sa.com));
  const glm::vec3 comB = b ? b->state_->com : glm::vec3(0.0f);
  const btTransform frameB(ToBt(js.connectedRotation), ToBt(js.connectedPosition - comB));
  if (kept) {
    // Only a centre of mass moved (the vehicle code shifts it with speed): new frames, same joint.
    js.constraint->setFrames(frameA, frameB);
    js.revisionA = sa.revision;
    js.revisionB = b ? b->state_->revision : 0;
    return;
  }
  btRigidBody& bodyB = b ? *b->state_->body : btTypedConstraint::getFixedBody();
  js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*sa.body, bodyB, frameA, frameB, RO_XYZ);
  const float l = std::max(j.linearLimit, 0.0f);
  js.constraint->setLinearLowerLimit(btVector3(Limit(j.xMotion, -l, l, false), Limit(j.yMotion, -l, l, false),
                                               Limit(j.zMotion, -l, l, false)));
  js.constraint->setLinearUpperLimit(btVector3(Limit(j.xMotion, -l, l, true), Limit(j.yMotion, -l, l, true),
                                               Limit(j.zMotion, -l, l, true)));
  constexpr float kRad = 0.017453292f;
  const float ly = std::min(std::abs(j.angularYLimit), 89.0f) * kRad, lz = std::abs(j.angularZLimit) * kRad;
  js.constraint->setAngularLowerLimit(btVector3(Limit(j.angularXMotion, j.lowAngularXLimit * kRad, j.highAngularXLimit * kRad, false),
                                                Limit(j.angularYMotion, -ly, ly, false), Limit(j.angularZMotion, -lz, lz, false)));
  js.constraint->setAngularUpperLimit(btVector3(Limit(j.angularXMotion, j.lowAngularXLimit * kRad, j.highAngularXLimit * kRad, true),
                                                Limit(j.angularYMotion, -ly, ly, true), Limit(j.angularZMotion, -lz, lz, true)));
  js.feedback = btJointFeedback{};
  js.constraint->setJointFeedback(&js.feedback);
  js.constraint->enableFeedback(true);
  world.addConstraint(js.constraint.get(), !j.enableCollision);
  js.a = a;
  js.b = b;
  js.revisionA = sa.revision;
  js.revisionB = b ? b->state_->revision : 0;
  js.revisionJoint = j.revision_;
  sa.joints.push_back(&j);
  if (b) b->state_->joints.push_back(&j);
  sa.body->activate(true);
  if (b) b->state_->body->activate(true);
}

// A wheeled body hitched by a joint that locks its linear motion to another wheeled body rests on
// it at the anchor (a trailer on its tractor's kingpin): that share of its weight is sprung by
// the other's wheels, not its own.
void PhysicsWorld::Impl::ShareLoads() {
  for (Rigidbody* rb : bodies) rb->state_->carried.clear();
  std::vector<Rigidbody*> resting;
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state_;
    const bool locked = j->xMotion == ConfigurableJointMotion::Locked && j->yMotion == ConfigurableJointMotion::Locked &&
                        j->zMotion == ConfigurableJointMotion::Locked;
    if (!js.constraint || !js.b || !locked || js.a->state_->wheels.empty() || js.b->state_->wheels.empty()) continue;
    js.constraint->calculateTransforms();
    const glm::vec3 anchor = ToGlm(js.constraint->getCalculatedTransformA().getOrigin());
    float share = 0.0f;
    detail::ShareLoad(*js.a, *js.a->state_, std::span<const glm::vec3>(&anchor, 1), std::span<float>(&share, 1));
    js.b->state_->carried.emplace_back(anchor, share);
    resting.push_back(js.a);
  }
  for (Rigidbody* rb : bodies) {
    BodyState& st = *rb->state_;
    if (st.inWorld && !st.wheels.empty() && std::find(resting.begin(), resting.end(), rb) == resting.end())
      detail::ShareLoad(*rb, st, {}, {});
  }
}

// ---- events ------------------------------------------------------------------------------------

Collider* detail::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectRecord* r = RecordOf(object);
  if (!r) return nullptr;
  if (r->kind == Kind::Collider) return r->collider;
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

btVector3 detail::SurfaceNormal(const btCollisionObject* object, int childIndex, const btVector3& point,
                                const btVector3& fallback) {
  const btCollisionShape* shape = object->getCollisionShape();
  btTransform t = object->getWorldTransform();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return fallback;
    t = t * compound->getChildTransform(childIndex);
    shape = compound->getChildShape(childIndex);
  }
  const btVector3 p = t.invXform(point);
  btVector3 n;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      int axis = 0;
      float best = -1.0f;
      for (int i = 0; i < 3; ++i) {
        const float r = std::abs(p[i]) / std::max(half[i], btScalar(1e-9));
        if (r > best) {
          best = r;
          axis = i;
        }
      }
      n = btVector3(0, 0, 0);
      n[axis] = p[axis] >= 0 ? 1.0f : -1.0f;
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      if (p.length2() < 1e-12f) return fallback;
      n = p.normalized();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      const int up = capsule->getUpAxis();
      btVector3 q(0, 0, 0);
      q[up] = std::clamp(p[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
      if ((p - q).length2() < 1e-12f) return fallback;
      n = (p - q).normalized();
      break;
    }
    default:
      return fallback;
  }
  return t.getBasis() * n;
}

detail::RayOutcome detail::IntersectPrimitive(const btCollisionShape* shape, const btTransform& where,
                                              const btVector3& from, const btVector3& to, btScalar& fraction,
                                              btVector3& normal) {
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return RayOutcome::NotPrimitive;
  const btVector3 o = where.invXform(from);
  const btVector3 d = where.invXform(to) - o;
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    const btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
    if (c <= 0 || a <= 0) return RayOutcome::Miss;  // starts inside
    const btScalar disc = b * b - a * c;
    if (disc < 0) return RayOutcome::Miss;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return RayOutcome::Miss;
    fraction = t;
    normal = where.getBasis() * (o + d * t).normalized();
    return RayOutcome::Hit;
  }
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -half[i] || o[i] > half[i]) return RayOutcome::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
  }
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return RayOutcome::Miss;
  fraction = enter;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  normal = where.getBasis() * n;
  return RayOutcome::Hit;
}

detail::RayOutcome detail::IntersectPart(const btCollisionObject* object, int childIndex, const btVector3& from,
                                         const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btCollisionShape* shape = object->getCollisionShape();
  btTransform t = object->getWorldTransform();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return RayOutcome::NotPrimitive;
    t = t * compound->getChildTransform(childIndex);
    shape = compound->getChildShape(childIndex);
  }
  return IntersectPrimitive(shape, t, from, to, fraction, normal);
}

namespace detail {

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!AcceptObject(o)) return false;
  if (o->getCollisionShape()->isCompound()) return true;  // its children, one by one, below
  btScalar fraction;
  btVector3 normal;
  switch (IntersectPart(o, -1, from_, to_, fraction, normal)) {
    case RayOutcome::NotPrimitive: return true;
    case RayOutcome::Miss: return false;
    case RayOutcome::Hit: break;
  }
  // Bullet asks before it tests; the closed-form hit is recorded here and Bullet's skipped.
  auto* self = const_cast<RayCallback*>(this);
  if (fraction < self->m_closestHitFraction) self->m_closestHitFraction = self->Record(o, -1, fraction, normal);
  return false;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  const btCollisionObject* o = r.m_collisionObject;
  btScalar fraction = r.m_hitFraction;
  btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  switch (IntersectPart(o, child, from_, to_, fraction, normal)) {
    case RayOutcome::Miss: return m_closestHitFraction;
    case RayOutcome::Hit: break;
    case RayOutcome::NotPrimitive: normal = SurfaceNormal(o, child, from_.lerp(to_, fraction), normal); break;
  }
  if (fraction >= m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = Record(o, child, fraction, normal);
  return m_closestHitFraction;
}

}  // namespace detail

void PhysicsWorld::Impl::CaptureContacts() {
  raw.clear();
  for (Rigidbody* rb : bodies) rb->state_->touching = false;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
    const int n = mf->getNumContacts();
    if (n == 0) continue;
    const ObjectRecord* r0 = RecordOf(mf->getBody0());
    const ObjectRecord* r1 = RecordOf(mf->getBody1());
    if (!r0 || !r1) continue;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = mf->getContactPoint(i);
      Collider* c0 = detail::ColliderOf(mf->getBody0(), pt.m_index0);
      Collider* c1 = detail::ColliderOf(mf->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || c0->destroyed() || c1->destroyed()) continue;
      const bool trigger = r0->trigger || r1->trigger;
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      if ((r0->kind == Kind::WheelVolumes || r1->kind == Kind::WheelVolumes) &&
          !settings->LayersCollide(c0->gameObject().layer(), c1->gameObject().layer()))
        continue;
      RawContact rc;
      const bool swap = c1->sequence() < c0->sequence();
      rc.a = swap ? c1 : c0;
      rc.b = swap ? c0 : c1;
      rc.key = {rc.a->sequence(), rc.b->sequence()};
      rc.trigger = trigger;
      if (!trigger) {
        rc.point = 0.5f * (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB()));
        // Bullet's normal points from body 1 towards body 0.
        rc.normal = ToGlm(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        rc.separation = pt.getDistance();
        rc.impulse = pt.getAppliedImpulse();
        if (r0->body) r0->body->state_->touching = true;
        if (r1->body) r1->body->state_->touching = true;
      }
      raw.push_back(rc);
    }
  }
  std::stable_sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });
  found.clear();
  contacts.clear();
  for (std::size_t i = 0; i < raw.size();) {
    Found f;
    f.key = raw[i].key;
    f.a = raw[i].a;
    f.b = raw[i].b;
    f.trigger = raw[i].trigger;
    f.first = contacts.size();
    for (; i < raw.size() && raw[i].key == f.key; ++i)
      if (!raw[i].trigger) contacts.push_back(raw[i]);
    f.count = contacts.size() - f.first;
    found.push_back(f);
  }
}

Collision PhysicsWorld::Impl::MakeCollision(const Found& f, bool sideA) const {
  Collision col;
  Collider* self = sideA ? f.a.get() : f.b.get();
  Collider* other = sideA ? f.b.get() : f.a.get();
  col.thisCollider = self;
  col.collider = other;
  col.rigidbody = other ? other->attachedRigidbody() : nullptr;
  const float sign = sideA ? 1.0f : -1.0f;
  for (std::size_t i = 0; i < f.count; ++i) {
    const RawContact& rc = contacts[f.first + i];
    ContactPoint cp;
    cp.point = rc.point;
    cp.normal = rc.normal * sign;
    cp.separation = rc.separation;
    cp.impulse = rc.impulse;
    cp.thisCollider = self;
    cp.otherCollider = other;
    col.impulse += cp.normal * cp.impulse;
    col.contacts.push_back(cp);
  }
  if (!col.contacts.empty()) {
    const glm::vec3 p = col.contacts.front().point;
    const auto velocityAt = [&](Collider* c) {
      Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
      if (!rb || !rb->state_) return glm::vec3(0.0f);
      const BodyState& st = *rb->state_;
      return st.preVelocity + glm::cross(st.preAngular, p - st.preCom);
    };
    col.relativeVelocity = velocityAt(other) - velocityAt(self);
  }
  return col;
}

// To the components of the collider's object and of its body's object, while they live.
void PhysicsWorld::Impl::DeliverSide(EventType type, bool trigger, Collider& self, Rigidbody* selfBody, Collider& other,
                                     const Collision* collision) {
  GameObject* targets[2] = {&self.gameObject(), selfBody ? &selfBody->gameObject() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  Ref<Collider> otherRef(&other);
  for (GameObject* target : targets) {
    if (!target || target->destroyed() || !target->activeInHierarchy()) continue;
    std::vector<Ref<Component>> receivers;
    receivers.reserve(target->components().size());
    for (const auto& c : target->components()) receivers.emplace_back(c.get());
    Ref<GameObject> targetRef(target);
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      Collider* o = otherRef.get();
      if (!c || c->destroyed() || !o || !targetRef || !target->activeInHierarchy()) continue;
      if (trigger) {
        switch (type) {
          case EventType::Enter: c->OnTriggerEnter(*o); break;
          case EventType::Stay: c->OnTriggerStay(*o); break;
          case EventType::Exit: c->OnTriggerExit(*o); break;
        }
      } else {
        static const Collision kEmpty;
        const Collision& col = collision ? *collision : kEmpty;
        switch (type) {
          case EventType::Enter: c->OnCollisionEnter(col); break;
          case EventType::Stay: c->OnCollisionStay(col); break;
          case EventType::Exit: c->OnCollisionExit(col); break;
        }
      }
    }
    if (!targetRef) return;
  }
}

void PhysicsWorld::Impl::Deliver(const Event& e) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  if (!a || !b) return;
  if (e.type != EventType::Exit) {
    auto it = pairs.find(e.key);
    if (it == pairs.end() || it->second.epoch != e.epoch || !a->inWorld() || !b->inWorld()) return;
  }
  Rigidbody* ba = a->attachedRigidbody();
  Rigidbody* bb = b->attachedRigidbody();
  if (e.trigger) {
    DeliverSide(e.type, true, *a, ba, *b, nullptr);
    if ((a = e.a.get()) && (b = e.b.get())) DeliverSide(e.type, true, *b, bb, *a, nullptr);
    return;
  }
  if (e.found != SIZE_MAX) {
    const Collision ca = MakeCollision(found[e.found], true);
    const Collision cb = MakeCollision(found[e.found], false);
    DeliverSide(e.type, false, *a, ba, *b, &ca);
    if ((a = e.a.get()) && (b = e.b.get())) DeliverSide(e.type, false, *b, bb, *a, &cb);
  } else {
    Collision ca, cb;
    ca.thisCollider = cb.collider = a;
    ca.collider = cb.thisCollider = b;
    ca.rigidbody = bb;
    cb.rigidbody = ba;
    DeliverSide(e.type, false, *a, ba, *b, &ca);
    if ((a = e.a.get()) && (b = e.b.get())) DeliverSide(e.type, false, *b, bb, *a, &cb);
  }
}

void PhysicsWorld::Impl::EndPairsOf(Collider& c, Rigidbody* body, bool deliver) {
  const uint64_t seq = c.sequence();
  std::vector<Pair> ended;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.a == seq || it->first.b == seq) {
      ended.push_back(it->second);
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  if (!deliver) return;
  for (const Pair& p : ended) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    Rigidbody* ba = a == &c ? body : a->attachedRigidbody();
    Rigidbody* bb = b == &c ? body : b->attachedRigidbody();
    Collision ca, cb;
    ca.thisCollider = cb.collider = a;
    ca.collider = cb.thisCollider = b;
    ca.rigidbody = bb;
    cb.rigidbody = ba;
    DeliverSide(EventType::Exit, p.trigger, *a, ba, *b, &ca);
    if ((a = p.a.get()) && (b = p.b.get())) DeliverSide(EventType::Exit, p.trigger, *b, bb, *a, &cb);
  }
}

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene)) {
  if (auto* sub = scene.runtime().GetSubsystem<PhysicsSubsystem>()) {
    impl_->settings = &sub->settings;
    impl_->dispatcher.settings = &sub->settings;
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered lets go of the world before it goes.
  Impl& w = *impl_;
  for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(w.joints)) Remove(*j);
  for (Collider* c : std::vector<Collider*>(w.colliders)) Remove(*c, false);
  for (Rigidbody* b : std::vector<Rigidbody*>(w.bodies)) Remove(*b);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) { return scene.Extension<PhysicsWorld>(); }
Scene& PhysicsWorld::scene() const { return impl_->scene; }
const PhysicsSettings& PhysicsWorld::settings() const { return *impl_->settings; }

void PhysicsWorld::Add(Collider& c) {
  if (c.state_) return;
  auto st = std::make_unique<ColliderState>();
  st->world = this;
  st->wheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
  st->record.kind = Kind::Collider;
  st->record.collider = &c;
  st->record.layerObject = &c.gameObject();
  c.state_ = std::move(st);
  impl_->colliders.push_back(&c);
  impl_->topologyDirty = true;
}

void PhysicsWorld::Remove(Collider& c, bool deliverExits) {
  if (!c.state_ || c.state_->world != this) return;
  Rigidbody* body = c.state_->body;
  impl_->Detach(c);
  auto& list = impl_->colliders;
  list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  std::unique_ptr<ColliderState> gone = std::move(c.state_);
  impl_->EndPairsOf(c, body, deliverExits);
}

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.state_) return;
  auto st = std::make_unique<BodyState>();
  st->world = this;
  st->record.kind = Kind::Body;
  st->record.body = &rb;
  st->record.layerObject = &rb.gameObject();
  st->record.dynamic = !rb.isKinematic;
  st->previousPosition = st->currentPosition = st->shownPosition = rb.transform().position();
  st->previousRotation = st->currentRotation = st->shownRotation = rb.transform().rotation();
  rb.state_ = std::move(st);
  impl_->bodies.push_back(&rb);
  impl_->topologyDirty = true;
  impl_->orderDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  if (!rb.state_ || rb.state_->world != this) return;
  Impl& w = *impl_;
  BodyState& st = *rb.state_;
  w.DisconnectJointsOf(rb);
  // Its colliders fall to the next body up, or become static, at the next sync.
  std::vector<Collider*> mine;
  for (Collider* c : w.colliders)
    if (c->state_->body == &rb) mine.push_back(c);
  for (Collider* c : mine) w.Detach(*c);
  if (st.wheelObjectInWorld) w.world.removeCollisionObject(st.wheelObject.get());
  st.wheelObjectInWorld = false;
  if (st.inWorld) w.world.removeRigidBody(st.body.get());
  st.inWorld = false;
  rb.pendingVelocity_ = st.body ? ToGlm(st.body->getLinearVelocity()) : rb.pendingVelocity_;
  rb.pendingAngular_ = st.body ? ToGlm(st.body->getAngularVelocity()) : rb.pendingAngular_;
  auto& list = w.bodies;
  list.erase(std::remove(list.begin(), list.end(), &rb), list.end());
  rb.state_.reset();
  w.topologyDirty = true;
}

void PhysicsWorld::Add(ConfigurableJoint& j) {
  if (j.state_) return;
  j.state_ = std::make_unique<JointState>();
  j.state_->world = this;
  impl_->joints.push_back(&j);
}

void PhysicsWorld::Remove(ConfigurableJoint& j) {
  if (!j.state_ || j.state_->world != this) return;
  impl_->Disconnect(j);
  auto& list = impl_->joints;
  list.erase(std::remove(list.begin(), list.end(), &j), list.end());
  j.state_.reset();
}

void PhysicsWorld::Sync() {
  Impl& w = *impl_;
  if (w.topologyDirty) w.Retopology();
  if (w.orderDirty) w.SortBodies();
  w.SyncColliders();
  for (Rigidbody* rb : w.bodies) w.SyncBody(*rb);
  for (Rigidbody* rb : w.bodies) {
    for (Collider* c : rb->state_->triggers) w.PlaceOwnObject(*c, false);
    w.SyncWheelVolumes(*rb);
  }
  for (ConfigurableJoint* j : w.joints) w.SyncJoint(*j);
}

void PhysicsWorld::Impl::SyncForQuery() {
  bool pending = topologyDirty;
  for (Rigidbody* rb : bodies) pending = pending || !rb->state_->body || rb->state_->compoundDirty;
  if (pending) self.Sync();
}

void PhysicsWorld::Step(float dt, const PhysicsSettings& settings) {
  Impl& w = *impl_;
  w.settings = &settings;
  w.dispatcher.settings = &settings;
  Sync();

  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (!st.inWorld) continue;
    w.ApplyKinematicMove(*rb);
    btRigidBody& b = *st.body;
    if (!st.kinematic && b.isActive()) {
      btVector3 v = b.getLinearVelocity() / (1.0f + dt * std::max(rb->drag, 0.0f));
      btVector3 av = b.getAngularVelocity() / (1.0f + dt * std::max(rb->angularDrag, 0.0f));
      const float maxW = std::max(rb->maxAngularVelocity, 0.0f);
      if (av.length2() > maxW * maxW) av *= maxW / av.length();
      b.setLinearVelocity(v * b.getLinearFactor());
      b.setAngularVelocity(av * b.getAngularFactor());
    }
    st.preVelocity = ToGlm(b.getLinearVelocity());
    st.preAngular = ToGlm(b.getAngularVelocity());
    st.preCom = ToGlm(b.getCenterOfMassPosition());
    st.stepForce = ToGlm(b.getTotalForce()) + (st.kinematic ? glm::vec3(0.0f) : ToGlm(b.getGravity()) * rb->mass);
  }

  w.world.updateAabbs();
  w.ShareLoads();
  detail::WheelContext ctx{&w.world, w.settings, dt};
  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (st.inWorld && !st.wheels.empty()) detail::StepWheels(ctx, *rb, st);
  }

  w.world.stepSimulation(dt, 0, dt);
  w.CaptureContacts();

  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (!st.inWorld) continue;
    btRigidBody& b = *st.body;
    if (!st.kinematic) {
      b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
      btVector3 av = b.getAngularVelocity() * b.getAngularFactor();
      const float maxW = std::max(rb->maxAngularVelocity, 0.0f);
      if (av.length2() > maxW * maxW) av *= maxW / av.length();
      b.setAngularVelocity(av);
      // In free flight, position follows the average of the step's two velocities, so that a
      // thrown body keeps to its parabola exactly.
      if (!st.touching && st.wheels.empty() && st.joints.empty() && b.isActive()) {
        const btVector3 shift = ToBt(-0.5f * dt * dt * st.stepForce / std::max(rb->mass, 1e-6f)) * b.getLinearFactor();
        btTransform t = b.getWorldTransform();
        t.setOrigin(t.getOrigin() + shift);
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
      }
    }
    const btTransform& t = b.getWorldTransform();
    const glm::quat q = glm::normalize(ToGlm(t.getRotation()));
    st.previousPosition = st.currentPosition;
    st.previousRotation = st.currentRotation;
    st.currentPosition = ObjectFramePosition(ToGlm(t.getOrigin()), q, st.com);
    st.currentRotation = q;
  }
  // Parents first: a child's world pose is set after its parent's has moved it.
  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (st.inWorld) w.WritePose(*rb, st.currentPosition, st.currentRotation);
  }
}

void PhysicsWorld::Impl::WritePose(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation) {
  BodyState& st = *rb.state_;
  Transform& t = rb.transform();
  t.SetPositionAndRotation(position, rotation);
  // Read back: what the transform holds after the round trip through its parent.
  st.shownPosition = t.position();
  st.shownRotation = t.rotation();
}

void PhysicsWorld::ShowPoses(float alpha) {
  Impl& w = *impl_;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  // Moves made by code are taken first, before any write here could shift a child.
  std::vector<Rigidbody*> moved;
  for (Rigidbody* rb : w.bodies)
    if (rb->interpolation == RigidbodyInterpolation::Interpolate && w.Teleported(*rb)) moved.push_back(rb);
  for (Rigidbody* rb : moved) w.Teleport(*rb);
  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (rb->interpolation != RigidbodyInterpolation::Interpolate || !st.inWorld) continue;
    if (std::find(moved.begin(), moved.end(), rb) != moved.end()) continue;
    const glm::vec3 p = glm::mix(st.previousPosition, st.currentPosition, alpha);
    const glm::quat q = glm::slerp(st.previousRotation, st.currentRotation, alpha);
    w.WritePose(*rb, p, q);
  }
}

void PhysicsWorld::DeliverEvents() {
  Impl& w = *impl_;
  if (w.delivering) return;
  w.delivering = true;
  w.events.clear();
  // Exits first, so that counts drop before new entries add.
  for (auto it = w.pairs.begin(); it != w.pairs.end();) {
    const auto at = std::lower_bound(w.found.begin(), w.found.end(), it->first,
                                     [](const Found& f, const PairKey& k) { return f.key < k; });
    const bool stillThere = at != w.found.end() && at->key == it->first;
    if (!stillThere) {
      w.events.push_back({EventType::Exit, it->first, it->second.epoch, it->second.a, it->second.b, it->second.trigger});
      it = w.pairs.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t i = 0; i < w.found.size(); ++i) {
    const Found& f = w.found[i];
    auto it = w.pairs.find(f.key);
    EventType type = EventType::Stay;
    if (it == w.pairs.end()) {
      it = w.pairs.emplace(f.key, Pair{f.a, f.b, f.trigger, ++w.epochs}).first;
      type = EventType::Enter;
    } else if (it->second.trigger != f.trigger) {
      // A trigger became solid (or back): the old pair ends, a new one begins.
      w.events.push_back({EventType::Exit, f.key, it->second.epoch, it->second.a, it->second.b, it->second.trigger});
      it->second = Pair{f.a, f.b, f.trigger, ++w.epochs};
      type = EventType::Enter;
    }
    w.events.push_back({type, f.key, it->second.epoch, f.a, f.b, f.trigger, i});
  }
  const std::vector<Event> events = w.events;
  for (const Event& e : events) w.Deliver(e);
  w.delivering = false;
}

// ---- queries -----------------------------------------------------------------------------------

namespace {

bool LayerInMask(uint32_t mask, int layer) { return layer < 0 || layer > 31 || (mask >> layer & 1u) != 0; }

// Object-level filter shared by the queries: masks, triggers, wheel volumes, an excluded body.
struct QueryFilter {
  uint32_t mask = kAllLayers;
  bool hitTriggers = true;
  const Rigidbody* exclude = nullptr;

  bool Object(const btCollisionObject* o) const {
    const ObjectRecord* r = RecordOf(o);
    if (!r || r->kind == Kind::WheelVolumes) return false;
    if (exclude && r->body == exclude) return false;
    if (r->kind == Kind::Collider) {
      if (r->trigger && !hitTriggers) return false;
      return LayerInMask(mask, LayerOf(*r));
    }
    return true;  // bodies: their children are checked one by one
  }
  Collider* Part(const btCollisionObject* o, int child) const {
    Collider* c = detail::ColliderOf(o, child);
    if (!c) return nullptr;
    if (RecordOf(o)->kind == Kind::Body && !LayerInMask(mask, c->gameObject().layer())) return nullptr;
    return c;
  }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct ClosestRay : detail::RayCallback {
  using RayCallback::RayCallback;
  QueryFilter filter;
  Collider* collider = nullptr;
  btVector3 normal;
  bool AcceptObject(const btCollisionObject* o) const override { return filter.Object(o); }
  btScalar Record(const btCollisionObject* o, int child, btScalar fraction, const btVector3& n) override {
    Collider* c = filter.Part(o, child);
    if (!c) return m_closestHitFraction;
    m_collisionObject = o;
    collider = c;
    normal = n;
    return fraction;
  }
};

struct AllRays : detail::RayCallback {
  using RayCallback::RayCallback;
  QueryFilter filter;
  struct Hit {
    float fraction;
    Collider* collider;
    btVector3 normal;
  };
  std::vector<Hit> hits;
  bool AcceptObject(const btCollisionObject* o) const override { return filter.Object(o); }
  btScalar Record(const btCollisionObject* o, int child, btScalar fraction, const btVector3& n) override {
    if (Collider* c = filter.Part(o, child)) {
      bool known = false;
      for (Hit& h : hits)
        if (h.collider == c) {
          known = true;
          if (fraction < h.fraction) h = {fraction, c, n};
        }
      if (!known) hits.push_back({fraction, c, n});
    }
    return 1.0f;  // keep going: every hit counts
  }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  btVector3 point, normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.Part(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
    if (!c || r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Far enough for any map; Bullet's precision ends well before infinity.
constexpr float kMaxQueryDistance = 1.0e5f;

bool QueryRay(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  dir = direction / len;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  glm::vec3 dir;
  float length;
  if (!QueryRay(direction, maxDistance, dir, length)) return false;
  impl_->SyncForQuery();
  ClosestRay cb(ToBt(origin), ToBt(origin + dir * length));
  cb.filter = {layerMask, hitTriggers, nullptr};
  impl_->world.rayTest(cb.from(), cb.to(), cb);
  if (!cb.collider) return false;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToGlm(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                              bool hitTriggers, std::vector<RaycastHit>& out) {
  glm::vec3 dir;
  float length;
  if (!QueryRay(direction, maxDistance, dir, length)) return;
  impl_->SyncForQuery();
  AllRays cb(ToBt(origin), ToBt(origin + dir * length));
  cb.filter = {layerMask, hitTriggers, nullptr};
  impl_->world.rayTest(cb.from(), cb.to(), cb);
  for (const AllRays::Hit& h : cb.hits) {
    RaycastHit r;
    r.distance = h.fraction * length;
    r.point = origin + dir * r.distance;
    r.normal = glm::normalize(ToGlm(h.normal));
    r.collider = h.collider;
    r.rigidbody = h.collider->attachedRigidbody();
    out.push_back(r);
  }
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, bool hitTriggers) {
  glm::vec3 dir;
  float length;
  if (!QueryRay(direction, maxDistance, dir, length) || !(radius > 0.0f)) return false;
  impl_->SyncForQuery();
  ClosestSweep cb;
  cb.filter = {layerMask, hitTriggers, nullptr};
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  impl_->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ToGlm(cb.point);
  hit.normal = glm::normalize(ToGlm(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

}  // namespace engine
