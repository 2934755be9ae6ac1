// Body and collider sync with the step: what the Bullet world holds for each component, kept
// up with the objects, and one step of it with the wheels and the poses written back.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/physics_world_impl.h"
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

// Undoes SetBodyPose: Bullet's body origin is the centre of mass, so the rotated offset is taken
// off again. With com (0, 1, 0), no rotation and the body at y = 5, the object stands at y = 4.
glm::vec3 ObjectFramePosition(const glm::vec3& comWorld, const glm::quat& rotation, const glm::vec3& com) {
  return comWorld - rotation * com;
}

// The walk starts at the collider's own object, so a body there wins over one further up. A body
// registered with another world, or with none, is passed over and the search goes on. Null means
// the collider is static.
Rigidbody* NearestBody(const Collider& c, const PhysicsWorld* world) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && rb->world() == world) return rb;
  }
  return nullptr;
}

}  // namespace

// ---- Bullet's world -----------------------------------------------------------------------------

const std::vector<btCollisionObject*>& detail::DynamicsWorld::Moving() {
  // The list is kept between calls and rebuilt only once movingStale_ is set. It leaves out
  // colliders without a body, which keeps walks over it short in a world that is mostly static.
  // Objects without a record stay in.
  if (!movingStale_) return moving_;
  moving_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    const ObjectRecord* r = RecordOf(o);
    if (!r || r->kind != Kind::Collider || r->body) moving_.push_back(o);
  }
  movingStale_ = false;
  return moving_;
}

// Replaces Bullet's own walk over all collision objects with one over Moving(). Bullet derives a
// kinematic body's velocity here from its last and present pose. The upcast gives null for plain
// collision objects such as triggers, which are skipped.
void detail::DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : Moving()) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
  }
}

// ---- collider shapes and placement -------------------------------------------------------------

glm::vec3 PhysicsWorld::Impl::ColliderWorldPosition(const Collider& c) const {
  return c.transform().TransformPoint(c.center);
}

// Besides the shape, this stores the scale, key and trigger flag it was built from. SyncCollider
// compares them later to decide on a rebuild. A failed build leaves the shape null, and Attach
// then adds nothing to the world. The user pointer still leads to the collider when the shape is
// one child among many in a compound.
void PhysicsWorld::Impl::BuildShape(Collider& c) {
  ColliderState& st = *c.state_;
  st.built = detail::BuiltShape{};
  st.scale = glm::abs(c.transform().lossyScale());
  st.key = c.Key();
  st.trigger = c.isTrigger;
  if (!c.BuildShape(st.built, st.scale)) st.built.shape.reset();
  if (st.built.shape) st.built.shape->setUserPointer(&c);
}

// Sorts a collider into one of three places: a wheel joins its body's wheel list, a solid under a
// body joins that body's compound, and a trigger or a static collider gets a collision object of
// its own. The collider must be detached first, since nothing here clears an earlier place.
void PhysicsWorld::Impl::Attach(Collider& c, Rigidbody* body) {
  ColliderState& st = *c.state_;
  // Set before the early returns below, so a collider that ends up with no shape or is left out
  // still counts as attached. Retopology then does not try it again each time, and SyncCollider
  // attaches it anew once its key changes.
  st.attached = true;
  st.body = body;
  st.record.body = body;
  st.placed = false;
  BuildShape(c);
  if (!body) WatchStatic(c, true);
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
  // A trigger under a body has to follow it, so it is kinematic; without a body the object is
  // static.
  flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  st.object->setCollisionFlags(flags);
  // Placed before it is added, so that the broadphase takes it in at its real pose. The box update
  // inside is skipped while objectInWorld is still false.
  PlaceOwnObject(c, true);
  if (trigger) world.addCollisionObject(st.object.get(), detail::kSensorGroup, btBroadphaseProxy::AllFilter);
  else world.addCollisionObject(st.object.get());
  st.objectInWorld = true;
  if (trigger) ++triggers;
  if (body) {
    // A trigger carried by a body must stay awake to notice what it meets.
    st.object->setActivationState(DISABLE_DEACTIVATION);
    body->state_->triggers.push_back(&c);
  } else {
    // Bullet counts a sleeping object as inactive, so a static one does not by itself keep a pair
    // going.
    st.object->setActivationState(ISLAND_SLEEPING);
  }
}

