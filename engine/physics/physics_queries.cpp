// Queries: rays and sphere sweeps through the world, with closed-form hits on boxes and spheres
// and exact normals where Bullet's own tests are too coarse.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using detail::Kind;
using detail::ObjectRecord;
using detail::RecordOf;
using detail::ToBt;
using detail::LayerOf;
using detail::ToGlm;

// Works in the part's own frame: the hit point is moved there, the normal follows from the shape's
// geometry, and the last line turns it back with the rotation alone, since a direction has no
// position. A child index outside the compound, a shape of another type or a point at the very
// centre gives the fallback.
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
      // The face is the one whose half extent the point fills most, not the axis with the largest
      // coordinate. With half extents (1, 2, 4) and point (0.5, 2, 3.5) the ratios are 0.5, 1 and
      // 0.875, so the normal is +y although z is the larger number.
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
      // q is the nearest point on the capsule's inner segment. Beside the cylinder it has the
      // hit's own height, which gives a level normal; beyond an end it is clamped to the cap's
      // centre, which gives a sphere's normal.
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

// Both ends go into the shape's frame, and as a rigid transform keeps ratios along a line, the
// fraction found there holds in the world too. fraction and normal are written only on a Hit;
// addSingleResult relies on this to keep Bullet's values after NotPrimitive.
detail::RayOutcome detail::IntersectPrimitive(const btCollisionShape* shape, const btTransform& where,
                                              const btVector3& from, const btVector3& to, btScalar& fraction,
                                              btVector3& normal) {
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return RayOutcome::NotPrimitive;
  const btVector3 o = where.invXform(from);
  const btVector3 d = where.invXform(to) - o;
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    // Solves a*t*t + 2*b*t + c = 0, with b as half the usual middle term, so no factor 4 appears
    // below. For r = 1, o = (-3, 0, 0), d = (4, 0, 0): a = 16, b = -12, c = 8, disc = 16, and the
    // smaller root, where the ray enters, is (12 - 4) / 16 = 0.5, at x = -1.
    const btScalar a = d.dot(d), b = o.dot(d), c = o.dot(o) - r * r;
    // The test on a also turns away a ray of no length, which would divide by zero below.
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
  // Each axis gives the stretch of the ray between two opposite faces; the ray is in the box where
  // all the stretches overlap, from the latest enter to the earliest exit. The axis entered last
  // names the face hit. With half extents of 1, o = (-3, 0, 0) and d = (4, 0, 0), x gives 0.5 to 1
  // and the hit is at 0.5 with normal -x.
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them, and dividing by d would blow up: it either
    // misses the box or this axis sets no limit.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -half[i] || o[i] > half[i]) return RayOutcome::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    // A ray running towards the negative side meets the far plane first, so the two are put in
    // order.
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
  }
  // A negative enter means that the ray starts inside the box or past it. The axis stays -1 when
  // the ray has next to no length along x, y and z.
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return RayOutcome::Miss;
  fraction = enter;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  normal = where.getBasis() * n;
  return RayOutcome::Hit;
}

// A child index outside the compound gives NotPrimitive, so the caller falls back on Bullet's own
// result.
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

// False makes Bullet skip the object. Only the proxy's group is compared with the ray's mask; the
// proxy's own mask is not consulted, so the layer rules between bodies do not limit rays.
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  if ((proxy->m_collisionFilterGroup & m_collisionFilterMask) == 0) return false;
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
  // Storing what Record returns shortens the ray for the objects tested after this one. A hit
  // exactly at the present limit is dropped, as in addSingleResult.
  if (fraction < self->m_closestHitFraction) self->m_closestHitFraction = self->Record(o, -1, fraction, normal);
  return false;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  // For a compound Bullet hands over the child's index in this field. For a lone mesh it is a
  // triangle number, which does no harm: IntersectPart and SurfaceNormal read the index only for
  // compounds.
  const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  const btCollisionObject* o = r.m_collisionObject;
  btScalar fraction = r.m_hitFraction;
  btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  // The closed form overrules Bullet: a Miss discards the hit Bullet found, and a Hit replaces its
  // fraction and normal. Returning the old limit leaves the search as it was.
  switch (IntersectPart(o, child, from_, to_, fraction, normal)) {
    case RayOutcome::Miss: return m_closestHitFraction;
    case RayOutcome::Hit: break;
    case RayOutcome::NotPrimitive: normal = SurfaceNormal(o, child, from_.lerp(to_, fraction), normal); break;
  }
  // Checked again here because the closed form may have moved the fraction past a hit already
  // recorded.
  if (fraction >= m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = Record(o, child, fraction, normal);
  return m_closestHitFraction;
}

}  // namespace detail

// ---- queries -----------------------------------------------------------------------------------

namespace {

// A layer outside 0 to 31 passes any mask, which also keeps the shift within the mask's width.
// Mask 4 lets layer 2 through but not layer 3.
bool LayerInMask(uint32_t mask, int layer) { return layer < 0 || layer > 31 || (mask >> layer & 1u) != 0; }

// Object-level filter shared by the queries: masks, triggers, wheel volumes, an excluded body.
struct QueryFilter {
  uint32_t mask = kAllLayers;
  bool hitTriggers = true;
  const Rigidbody* exclude = nullptr;

  bool Object(const btCollisionObject* o) const {
    const ObjectRecord* r = RecordOf(o);
    if (!r || r->kind == Kind::WheelVolumes) return false;
    // Testing exclude first matters: a static collider's body is null too, and would otherwise
    // match when nothing is excluded.
    if (exclude && r->body == exclude) return false;
    if (r->kind == Kind::Collider) {
      if (r->trigger && !hitTriggers) return false;
      return LayerInMask(mask, LayerOf(*r));
    }
    return true;  // bodies: their children are checked one by one
  }
  // Second stage of the filter; null drops the hit. A body's colliders can be on different layers,
  // so the mask is applied per child here, while Object has already applied it to an object that
  // is a single collider.
  Collider* Part(const btCollisionObject* o, int child) const {
    Collider* c = detail::ColliderOf(o, child);
    if (!c) return nullptr;
    if (RecordOf(o)->kind == Kind::Body && !LayerInMask(mask, c->gameObject().layer())) return nullptr;
    return c;
  }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Keeps the nearest hit. The base offers only hits below the current limit, so Record can
// overwrite without comparing. A part the filter refuses returns the limit unchanged; otherwise it
// would hide what lies behind it.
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

// Keeps one entry per collider, its nearest hit: a mesh crossed at 0.6 and 0.3 is listed once, at
// 0.3. Entries stand in the order Bullet met the colliders, not by distance.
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

// Sweeps use Bullet's own convex test throughout, without the closed forms. This needsCollision
// replaces the base's group and mask test, so the filter alone decides.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  btVector3 point, normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.Part(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
    // A fraction of zero is a shape the sphere already touches at the start; it is passed over so
    // that the sweep can report what it meets further on.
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

// Makes a unit direction and a finite length; on false neither is written. The negated comparisons
// also refuse NaN. Direction (0, 0, 2) with an infinite distance gives (0, 0, 1) and 100000.
bool QueryRay(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  dir = direction / len;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

// hit is written only when the result is true.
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

// Appends to out without clearing or sorting it; a caller who needs the hits by distance must sort
// them.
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
  // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
  // of radius 0.5 cast 10 down at a floor 3 below stops at fraction 0.25: the distance is 2.5,
  // while the point lies 3 below the origin.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ToGlm(cb.point);
  hit.normal = glm::normalize(ToGlm(cb.normal));
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

}  // namespace engine
