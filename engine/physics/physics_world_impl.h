#pragma once
// The state a scene's physics world shares between its sync and step, its events and its
// queries. Only engine/physics includes this.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/physics_world.h"

namespace engine::detail {

inline const PhysicsSettings& DefaultSettings() {
  static const PhysicsSettings settings;
  return settings;
}

inline ObjectRecord* RecordOfProxy(const btBroadphaseProxy* p) {
  return RecordOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

inline int LayerOf(const ObjectRecord& r) { return r.layerObject ? r.layerObject->layer() : 0; }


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

// Friction and bounce from the two colliders' materials, per contact point.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int);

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

// Bullet's world, with the passes that walk every object limited to what can move: the static
// world is most of the objects and never changes its boxes or its kinematic state. The walks
// keep Bullet's own order (its object array), so the results are the same.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    movingStale_ = true;
  }
  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    movingStale_ = true;
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    movingStale_ = true;
  }
  void removeCollisionObject(btCollisionObject* o) override {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    movingStale_ = true;
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    movingStale_ = true;
  }
  void updateAabbs() override {
    for (btCollisionObject* o : Moving())
      if (o->isActive()) updateSingleAabb(o);
  }
  // Before the wheels' rays: only what they can hit. Triggers and the wheels' volumes are
  // brought up to date by the step's own pass.
  void UpdateBodyAabbs() {
    for (btCollisionObject* o : Moving())
      if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && o->isActive()) updateSingleAabb(o);
  }
  void saveKinematicState(btScalar timeStep) override;

 private:
  const std::vector<btCollisionObject*>& Moving();
  std::vector<btCollisionObject*> moving_;  // in the object array's order
  bool movingStale_ = true;
};

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl : Transform::Watcher {
  Impl(PhysicsWorld& owner, Scene& s) : self(owner), scene(s) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own
    gContactAddedCallback = &detail::ContactAdded;
  }

  PhysicsWorld& self;
  Scene& scene;
  btDefaultCollisionConfiguration config;
  detail::Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::OverlapFilter filter;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  const PhysicsSettings* settings = &detail::DefaultSettings();

  std::vector<Collider*> colliders;
  // Static colliders to look at in the next sync (their objects moved, or code said they
  // changed); the others cost nothing per step.
  std::vector<Ref<Collider>> changedStatics;
  void TransformChanged(Transform& t) override;
  void WatchStatic(Collider& c, bool watch);
  void SyncCollider(Collider& c);
  std::vector<Rigidbody*> bodies;  // parents before children
  std::vector<ConfigurableJoint*> joints;
  bool topologyDirty = false;
  // Objects whose bodies joined since the last retopology: colliders under them may move onto them.
  std::vector<const GameObject*> addedBodyObjects;
  bool orderDirty = false;
  int triggers = 0;  // trigger objects in the world: without any, wheels need no volumes

  std::map<detail::PairKey, detail::Pair> pairs;
  uint64_t epochs = 0;
  std::vector<detail::RawContact> raw;
  std::vector<detail::RawContact> contacts;
  std::vector<detail::Found> found;
  std::vector<detail::Event> events;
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
  void SetBodyPose(detail::BodyState& st, const glm::vec3& position, const glm::quat& rotation);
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
  void Deliver(const detail::Event& e);
  void DeliverSide(detail::EventType type, bool trigger, Collider& self, Rigidbody* selfBody, Collider& other,
                   const Collision* collision);
  void EndPairsOf(Collider& c, Rigidbody* body, bool deliver);
  Collision MakeCollision(const detail::Found& f, bool sideA) const;
};

}  // namespace engine