// Takes the collider out of the world and out of its body's lists, and does nothing if it is not
// attached. The shape itself stays alive in st.built until the next BuildShape replaces it, so
// every compound has to let go of it here.
void PhysicsWorld::Impl::Detach(Collider& c) {
  ColliderState& st = *c.state_;
  if (!st.attached) return;
  if (!st.body) WatchStatic(c, false);
  if (st.objectInWorld) {
    world.removeCollisionObject(st.object.get());
    st.objectInWorld = false;
    // Reads the flag stored by Attach, not c.isTrigger, which may have been switched since.
    // Otherwise the count would drift, and SyncWheelVolumes relies on it being zero when there are
    // no triggers.
    if (st.record.trigger) --triggers;
  }
  st.object.reset();
  if (Rigidbody* body = st.body) {
    BodyState& b = *body->state_;
    // Tells whether the collider was in the list. A concave mesh left out by Attach is in none, so
    // its body's compound need not be rebuilt.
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

// Places a static collider or a trigger that has its own collision object; for solids and wheels
// st.object is null and it returns. The last pose kept here is in world space, while for solids
// and wheels the same fields hold a pose relative to their body.
void PhysicsWorld::Impl::PlaceOwnObject(Collider& c, bool force) {
  ColliderState& st = *c.state_;
  if (!st.object) return;
  glm::vec3 p = ColliderWorldPosition(c);
  glm::quat q = c.transform().rotation();
  if (Rigidbody* body = st.body) {
    // Follow the body's simulated pose, which the transform may not show (interpolation).
    const BodyState& b = *body->state_;
    // Takes the offset from the shown pose and applies it to the simulated one. If the body is
    // shown at x = 9.5 but simulated at x = 10, a trigger whose transform gives x = 10.5 is placed
    // at 10 + (10.5 - 9.5) = 11.
    const glm::quat inv = glm::inverse(b.shownRotation);
    p = b.currentPosition + b.currentRotation * (inv * (p - b.shownPosition));
    q = b.currentRotation * (inv * q);
  }
  // An exact comparison is enough, because an unmoved transform yields the same numbers again. It
  // saves the box update for everything that stood still.
  if (!force && st.placed && p == st.lastPosition && q == st.lastRotation) return;
  st.lastPosition = p;
  st.lastRotation = q;
  st.placed = true;
  st.object->setWorldTransform(ToBt(p, q) * st.built.offset);
  st.object->setInterpolationWorldTransform(st.object->getWorldTransform());
  if (st.objectInWorld) world.updateSingleAabb(st.object.get());
}

namespace {
// A collider can be registered but not yet attached, between Add and the next Retopology, so the
// callers test the attached flag as well.
bool IsStaticIn(const Collider& c, const PhysicsWorld& world) {
  return c.inWorld() && c.world() == &world && !c.attachedRigidbody();
}
}  // namespace

// The watcher belongs to the transform, not to the collider, so several static colliders on one
// object share it. It may be taken away only when the last of them goes.
void PhysicsWorld::Impl::WatchStatic(Collider& c, bool watch) {
  Transform& t = c.transform();
  if (watch) {
    t.SetWatcher(this);
    return;
  }
  // Other static colliders on the same object keep it watched.
  for (const auto& component : c.gameObject().components()) {
    auto* other = dynamic_cast<Collider*>(component.get());
    if (other && other != &c && IsStaticIn(*other, self) && other->state_->attached) return;
  }
  // Clears the watcher only if it is this world, so that one set by somebody else stays.
  if (t.watcher() == this) t.SetWatcher(nullptr);
}

// Only queues the colliders; the work waits for the next SyncColliders. An object moved several
// times is queued several times, which costs little, as the later entries find nothing left to
// change.
void PhysicsWorld::Impl::TransformChanged(Transform& t) {
  for (const auto& component : t.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (c && IsStaticIn(*c, self) && c->state_->attached) changedStatics.emplace_back(c);
  }
}

// Chooses between a full rebuild and a mere move. Triggers under a body are not placed here: Sync
// does that after SyncBody, when a teleport has already been taken into the body's poses.
void PhysicsWorld::Impl::SyncCollider(Collider& c) {
  ColliderState& st = *c.state_;
  if (!st.attached) return;
  const uint64_t changes = c.transform().changeCount();
  // The change counter spares the scale look-up for transforms that did not move.
  const bool moved = changes != st.seenChanges;
  const bool changed = c.Key() != st.key || c.isTrigger != st.trigger ||
                       (moved && glm::abs(c.transform().lossyScale()) != st.scale);
  if (changed) {
    // Kept in a local because Detach clears st.body, and the collider must go back to the same
    // body.
    Rigidbody* body = st.body;
    Detach(c);
    Attach(c, body);
    return;
  }
  // Statics come here only when they moved or changed (a new centre, say).
  if (!st.body) PlaceOwnObject(c, false);
  st.seenChanges = changes;
}

void PhysicsWorld::Impl::SyncColliders() {
  // The bodies' colliders move with them, and vehicle code edits its wheels: every step. The
  // static world only where it moved or changed.
  thread_local std::vector<Collider*> list;
  // The colliders are gathered first, because SyncCollider may detach and attach them again, which
  // edits the very lists walked here. The vector is thread_local to keep its memory from step to
  // step.
  list.clear();
  for (Rigidbody* rb : bodies) {
    const BodyState& b = *rb->state_;
    for (const auto* part : {&b.solids, &b.triggers, &b.wheels}) list.insert(list.end(), part->begin(), part->end());
  }
  // Entries are dropped if the collider has been destroyed or unregistered since, or has come
  // under a body, in which case the loop above already has it.
  for (const Ref<Collider>& r : changedStatics)
    if (Collider* c = r.get(); c && c->state_ && !c->state_->body) list.push_back(c);
  changedStatics.clear();
  for (Collider* c : list)
    if (c->state_) SyncCollider(*c);
}

// Finds the body each collider belongs to and moves those whose answer changed. Colliders whose
// body was removed come here detached, so they fall to the next body up or become static.
void PhysicsWorld::Impl::Retopology() {
  topologyDirty = false;
  // Only a collider not attached yet (new, or its body gone) or one under a body added since can
  // belong elsewhere now: the rest are skipped with a walk up their parents, without the
  // component look-ups that made this walk cost milliseconds in a built-up world.
  std::vector<const GameObject*> added;
  // The object pointers are only compared with those on the way up and never followed, so an entry
  // may outlive its object.
  added.swap(addedBodyObjects);
  const auto underAdded = [&](const Collider& c) {
    if (added.empty()) return false;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
      if (std::find(added.begin(), added.end(), o) != added.end()) return true;
    return false;
  };
  const std::vector<Collider*> list = colliders;
  for (Collider* c : list) {
    if (!c->state_) continue;
    if (c->state_->attached && !underAdded(*c)) continue;
    Rigidbody* body = NearestBody(*c, &self);
    // A collider under a newly added body may still have a nearer one of its own. Leaving it alone
    // saves a rebuild of that body's compound.
    if (c->state_->attached && c->state_->body == body) continue;
    Detach(*c);
    Attach(*c, body);
  }
  orderDirty = true;
}

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::SortBodies() {
  // Depth counts all parents, with or without a body: a root object has 0, its child 1. The order
  // matters to Step and ShowPoses, which write poses from the front, so a parent must not move a
  // child already written. The stable sort keeps the order of registration among equals.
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

// Puts the body where the object should be, shifted to the centre of mass. With com (0, 0.5, 0)
// and the object at y = 2, the body goes to y = 2.5. Both transforms are set, so Bullet reads no
// velocity out of the jump. st.com must be up to date before the call.
void PhysicsWorld::Impl::SetBodyPose(BodyState& st, const glm::vec3& position, const glm::quat& rotation) {
  const btTransform t = ToBt(position + rotation * st.com, rotation);
  st.body->setWorldTransform(t);
  st.body->setInterpolationWorldTransform(t);
}

// Adding twice does nothing. The higher revision tells SyncJoint that joints on this body need
// another look.
void PhysicsWorld::Impl::AddBodyToWorld(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  if (st.inWorld) return;
  world.addRigidBody(st.body.get());
  st.inWorld = true;
  ++st.revision;
}

// Joints go first, because a Bullet constraint refers to its bodies directly. The joints keep
// their configured anchors, so SyncJoint hitches them again at the same points.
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
  // The body must leave the world here, because the next statement destroys the compound it still
  // points to.
  if (st.body && wasInWorld) RemoveBodyFromWorld(rb);
  // Bullet's tree over the children is asked for only above four of them; with fewer, a plain loop
  // serves.
  st.compound = std::make_unique<btCompoundShape>(st.solids.size() > 4, static_cast<int>(st.solids.size()));
  for (Collider* c : st.solids) {
    ColliderState& cs = *c->state_;
    cs.placed = false;
    // The identity is only a placeholder. With placed set to false, UpdateMassProperties gives
    // each child its real pose.
    st.compound->addChildShape(btTransform::getIdentity(), cs.built.shape.get());
  }
  st.compoundDirty = false;
  if (!st.body) {
    // Mass and inertia are placeholders as well. There is no motion state: SetBodyPose writes the
    // poses and Step reads them back.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, st.compound.get(), btVector3(1, 1, 1));
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setUserPointer(&st.record);
    // Without this flag Bullet would overwrite the body's gravity with the world's when it is
    // added. SyncBody sets gravity for each body instead.
    st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    st.body->setSleepingThresholds(0.05f, 0.05f);
    // Bullet's damping stays off because Step applies drag itself.
    st.body->setDamping(0.0f, 0.0f);
    // Remove leaves a body's last velocities in these fields, so one that is taken out and added
    // again keeps its motion.
    st.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    st.body->setAngularVelocity(ToBt(rb.pendingAngular_));
    st.mass = -1.0f;  // forces the first UpdateMassProperties to apply everything
  } else {
    st.body->setCollisionShape(st.compound.get());
  }
  UpdateMassProperties(rb, true);
  // UpdateMassProperties may have put the body back already, as it does on the first build;
  // nothing is added twice then.
  if (wasInWorld || !st.inWorld) AddBodyToWorld(rb);
}

// Children's placement, centre of mass, inertia, mass, kinematic state, gravity and locks.
void PhysicsWorld::Impl::UpdateMassProperties(Rigidbody& rb, bool childrenMayMove) {
  BodyState& st = *rb.state_;
  // The object's transform is used here, not the simulated pose, since the colliders' transforms
  // are read in the same shown frame. The two cancel out and leave offsets that interpolation does
  // not disturb.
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
    // The tiny floor lets a shape without volume still count and keeps the divisions below away
    // from zero.
    const float v = std::max(cs.built.volume, 1e-9f);
    // Weighs each centroid by its volume, as if the density were the same throughout. Volumes 1
    // and 3 at x = 0 and x = 4 give 12 / 4 = 3.
    centroid += v * (p + q * cs.built.centroid);
    volume += v;
  }
  // Most steps end here. Each cached input must match; a fresh body has a mass of -1 and so never
  // does, and RebuildCompound passes childrenMayMove to force the whole pass.
  if (!childMoved && !childrenMayMove && st.automaticCom == rb.automaticCenterOfMass &&
      st.comOverride == rb.centerOfMassOverride && st.inertiaOverride == rb.inertiaTensorOverride && st.mass == rb.mass &&
      st.kinematic == rb.isKinematic)
    return;

  if (volume > 0.0f) st.autoCom = centroid / volume;
  else st.autoCom = glm::vec3(0.0f);
  // The override is given in the object's unscaled space: -0.5 on an axis scaled by 2 puts the
  // centre of mass at -1.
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
    // Each child's part of one kilogram, by volume: volumes 1 and 3 get 0.25 and 0.75. The tensor
    // is therefore per kilogram and is multiplied by the mass further down.
    const float share = std::max(cs.built.volume, 1e-9f) / std::max(volume, 1e-9f);
    btVector3 principal;
    cs.built.shape->calculateLocalInertia(share, principal);
    // Bullet gives the inertia along the shape's own axes; this rotation turns it into the body's
    // axes before it is summed.
    const glm::mat3 r = glm::mat3_cast(q * ToGlm(cs.built.offset.getRotation()));
    tensor += r * glm::mat3(glm::vec3(principal.x(), 0, 0), glm::vec3(0, principal.y(), 0), glm::vec3(0, 0, principal.z())) *
              glm::transpose(r);
    // The parallel axis theorem moves the child's inertia to the common centre of mass. A share of
    // 0.5 at d = (2, 0, 0) adds 0 about x and 0.5 * 4 = 2 about y and z.
    const glm::vec3 d = p + q * cs.built.centroid - com;
    tensor += share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
  }
  // The children were moved without updating the box each time, so it is computed once here.
  st.compound->recalculateLocalAabb();
  if (st.solids.empty()) tensor = glm::mat3(1.0f / 6.0f);  // a one-metre cube
  // Bullet takes a body's local inertia as three numbers along its axes, so only the diagonal is
  // kept.
  st.shapeInertia = {tensor[0][0], tensor[1][1], tensor[2][2]};

  // The body frame moves with the centre of mass; the object stays where it is.
  if (comMoved && st.body) {
    // Bullet's linear velocity is that of the centre of mass, so a new centre needs the velocity
    // the body has at that point. With a spin of 2 about z and the centre moved 1 along x, 2 along
    // y is added. This has to come before SetBodyPose, while the body still stands at the old
    // centre.
    const btVector3 oldCom = st.body->getCenterOfMassPosition();
    const btVector3 newCom = ToBt(st.currentPosition + st.currentRotation * com);
    st.body->setLinearVelocity(st.body->getVelocityInLocalPoint(newCom - oldCom));
    ++st.revision;
  }
  st.com = com;
  st.automaticCom = rb.automaticCenterOfMass;
  st.comOverride = rb.centerOfMassOverride;
  st.inertiaOverride = rb.inertiaTensorOverride;
  // Uses the simulated pose, so an interpolated transform does not pull the body back.
  if (st.body) SetBodyPose(st, st.currentPosition, st.currentRotation);

  const float mass = std::max(rb.mass, 1e-6f);
  // An override is taken as it is, without the mass. Otherwise the inertia per kilogram is scaled:
  // a body without solids and with mass 12 gets 12 / 6 = 2 on each axis.
  st.inertia = glm::length(rb.inertiaTensorOverride) > 0.0f ? rb.inertiaTensorOverride : st.shapeInertia * mass;
  const bool kinematicChanged = st.kinematic != rb.isKinematic || st.mass < 0.0f;
  // Stores the raw mass, not the clamped one. A mass of 0 would otherwise never match in the early
  // return and would redo all this each step.
  st.mass = rb.mass;
  // Bullet chooses a body's collision group when it is added, from its being dynamic or not, so a
  // switch needs a removal before and an addition after.
  if (kinematicChanged && st.inWorld) RemoveBodyFromWorld(rb);
  st.kinematic = rb.isKinematic;
  st.record.dynamic = !rb.isKinematic;
  if (rb.isKinematic) {
    // For Bullet a mass of zero means that no force moves the body.
    st.body->setMassProps(0.0f, btVector3(0, 0, 0));
    st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    st.body->setLinearVelocity(btVector3(0, 0, 0));
    st.body->setAngularVelocity(btVector3(0, 0, 0));
    st.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    st.body->setCollisionFlags(st.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    st.body->setMassProps(mass, ToBt(st.inertia));
    // Only a switch sets the activation state, so a sleeping body is not woken by a mere change of
    // mass.
    if (kinematicChanged) st.body->forceActivationState(st.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  }
  st.body->updateInertiaTensor();
  if (kinematicChanged) AddBodyToWorld(rb);
}

// Keeps a second, kinematic object with one shape per wheel, whose purpose is to let triggers
// notice the wheels. It gives no contact response, so it holds nothing up; the wheels' own forces
// come from StepWheels.
void PhysicsWorld::Impl::SyncWheelVolumes(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  // The old object is destroyed before the compound it points to, and both are made anew only if
  // wheels remain.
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
    // The object is only taken out of the world, not destroyed, so it can return as soon as a
    // trigger appears.
    if (st.wheelObjectInWorld) world.removeCollisionObject(st.wheelObject.get());
    st.wheelObjectInWorld = false;
    return;
  }
  // Each sphere sits at its wheel's rest point.
  bool moved = false;
  for (std::size_t i = 0; i < st.wheels.size(); ++i) {
    auto& w = static_cast<WheelCollider&>(*st.wheels[i]);
    ColliderState& cs = *w.state_;
    // How far the wheel hangs below the top of its travel at rest. A suspension distance of 0.3
    // with a target of 0.5 gives 0.15; a target of 0 gives the full 0.3.
    const float rest = w.suspensionDistance * (1.0f - std::clamp(w.suspensionSpring.targetPosition, 0.0f, 1.0f));
    // The compound's origin is the centre of mass, hence the subtraction.
    const glm::vec3 local = w.bodyTop_ - w.bodyUp_ * rest * w.bodyScale_ - st.com;
    // The tolerance keeps rounding noise from causing a new box each step.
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
  // Only the step's collision pass sees the volumes; it brings their box up to date.
  if (!st.wheelObjectInWorld && st.inWorld) {
    world.addCollisionObject(st.wheelObject.get(), detail::kSensorGroup, btBroadphaseProxy::AllFilter);
    st.wheelObjectInWorld = true;
  }
}

// An exact comparison works because WritePose stores what the transform reads back. Any difference
// therefore comes from a later change, be it to the object itself or to a parent.
bool PhysicsWorld::Impl::Teleported(const Rigidbody& rb) const {
  const BodyState& st = *rb.state_;
  return rb.transform().position() != st.shownPosition || rb.transform().rotation() != st.shownRotation;
}

// Code moved the object: the body jumps there, keeping its velocity.
void PhysicsWorld::Impl::Teleport(Rigidbody& rb) {
  BodyState& st = *rb.state_;
  const glm::vec3 p = rb.transform().position();
  const glm::quat q = rb.transform().rotation();
  // The previous pose is overwritten too, or ShowPoses would sweep the object across the gap. If
  // no Bullet body exists yet, the one built later starts from these values.
  st.previousPosition = st.currentPosition = st.shownPosition = p;
  st.previousRotation = st.currentRotation = st.shownRotation = q;
  // The suspension's history does not carry across a jump.
  for (Collider* w : st.wheels) static_cast<WheelCollider*>(w)->wasGrounded_ = false;
  if (st.body) {
    SetBodyPose(st, p, q);
    if (st.inWorld) {
      world.updateSingleAabb(st.body.get());
      // Wakes a sleeping body, which would otherwise stay hanging where it was put.
      st.body->activate(true);
    }
  }
}

// Carries out a requested move once and clears the request. A half that was not asked for keeps
// its simulated value, so a move of position alone leaves the rotation. The current pose is not
// touched here; Step reads it back after the simulation.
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
  // The teleport comes first, because the calls below place the body from the simulated pose and
  // would otherwise send it back to where it was.
  if (Teleported(rb)) Teleport(rb);
  if (st.compoundDirty || !st.body) RebuildCompound(rb);
  else UpdateMassProperties(rb, false);
  BodyState& s = *rb.state_;
  // Gravity is handed over only when the switch or the vector changed. Bullet keeps it as an
  // acceleration, so a later change of mass does not upset it.
  if (s.gravity != rb.useGravity || s.gravityVector != settings->gravity) {
    s.gravity = rb.useGravity;
    s.gravityVector = settings->gravity;
    s.body->setGravity(rb.useGravity ? ToBt(settings->gravity) : btVector3(0, 0, 0));
  }
  // A factor of 0 on an axis keeps Bullet from moving the body along or about it, while 1 leaves
  // it free.
  if (s.constraints != rb.constraints || s.body->getLinearFactor() != ToBt(rb.constraints.linearFactor())) {
    s.constraints = rb.constraints;
    s.body->setLinearFactor(ToBt(rb.constraints.linearFactor()));
    s.body->setAngularFactor(ToBt(rb.constraints.angularFactor()));
  }
}

// ---- joints ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Disconnect(ConfigurableJoint& j) {
  // Takes the constraint out of the world before destroying it, then strikes the joint from both
  // bodies' lists. js.configured stays as it was, so that a reconnection finds the old anchors.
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
  // A copy, since Disconnect removes entries from the body's own list.
  const std::vector<ConfigurableJoint*> list = rb.state_->joints;
  for (ConfigurableJoint* j : list) Disconnect(*j);
}

