// Contact and trigger events: the step's touching pairs gathered from Bullet's manifolds, and
// their Enter / Stay / Exit delivered to the components of both sides.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using detail::BodyState;
using detail::Kind;
using detail::ObjectRecord;
using detail::RecordOf;
using detail::ToGlm;
using detail::Event;
using detail::EventType;
using detail::Found;
using detail::Pair;
using detail::PairKey;
using detail::RawContact;

namespace {

// Closer than this, two solid colliders touch.
constexpr float kTouchDistance = 0.005f;

// Within a compound the wrapper holds the child shape, whose user pointer names its collider. A
// shape without one falls back to the collider recorded for the whole object, which may be null.
Collider* ColliderOfWrap(const btCollisionObjectWrapper* w) {
  if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
  const ObjectRecord* r = RecordOf(w->getCollisionObject());
  return r ? r->collider : nullptr;
}

// A missing collider or material gives the default values, friction 0.6 and no bounce. The
// reference is borrowed, so it must not outlive the collider's material.
const PhysicMaterial& MaterialOf(const Collider* c) {
  static const PhysicMaterial fallback;
  return c && c->sharedMaterial ? *c->sharedMaterial : fallback;
}

glm::vec3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
  // Bullet expects the point relative to the centre of mass and adds the part due to spin. Objects
  // that are not rigid bodies count as still.
  if (const btRigidBody* b = btRigidBody::upcast(o)) return ToGlm(b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()));
  return glm::vec3(0.0f);
}

}  // namespace

// Overwrites the friction and restitution Bullet has combined for a contact point, so that the
// solver follows the two materials' own combine rules. Friction is chosen from the sliding speed
// at the moment of the call.
bool detail::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
  const PhysicMaterial& m0 = MaterialOf(ColliderOfWrap(w0));
  const PhysicMaterial& m1 = MaterialOf(ColliderOfWrap(w1));
  const btVector3 p = cp.getPositionWorldOnB();
  glm::vec3 rel = PointVelocity(w0->getCollisionObject(), p) - PointVelocity(w1->getCollisionObject(), p);
  const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
  // Removes the part along the normal, so approach speed does not count as sliding: a head-on
  // impact at 5 m/s leaves zero and takes static friction.
  rel -= n * glm::dot(rel, n);
  // Compares squares to save a root: sliding at 0.05 m/s gives 0.0025, below 0.01, and so sticks.
  const bool sticking = glm::dot(rel, rel) < PhysicMaterial::kStaticSpeed * PhysicMaterial::kStaticSpeed;
  cp.m_combinedFriction = PhysicMaterial::Combine(sticking ? m0.staticFriction : m0.dynamicFriction, m0.frictionCombine,
                                                  sticking ? m1.staticFriction : m1.dynamicFriction, m1.frictionCombine);
  cp.m_combinedRestitution = PhysicMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
  return true;
}

// ---- events ------------------------------------------------------------------------------------

Collider* detail::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectRecord* r = RecordOf(object);
  if (!r) return nullptr;
  // A record of this kind has one collider for the whole object, so the child index does not
  // matter. Other kinds carry a compound whose children each point to their collider.
  if (r->kind == Kind::Collider) return r->collider;
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  // The index comes from a stored contact point, so it is checked against the children the
  // compound has now; CaptureContacts skips a contact whose collider comes back null.
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Rebuilds the touching pairs from Bullet's manifolds. `raw` takes one record per contact point,
// sorting brings a pair's records together, and `found` gets one entry per pair with a range into
// `contacts`. `found` ends up ordered by key, which the binary search in DeliverEvents needs.
void PhysicsWorld::Impl::CaptureContacts() {
  raw.clear();
  // Cleared for all bodies first, so the flag speaks only of this capture; solid contacts set it
  // again below.
  for (Rigidbody* rb : bodies) rb->state_->touching = false;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
    const int n = mf->getNumContacts();
    // A manifold can outlast its contact points, so an empty one does not mean touching.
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
      // Bullet also keeps points with a small gap. A gap of 0.003 counts as touching between
      // solids, but a trigger needs a distance of zero or less.
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      // Pairs with wheel volumes are held against the layer matrix here, by the layers of the two
      // colliders' own objects.
      if ((r0->kind == Kind::WheelVolumes || r1->kind == Kind::WheelVolumes) &&
          !settings->LayersCollide(c0->gameObject().layer(), c1->gameObject().layer()))
        continue;
      RawContact rc;
      // The lower sequence is made side a, so a pair has one key whichever way Bullet reports it:
      // 7 and 3 become {3, 7}.
      const bool swap = c1->sequence() < c0->sequence();
      rc.a = swap ? c1 : c0;
      rc.b = swap ? c0 : c1;
      rc.key = {rc.a->sequence(), rc.b->sequence()};
      rc.trigger = trigger;
      // Trigger records carry only the pair; they get no contact data and do not mark the bodies
      // as touching.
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
  // Stability keeps a pair's points in manifold order, which settles the first contact that
  // MakeCollision takes for the relative velocity.
  std::stable_sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) { return x.key < y.key; });
  found.clear();
  contacts.clear();
  // The inner loop moves `i` past all records of the pair, so there is no increment here.
  for (std::size_t i = 0; i < raw.size();) {
    Found f;
    f.key = raw[i].key;
    f.a = raw[i].a;
    f.b = raw[i].b;
    f.trigger = raw[i].trigger;
    f.first = contacts.size();
    for (; i < raw.size() && raw[i].key == f.key; ++i)
      if (!raw[i].trigger) contacts.push_back(raw[i]);
    // Trigger points were not copied, so a trigger pair ends with a count of zero.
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
    // Stored normals point towards side a; flipping them for side b makes each receiver see them
    // pointing at itself.
    cp.normal = rc.normal * sign;
    cp.separation = rc.separation;
    cp.impulse = rc.impulse;
    cp.thisCollider = self;
    cp.otherCollider = other;
    // Summed as vectors: two contacts with normal (0, 1, 0) and impulses 3 and 5 give (0, 8, 0).
    col.impulse += cp.normal * cp.impulse;
    col.contacts.push_back(cp);
  }
  if (!col.contacts.empty()) {
    const glm::vec3 p = col.contacts.front().point;
    // Adds the spin's share, angular velocity cross the arm from the centre of mass, using values
    // saved before the solve. For a ball falling at 10 m/s onto a static floor, the ball is told
    // (0, 10, 0) and the floor (0, -10, 0). A side without a body counts as still.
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
  // A collider on the same object as its body would otherwise get each call twice.
  if (targets[1] == targets[0]) targets[1] = nullptr;
  Ref<Collider> otherRef(&other);
  for (GameObject* target : targets) {
    if (!target || target->destroyed() || !target->activeInHierarchy()) continue;
    // Handlers may add or destroy components, so the loop runs over a copied list of references
    // instead of the live one. A component added meanwhile does not get this event.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(target->components().size());
    for (const auto& c : target->components()) receivers.emplace_back(c.get());
    Ref<GameObject> targetRef(target);
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      Collider* o = otherRef.get();
      // Checked again before each call, because the handler before may have destroyed the
      // component, the other collider or the target, or deactivated the target. `targetRef` is
      // tested before the bare `target` pointer is used.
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
    // The body's object is held only by a bare pointer, so it is left alone once the collider's
    // object has gone.
    if (!targetRef) return;
  }
}