namespace {

// Turns one axis's motion into a Bullet limit, low or high. Limited with 0.5 gives -0.5 and 0.5,
// while Locked gives 0 and 0, which holds the axis.
float Limit(ConfigurableJointMotion m, float low, float high, bool upper) {
  switch (m) {
    case ConfigurableJointMotion::Locked: return 0.0f;
    case ConfigurableJointMotion::Limited: return upper ? high : low;
    case ConfigurableJointMotion::Free: return upper ? -1.0f : 1.0f;  // lower above upper: free
  }
  return 0.0f;
}

// Builds a right-handed frame whose x is the joint axis and whose y is the secondary axis made
// perpendicular to it. If the two are parallel, another axis steps in: with both at (0, 1, 0), y
// becomes (1, 0, 0) and z becomes (0, 0, -1).
glm::quat JointBasis(const ConfigurableJoint& j) {
  glm::vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
  glm::vec3 y = j.secondaryAxis - x * glm::dot(j.secondaryAxis, x);
  if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

// Ends in one of three ways: nothing to do, new frames on the same constraint, or a new
// constraint. The bodies' revisions and the joint's own decide which.
void PhysicsWorld::Impl::SyncJoint(ConfigurableJoint& j) {
  JointState& js = *j.state_;
  Rigidbody* a = j.GetComponentInParent<Rigidbody>();
  if (a && a->world() != &self) a = nullptr;
  Rigidbody* b = j.connectedBody.get();
  // Tells a joint that names a body from one meant for the world. If the named body is absent, the
  // joint stays unconnected instead of being pinned to the world.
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
  // The anchor is first taken relative to the shown pose, then carried over to the simulated one,
  // as PlaceOwnObject does for triggers.
  const glm::quat invShown = glm::inverse(sa.shownRotation);
  const glm::vec3 anchorA = invShown * (t.TransformPoint(j.anchor) - sa.shownPosition);
  const glm::quat rotA = invShown * t.rotation() * JointBasis(j);
  const glm::vec3 anchorWorld = sa.currentPosition + sa.currentRotation * anchorA;
  const glm::quat basisWorld = sa.currentRotation * rotA;
  // The far side of the joint is worked out once and kept until the joint's own revision changes.
  // If it were taken anew at every reconnection, any stretch present at that moment would become
  // the new rest position.
  if (!js.configured || js.revisionJoint != j.revision_) {
    glm::vec3 target = anchorWorld;
    // A given anchor is in the connected body's local space, or in world space when there is none.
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
  // Bullet measures both frames from the centres of mass, not from the objects' origins.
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
  // Without a second body the joint holds on to Bullet's shared fixed body, whose frame is the
  // world.
  btRigidBody& bodyB = b ? *b->state_->body : btTypedConstraint::getFixedBody();
  js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*sa.body, bodyB, frameA, frameB, RO_XYZ);
  const float l = std::max(j.linearLimit, 0.0f);
  js.constraint->setLinearLowerLimit(btVector3(Limit(j.xMotion, -l, l, false), Limit(j.yMotion, -l, l, false),
                                               Limit(j.zMotion, -l, l, false)));
  js.constraint->setLinearUpperLimit(btVector3(Limit(j.xMotion, -l, l, true), Limit(j.yMotion, -l, l, true),
                                               Limit(j.zMotion, -l, l, true)));
  constexpr float kRad = 0.017453292f;
  // The middle angle of the XYZ order becomes ambiguous at 90 degrees, so the y limit stops just
  // short: a limit of 120 becomes 89 degrees, about 1.553 radians. The signs are dropped, as the
  // range is symmetric.
  const float ly = std::min(std::abs(j.angularYLimit), 89.0f) * kRad, lz = std::abs(j.angularZLimit) * kRad;
  js.constraint->setAngularLowerLimit(btVector3(Limit(j.angularXMotion, j.lowAngularXLimit * kRad, j.highAngularXLimit * kRad, false),
                                                Limit(j.angularYMotion, -ly, ly, false), Limit(j.angularZMotion, -lz, lz, false)));
  js.constraint->setAngularUpperLimit(btVector3(Limit(j.angularXMotion, j.lowAngularXLimit * kRad, j.highAngularXLimit * kRad, true),
                                                Limit(j.angularYMotion, -ly, ly, true), Limit(j.angularZMotion, -lz, lz, true)));
  // btVector3 leaves its members unset, and the step reads the feedback before the first solve.
  for (btVector3* v : {&js.feedback.m_appliedForceBodyA, &js.feedback.m_appliedTorqueBodyA,
                       &js.feedback.m_appliedForceBodyB, &js.feedback.m_appliedTorqueBodyB})
    v->setZero();
  js.constraint->setJointFeedback(&js.feedback);
  js.constraint->enableFeedback(true);
  // The last argument turns collisions between the joined bodies off, hence the negation.
  world.addConstraint(js.constraint.get(), !j.enableCollision);
  js.a = a;
  js.b = b;
  js.revisionA = sa.revision;
  js.revisionB = b ? b->state_->revision : 0;
  js.revisionJoint = j.revision_;
  sa.joints.push_back(&j);
  if (b) b->state_->joints.push_back(&j);
  // A sleeping body would not feel the new joint, so both are woken.
  sa.body->activate(true);
  if (b) b->state_->body->activate(true);
}

// A wheeled body hitched by a joint that locks its linear motion to another wheeled body rests on
// it at the anchor (a trailer on its tractor's kingpin): that share of its weight is sprung by
// the other's wheels, not its own.
void PhysicsWorld::Impl::ShareLoads() {
  // The first pass handles bodies that rest on another and notes on the carrier where and how much
  // it bears. The second pass handles the others, which then find their carried loads filled in.
  for (Rigidbody* rb : bodies) rb->state_->carried.clear();
  std::vector<Rigidbody*> resting;
  for (ConfigurableJoint* j : joints) {
    JointState& js = *j->state_;
    const bool locked = j->xMotion == ConfigurableJointMotion::Locked && j->yMotion == ConfigurableJointMotion::Locked &&
                        j->zMotion == ConfigurableJointMotion::Locked;
    if (!js.constraint || !js.b || !locked || js.a->state_->wheels.empty() || js.b->state_->wheels.empty()) continue;
    // Brings the anchor's world position up to date with the bodies, which may have moved since
    // the last solve.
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

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene)) {
  // Points at the subsystem's settings instead of copying them, so that an edit there counts from
  // the next sync.
  if (auto* sub = scene.runtime().GetSubsystem<PhysicsSubsystem>()) {
    impl_->settings = &sub->settings;
    impl_->dispatcher.settings = &sub->settings;
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered lets go of the world before it goes.
  Impl& w = *impl_;
  // Joints go before the bodies they refer to, and no exit events are delivered. The loops run
  // over copies because Remove shortens the lists.
  for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(w.joints)) Remove(*j);
  for (Collider* c : std::vector<Collider*>(w.colliders)) Remove(*c, false);
  for (Rigidbody* b : std::vector<Rigidbody*>(w.bodies)) Remove(*b);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) { return scene.Extension<PhysicsWorld>(); }
Scene& PhysicsWorld::scene() const { return impl_->scene; }
const PhysicsSettings& PhysicsWorld::settings() const { return *impl_->settings; }

// Only registers the collider, and does nothing if it already has a state. Its shape and its place
// in the world come from Retopology at the next Sync.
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

// Queues a static collider for the next sync. One under a body is dropped there, since those are
// compared each time anyway.
void PhysicsWorld::Changed(Collider& c) {
  if (c.state_ && c.state_->world == this) impl_->changedStatics.emplace_back(&c);
}

void PhysicsWorld::Remove(Collider& c, bool deliverExits) {
  if (!c.state_ || c.state_->world != this) return;
  // Read before Detach clears it, because EndPairsOf needs the body the pairs were made with.
  Rigidbody* body = c.state_->body;
  impl_->Detach(c);
  auto& list = impl_->colliders;
  list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  // The state leaves the collider before the pairs end, so a second Remove during that call
  // returns at once.
  std::unique_ptr<ColliderState> gone = std::move(c.state_);
  impl_->EndPairsOf(c, body, deliverExits);
}

// The poses start from the transform, so the body does not look teleported at its first sync.
// SyncBody builds the Bullet body.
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
  // Lets Retopology look again at colliders below this object that are already attached elsewhere.
  impl_->addedBodyObjects.push_back(&rb.gameObject());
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
  // Saved for a later Add: RebuildCompound gives these velocities to the new body. If none was
  // ever built, the pending values stay.
  rb.pendingVelocity_ = st.body ? ToGlm(st.body->getLinearVelocity()) : rb.pendingVelocity_;
  rb.pendingAngular_ = st.body ? ToGlm(st.body->getAngularVelocity()) : rb.pendingAngular_;
  auto& list = w.bodies;
  list.erase(std::remove(list.begin(), list.end(), &rb), list.end());
  rb.state_.reset();
  w.topologyDirty = true;
}

// The constraint itself is made by SyncJoint, once the bodies are in the world.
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

// The order matters. Retopology fills the bodies' lists, and sorting puts parents first.
// SyncColliders marks the compounds that SyncBody then rebuilds. Triggers and wheel volumes follow
// poses that SyncBody may have changed by a teleport. Joints come last, since they need bodies in
// the world with their final centre of mass.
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

// Syncs ahead of a query only if something is still to be built or assigned. Objects that merely
// moved do not set it off.
void PhysicsWorld::Impl::SyncForQuery() {
  bool pending = topologyDirty;
  for (Rigidbody* rb : bodies) pending = pending || !rb->state_->body || rb->state_->compoundDirty;
  if (pending) self.Sync();
}

void PhysicsWorld::Step(float dt, const PhysicsSettings& settings) {
  Impl& w = *impl_;
  // The pointer is kept after the step, so the settings must outlive their use by this world.
  w.settings = &settings;
  w.dispatcher.settings = &settings;
  Sync();

  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (!st.inWorld) continue;
    w.ApplyKinematicMove(*rb);
    btRigidBody& b = *st.body;
    if (!st.kinematic && b.isActive()) {
      // Dividing rather than subtracting means that drag, however strong, slows a body but never
      // turns it round. With drag 2 and dt 0.02, a speed of 10 becomes 10 / 1.04, about 9.62.
      btVector3 v = b.getLinearVelocity() / (1.0f + dt * std::max(rb->drag, 0.0f));
      btVector3 av = b.getAngularVelocity() / (1.0f + dt * std::max(rb->angularDrag, 0.0f));
      const float maxW = std::max(rb->maxAngularVelocity, 0.0f);
      // Scales the spin down to the limit and keeps its axis: 14 against a limit of 7 is halved.
      if (av.length2() > maxW * maxW) av *= maxW / av.length();
      b.setLinearVelocity(v * b.getLinearFactor());
      b.setAngularVelocity(av * b.getAngularFactor());
    }
    st.preVelocity = ToGlm(b.getLinearVelocity());
    st.preAngular = ToGlm(b.getAngularVelocity());
    st.preCom = ToGlm(b.getCenterOfMassPosition());
    // Bullet returns gravity as an acceleration, so the mass turns it into a force. The
    // free-flight correction after the simulation needs this sum, and by then Bullet has cleared
    // its own.
    st.stepForce = ToGlm(b.getTotalForce()) + (st.kinematic ? glm::vec3(0.0f) : ToGlm(b.getGravity()) * rb->mass);
  }