void PhysicsWorld::Impl::Deliver(const Event& e) {
  Collider* a = e.a.get();
  Collider* b = e.b.get();
  if (!a || !b) return;
  // Handlers of earlier events may have ended this pair or begun a new one under the same key; the
  // epoch tells the two apart, and a stale Enter or Stay is dropped. An Exit skips the check,
  // since its pair has already been erased or replaced.
  if (e.type != EventType::Exit) {
    auto it = pairs.find(e.key);
    if (it == pairs.end() || it->second.epoch != e.epoch || !a->inWorld() || !b->inWorld()) return;
  }
  Rigidbody* ba = a->attachedRigidbody();
  Rigidbody* bb = b->attachedRigidbody();
  if (e.trigger) {
    DeliverSide(e.type, true, *a, ba, *b, nullptr);
    // The first side's handlers may have destroyed either collider, so both are fetched again
    // before the second side is told.
    if ((a = e.a.get()) && (b = e.b.get())) DeliverSide(e.type, true, *b, bb, *a, nullptr);
    return;
  }
  // SIZE_MAX stands for no entry in `found`; the event then carries colliders and bodies but no
  // contacts.
  if (e.found != SIZE_MAX) {
    // Both views are built before either side is told, so the first side's handlers cannot alter
    // what the second receives.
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

// Ends all pairs of one collider at once, without waiting for the next comparison with `found`.
// The pairs are erased before any handler runs, so handlers cannot upset the iteration, and an
// Enter or Stay still queued for them finds no pair in Deliver and is dropped.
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
  // Without delivery the pairs simply vanish and no Exit is sent.
  if (!deliver) return;
  for (const Pair& p : ended) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    // For the collider being ended the caller supplies the body, so its current attachment is not
    // consulted; the other side is asked as usual.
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
// Compares the remembered `pairs` with the `found` list of the last capture, queues Exit, Enter
// and Stay events, then delivers them. CaptureContacts has to run first, or the comparison works
// on old contacts.
void PhysicsWorld::DeliverEvents() {
  Impl& w = *impl_;
  // A call made from within a handler returns at once, so the events and pairs of the outer call
  // are not worked on twice.
  if (w.delivering) return;
  w.delivering = true;
  w.events.clear();
  // Exits first, so that counts drop before new entries add.
  for (auto it = w.pairs.begin(); it != w.pairs.end();) {
    // lower_bound gives the first key not below the wanted one, so equality still has to be
    // tested.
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
      // Each beginning takes a fresh epoch, even for a key seen before, so events of an earlier
      // pair do not match this one.
      it = w.pairs.emplace(f.key, Pair{f.a, f.b, f.trigger, ++w.epochs}).first;
      type = EventType::Enter;
    } else if (it->second.trigger != f.trigger) {
      // A trigger became solid (or back): the old pair ends, a new one begins.
      w.events.push_back({EventType::Exit, f.key, it->second.epoch, it->second.a, it->second.b, it->second.trigger});
      it->second = Pair{f.a, f.b, f.trigger, ++w.epochs};
      type = EventType::Enter;
    }
    // `i` lets Deliver find the pair's contacts, so `found` must keep its order until delivery is
    // over.
    w.events.push_back({type, f.key, it->second.epoch, f.a, f.b, f.trigger, i});
  }
  // Delivery walks a copy, so the loop does not depend on `w.events` staying unchanged. By now
  // `pairs` is fully updated, and the first handler already sees the new state.
  const std::vector<Event> events = w.events;
  for (const Event& e : events) w.Deliver(e);
  w.delivering = false;
}
}  // namespace engine