  // The feedback was written by the last solve, so these sums are one step old when the wheels are
  // stepped.
  for (Rigidbody* rb : w.bodies) rb->state_->jointForce = rb->state_->jointTorque = glm::vec3(0.0f);
  for (ConfigurableJoint* j : w.joints) {
    const JointState& js = *j->state_;
    // A disabled joint is not solved, so its feedback is the last solve's.
    if (!js.constraint || !js.a || !js.constraint->isEnabled()) continue;
    js.a->state_->jointForce += ToGlm(js.feedback.m_appliedForceBodyA);
    js.a->state_->jointTorque += ToGlm(js.feedback.m_appliedTorqueBodyA);
    if (js.b) {
      js.b->state_->jointForce += ToGlm(js.feedback.m_appliedForceBodyB);
      js.b->state_->jointTorque += ToGlm(js.feedback.m_appliedTorqueBodyB);
    }
  }
  w.world.UpdateBodyAabbs();
  w.ShareLoads();
  detail::WheelContext ctx{&w.world, w.settings, dt};
  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (st.inWorld && !st.wheels.empty()) detail::StepWheels(ctx, *rb, st);
  }

  // With zero substeps Bullet advances by exactly dt in one go and keeps no remainder of time.
  w.world.stepSimulation(dt, 0, dt);
  w.CaptureContacts();

  for (Rigidbody* rb : w.bodies) {
    BodyState& st = *rb->state_;
    if (!st.inWorld) continue;
    btRigidBody& b = *st.body;
    if (!st.kinematic) {
      // The solver may have pushed the body along a frozen axis or past the spin limit, so both
      // are applied again.
      b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
      btVector3 av = b.getAngularVelocity() * b.getAngularFactor();
      const float maxW = std::max(rb->maxAngularVelocity, 0.0f);
      if (av.length2() > maxW * maxW) av *= maxW / av.length();
      b.setAngularVelocity(av);
      // In free flight, position follows the average of the step's two velocities, so that a
      // thrown body keeps to its parabola exactly.
      if (!st.touching && st.wheels.empty() && st.joints.empty() && b.isActive()) {
        // Bullet moves a body by its new velocity, which is half an acceleration step too far. At
        // -9.81 and dt 0.02 it falls 0.003924 in its first step from rest, and this shift gives
        // back 0.001962.
        const btVector3 shift = ToBt(-0.5f * dt * dt * st.stepForce / std::max(rb->mass, 1e-6f)) * b.getLinearFactor();
        btTransform t = b.getWorldTransform();
        t.setOrigin(t.getOrigin() + shift);
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
      }
    }
    const btTransform& t = b.getWorldTransform();
    const glm::quat q = glm::normalize(ToGlm(t.getRotation()));
    // The old pose has to be saved before it is overwritten; ShowPoses blends between the two.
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

// Changes what the transforms show, while the simulated poses of bodies not moved by code stay as
// they are. An alpha of 0 shows the previous step and 1 the current one: between x = 2 and x = 3,
// an alpha of 0.25 shows 2.25.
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
    // A body just teleported already shows the pose the code gave it.
    if (std::find(moved.begin(), moved.end(), rb) != moved.end()) continue;
    const glm::vec3 p = glm::mix(st.previousPosition, st.currentPosition, alpha);
    const glm::quat q = glm::slerp(st.previousRotation, st.currentRotation, alpha);
    w.WritePose(*rb, p, q);
  }
}

}  // namespace engine
