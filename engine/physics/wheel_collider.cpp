#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_subsystem.h"

namespace engine {

using detail::Kind;
using detail::ObjectRecord;
using detail::RecordOf;
using detail::ToBt;
using detail::ToGlm;

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit.point = hitPoint_;
  hit.normal = hitNormal_;
  hit.forwardDir = forward_;
  hit.sidewaysDir = sideways_;
  hit.force = load_;
  hit.forwardSlip = -slip_;
  hit.sidewaysSlip = lateralSlip_;
  hit.collider = hitCollider_.get();
  return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = transform();
  const float s = std::abs(t.lossyScale().y);
  position = t.TransformPoint(center) - t.up() * (suspensionDistance - compression_) * s;
  rotation = t.rotation() * AngleAxis(steerAngle, kUp) * AngleAxis(spinAngle_ * kRad2Deg, kRight);
}

Collider::ShapeKey WheelCollider::Key() const { return {{radius, 0, 0, 0, 0, 0}, 0}; }

// The volume trigger zones see: a sphere of half the wheel's radius at the wheel's rest point.
bool WheelCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  const float r = std::max(0.5f * std::abs(radius) * std::max({scale.x, scale.y, scale.z}), 1e-3f);
  out.shape = std::make_unique<btSphereShape>(r);
  out.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
  return true;
}

void WheelCollider::Describe(TypeBuilder<WheelCollider>& t) {
  t.Name("WheelCollider");
  DescribeCollider(t);
  t.Field("mass", &WheelCollider::mass).Above(0).Max(1e4);
  t.Field("radius", &WheelCollider::radius).Above(0).Max(10);
  t.Field("wheelDampingRate", &WheelCollider::wheelDampingRate).Range(0, 1e4);
  t.Field("suspensionDistance", &WheelCollider::suspensionDistance).Range(0, 10);
  t.Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance).Range(-10, 10);
  t.Field("suspensionSpring", &WheelCollider::suspensionSpring);
  t.Field("forwardFriction", &WheelCollider::forwardFriction);
  t.Field("sidewaysFriction", &WheelCollider::sidewaysFriction);
  t.Field("motorTorque", &WheelCollider::motorTorque).Range(-1e7, 1e7);
  t.Field("brakeTorque", &WheelCollider::brakeTorque).Range(0, 1e7);
  t.Field("steerAngle", &WheelCollider::steerAngle).Range(-90, 90);
}

// ---- the step ----------------------------------------------------------------------------------

namespace {

// The suspension ray: solid colliders other than the vehicle's own, on layers the wheel's layer
// collides with.
struct WheelRay : detail::RayCallback {
  WheelRay(const btVector3& from, const btVector3& to, const Rigidbody* own, uint32_t mask)
      : RayCallback(from, to), own(own), mask(mask) {
    m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~detail::kSensorGroup;
  }
  const Rigidbody* own;
  uint32_t mask;
  int child = -1;
  btVector3 normal;

  bool AcceptObject(const btCollisionObject* o) const override {
    const ObjectRecord* r = RecordOf(o);
    if (!r || r->kind == Kind::WheelVolumes || r->trigger || r->body == own) return false;
    const int layer = r->layerObject ? r->layerObject->layer() : 0;
    return layer < 0 || layer > 31 || (mask >> layer & 1u) != 0;
  }
  btScalar Record(const btCollisionObject* o, int childIndex, btScalar fraction, const btVector3& n) override {
    m_collisionObject = o;
    child = childIndex;
    normal = n;
    return fraction;
  }
};

// What a vehicle's wheel rays may hit: the solid objects, not its own, whose broadphase boxes meet
// the box around all its rays, in the order the broadphase walks them (the order a ray's own walk
// meets them). One walk of the broadphase per vehicle rather than one per wheel.
struct Candidates : btBroadphaseAabbCallback {
  const Rigidbody* own = nullptr;
  std::vector<btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & ~detail::kSensorGroup) == 0) return true;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const ObjectRecord* r = RecordOf(o);
    if (r && r->kind != Kind::WheelVolumes && !r->trigger && r->body != own) objects.push_back(o);
    return true;
  }
};

// The triangles of a mesh under a vehicle, gathered with one walk of the mesh's tree for all its
// wheels. Fed to each wheel's ray in the tree's order, they give the hits the ray's own walk of
// the tree would (that walk meets these triangles, in this order, and tests each alike).
struct MeshPatch {
  const btCollisionObject* object = nullptr;
  std::vector<btVector3> corners;  // three per triangle, in the mesh's frame
  std::vector<int> parts, indices;
};

struct GatherTriangles : btTriangleCallback {
  MeshPatch* patch = nullptr;
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    patch->corners.insert(patch->corners.end(), triangle, triangle + 3);
    patch->parts.push_back(partId);
    patch->indices.push_back(triangleIndex);
  }
};

// What Bullet's world ray test does with a hit on a mesh triangle: the normal into world space,
// then the ray's own callback.
struct MeshRayHit : btTriangleRaycastCallback {
  MeshRayHit(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
             const btCollisionObject* object, const btTransform& world)
      : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object), world(world) {}
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject* object;
  const btTransform& world;
  btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int partId, int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo shape;
    shape.m_shapePart = partId;
    shape.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalRayResult hit(object, &shape, world.getBasis() * normalLocal, fraction);
    return result.addSingleResult(hit, true);
  }
};

struct Ground {
  const btRigidBody* body = nullptr;
  btRigidBody* writable = nullptr;  // dynamic bodies take the tyre's reaction
  wheel::SolverBody solver;
  glm::vec3 com{0.0f};
};

struct WheelWork {
  WheelCollider* wheel = nullptr;
  glm::vec3 top{0.0f}, up{0.0f}, forward{0.0f};  // wheel centre at full compression, axes
  float radius = 0.0f, travel = 0.0f, restTravel = 0.0f, scale = 1.0f;
  bool grounded = false;
  float distance = 0.0f;  // of the wheel centre below `top`
  glm::vec3 point{0.0f}, normal{0.0f}, app{0.0f};
  float load = 0.0f, compression = 0.0f;
  Collider* ground = nullptr;
  int groundIndex = -1;
  glm::vec3 longDir{0.0f}, latDir{0.0f};
  float slip = 0.0f, lateralSlip = 0.0f, omega = 0.0f, groundSpeed = 0.0f;
  bool hold = false;
  float low = 0.0f, high = 0.0f;
  bool lowIsBrake = false, highIsBrake = false;
  int row = -1;
};

struct Scratch {
  std::vector<WheelWork> work;
  std::vector<wheel::TyreRows> rows;
  std::vector<Ground> grounds;
  Candidates candidates;
  std::vector<MeshPatch> patches;  // one per plain triangle-mesh candidate, else empty
  std::vector<int> patchOf;        // per candidate: its patch, or -1 for the world's own ray test
};

wheel::SolverBody SolverOf(const btRigidBody& b) {
  wheel::SolverBody s;
  s.linear = ToGlm(b.getLinearVelocity());
  s.angular = ToGlm(b.getAngularVelocity());
  s.inverseMass = ToGlm(b.getLinearFactor()) * b.getInvMass();
  s.inverseInertia = ToGlm(b.getInvInertiaTensorWorld());
  s.angularFactor = ToGlm(b.getAngularFactor());
  return s;
}

int GroundOf(Scratch& s, const btCollisionObject* hit) {
  const btRigidBody* b = btRigidBody::upcast(hit);
  if (!b) return -1;
  for (std::size_t i = 0; i < s.grounds.size(); ++i)
    if (s.grounds[i].body == b) return static_cast<int>(i);
  Ground g;
  g.body = b;
  g.solver = SolverOf(*b);
  g.com = ToGlm(b->getCenterOfMassPosition());
  if (!b->isStaticOrKinematicObject()) g.writable = const_cast<btRigidBody*>(b);
  s.grounds.push_back(g);
  return static_cast<int>(s.grounds.size() - 1);
}

}  // namespace

namespace detail {

// Where a wheel stands, from its body's simulated pose (transforms may show an interpolated one).
struct WheelFrameAccess {
  struct Frame {
    glm::vec3 top{0.0f}, up{0.0f}, forward{0.0f};  // centre at full compression, axes
    float scale = 1.0f, radius = 0.0f, travel = 0.0f, restTravel = 0.0f;
  };
  static Frame Of(const WheelCollider& wc, const BodyState& st);
  // True when the wheel's frame was made from exactly these inputs.
  static bool Unchanged(const WheelCollider& wc, const Transform* body, const glm::vec3& bodyScale);
};
using WheelFrame = WheelFrameAccess::Frame;

WheelFrame WheelFrameAccess::Of(const WheelCollider& wc, const BodyState& st) {
  WheelFrame f;
  f.scale = wc.bodyScale_;
  f.top = st.currentPosition + st.currentRotation * wc.bodyTop_;
  f.up = st.currentRotation * wc.bodyUp_;
  f.forward = st.currentRotation * wc.bodyForward_;
  f.radius = std::max(wc.radius * f.scale, 1e-3f);
  f.travel = std::max(wc.suspensionDistance * f.scale, 0.0f);
  f.restTravel = f.travel * (1.0f - std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f));
  return f;
}

bool WheelFrameAccess::Unchanged(const WheelCollider& wc, const Transform* body, const glm::vec3& bodyScale) {
  if (wc.chainLength_ < 0 || wc.chainStructure_ != GameObject::structureVersion() || wc.chainCenter_ != wc.center ||
      wc.chainBodyScale_ != bodyScale)
    return false;
  int i = 0;
  for (const Transform* t = &wc.transform(); t && t != body; t = t->parent(), ++i) {
    if (i >= wc.chainLength_) return false;
    const WheelCollider::ChainLink& link = wc.chain_[i];
    if (link.transform != t || link.position != t->localPosition() || link.rotation != t->localRotation() ||
        link.scale != t->localScale())
      return false;
  }
  return i == wc.chainLength_;
}

void PlaceWheels(Rigidbody& rb, BodyState& st) {
  const Transform* bodyTransform = &rb.transform();
  const glm::vec3 bodyScale = glm::abs(bodyTransform->lossyScale());
  for (Collider* c : st.wheels) {
    auto& wc = static_cast<WheelCollider&>(*c);
    if (WheelFrameAccess::Unchanged(wc, bodyTransform, bodyScale)) continue;
    glm::vec3 p = wc.center, up(0, 1, 0), forward(0, 0, 1);
    float scale = 1.0f;
    int length = 0;
    for (const Transform* t = &wc.transform(); t && t != bodyTransform; t = t->parent(), ++length) {
      if (length < WheelCollider::kCachedLinks)
        wc.chain_[length] = {t, t->localPosition(), t->localRotation(), t->localScale()};
      p = t->localPosition() + t->localRotation() * (t->localScale() * p);
      up = t->localRotation() * up;
      forward = t->localRotation() * forward;
      scale *= std::abs(t->localScale().y);
    }
    wc.bodyTop_ = bodyScale * p;
    wc.bodyUp_ = glm::normalize(up);
    wc.bodyForward_ = glm::normalize(forward);
    wc.bodyScale_ = scale * bodyScale.y;
    wc.chainLength_ = length <= WheelCollider::kCachedLinks ? length : -1;
    wc.chainCenter_ = wc.center;
    wc.chainBodyScale_ = bodyScale;
    wc.chainStructure_ = GameObject::structureVersion();
  }
}

void ShareLoad(Rigidbody& rb, BodyState& st, std::span<const glm::vec3> supports, std::span<float> supportShares) {
  thread_local std::vector<glm::vec2> positions;
  thread_local std::vector<float> masses;
  // In the body frame, about the centre of mass; the horizontal plane of the body.
  const glm::quat inv = glm::inverse(st.currentRotation);
  const glm::vec3 comWorld = st.currentPosition + st.currentRotation * st.com;
  const auto flatWorld = [&](const glm::vec3& world) {
    const glm::vec3 local = inv * (world - comWorld);
    return glm::vec2(local.x, local.z);
  };
  // Loads resting on this body move the centre its wheels balance.
  float total = rb.mass;
  glm::vec2 centre(0.0f);
  for (const auto& [point, mass] : st.carried) {
    centre += mass * flatWorld(point);
    total += mass;
  }
  centre /= std::max(total, 1e-6f);
  const std::size_t n = st.wheels.size();
  positions.clear();
  for (Collider* c : st.wheels) {
    const auto& wc = static_cast<const WheelCollider&>(*c);
    const float rest = wc.suspensionDistance * (1.0f - std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f));
    const glm::vec3 p = wc.bodyTop_ - wc.bodyUp_ * (rest * wc.bodyScale_) - st.com;
    positions.push_back(glm::vec2(p.x, p.z) - centre);
  }
  for (const glm::vec3& p : supports) positions.push_back(flatWorld(p) - centre);
  // The split only changes with the layout and the load.
  if (positions != st.loadPositions || total != st.loadTotal) {
    masses.resize(positions.size());
    wheel::SprungMasses(total, positions, masses);
    st.loadPositions = positions;
    st.loadTotal = total;
    st.loadShares = masses;
  }
  for (std::size_t i = 0; i < n; ++i) static_cast<WheelCollider&>(*st.wheels[i]).sprungMass_ = st.loadShares[i];
  for (std::size_t k = 0; k < supports.size() && k < supportShares.size(); ++k) supportShares[k] = st.loadShares[n + k];
}

void StepWheels(const WheelContext& ctx, Rigidbody& rb, BodyState& st) {
  thread_local Scratch s;
  btRigidBody& body = *st.body;
  const float h = ctx.dt;
  const PhysicsSettings& settings = *ctx.settings;
  const float g = glm::length(settings.gravity);
  const glm::vec3 gravityUp = g > 0.0f ? -settings.gravity / g : kUp;
  const glm::vec3 com = ToGlm(body.getCenterOfMassPosition());

  const std::size_t n = st.wheels.size();
  s.work.assign(n, WheelWork{});
  s.rows.clear();
  s.grounds.clear();
  s.grounds.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    WheelWork& w = s.work[i];
    w.wheel = static_cast<WheelCollider*>(st.wheels[i]);
    const WheelFrame f = WheelFrameAccess::Of(*w.wheel, st);
    w.scale = f.scale;
    w.top = f.top;
    w.up = f.up;
    w.forward = f.forward;
    w.radius = f.radius;
    w.travel = f.travel;
    w.restTravel = f.restTravel;
  }

  const bool kinematic = st.kinematic;
  wheel::SolverBody sb = SolverOf(body);
  // What the integration after this will add, joints included, so that velocity targets land on
  // zero after it. Without the joints a braked tractor slides at the speed its trailer's weight on
  // the kingpin pitches it each step.
  const glm::vec3 force =
      ToGlm(body.getTotalForce()) + (kinematic ? glm::vec3(0.0f) : ToGlm(body.getGravity()) * rb.mass + st.jointForce);
  const glm::vec3 acceleration = sb.inverseMass * force;
  const glm::vec3 angularAcceleration = sb.angularFactor * (sb.inverseInertia * (ToGlm(body.getTotalTorque()) + st.jointTorque));
  const auto groundVelocity = [&](const WheelWork& w) {
    if (w.groundIndex < 0) return glm::vec3(0.0f);
    const Ground& gr = s.grounds[static_cast<std::size_t>(w.groundIndex)];
    return gr.solver.PointVelocity(w.point - gr.com);
  };

  // Each wheel's ray runs from a margin above the tyre at full compression to below it at full
  // extension.
  struct WheelRaySpan {
    glm::vec3 from, to;
    float lead, length;  // from the start to the tyre's top at full compression; the whole ray
  };
  const auto rayOf = [](const WheelWork& w) {
    WheelRaySpan r;
    r.lead = w.radius + 0.1f * w.radius;
    r.length = w.travel + 2.0f * r.lead;
    r.from = w.top + w.up * r.lead;
    r.to = r.from - w.up * r.length;
    return r;
  };
  if (n > 0) {
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
    for (const WheelWork& w : s.work) {
      const WheelRaySpan r = rayOf(w);
      for (const glm::vec3& p : {r.from, r.to}) {
        low.setMin(ToBt(p));
        high.setMax(ToBt(p));
      }
    }
    s.candidates.own = &rb;
    s.candidates.objects.clear();
    ctx.world->getBroadphase()->aabbTest(low, high, s.candidates);
    s.patchOf.assign(s.candidates.objects.size(), -1);
    std::size_t patches = 0;
    for (std::size_t c = 0; c < s.candidates.objects.size(); ++c) {
      const btCollisionObject* o = s.candidates.objects[c];
      if (o->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
      if (s.patches.size() <= patches) s.patches.emplace_back();
      MeshPatch& patch = s.patches[patches];
      patch.object = o;
      patch.corners.clear();
      patch.parts.clear();
      patch.indices.clear();
      const btTransform toMesh = o->getWorldTransform().inverse();
      btVector3 meshLow(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), meshHigh = -meshLow;
      for (const WheelWork& w : s.work) {
        const WheelRaySpan r = rayOf(w);
        for (const glm::vec3& p : {r.from, r.to}) {
          const btVector3 local = toMesh * ToBt(p);
          meshLow.setMin(local);
          meshHigh.setMax(local);
        }
      }
      GatherTriangles gather;
      gather.patch = &patch;
      static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape())->processAllTriangles(&gather, meshLow, meshHigh);
      s.patchOf[c] = static_cast<int>(patches++);
    }
  }

  // Rays and suspension; the dampers read the velocities from before any wheel acted.
  const wheel::SolverBody before = sb;
  for (std::size_t i = 0; i < n; ++i) {
    WheelWork& w = s.work[i];
    WheelCollider& wc = *w.wheel;
    const WheelRaySpan span = rayOf(w);
    WheelRay ray(ToBt(span.from), ToBt(span.to), &rb, settings.CollisionMask(wc.gameObject().layer()));
    // As the world's ray test would, over the vehicle's candidates: each one the ray's filter
    // takes, until a hit at the very start.
    const btTransform rayFrom(btQuaternion::getIdentity(), ray.from()), rayTo(btQuaternion::getIdentity(), ray.to());
    for (std::size_t c = 0; c < s.candidates.objects.size(); ++c) {
      btCollisionObject* o = s.candidates.objects[c];
      if (ray.m_closestHitFraction == 0.0f) break;
      if (!ray.needsCollision(o->getBroadphaseHandle())) continue;
      if (s.patchOf[c] < 0) {
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), ray);
        continue;
      }
      MeshPatch& patch = s.patches[static_cast<std::size_t>(s.patchOf[c])];
      const btTransform& world = o->getWorldTransform();
      const btTransform toMesh = world.inverse();
      MeshRayHit hit(toMesh * rayFrom.getOrigin(), toMesh * rayTo.getOrigin(), ray, o, world);
      hit.m_hitFraction = ray.m_closestHitFraction;
      for (std::size_t t = 0; t < patch.indices.size(); ++t)
        hit.processTriangle(&patch.corners[3 * t], patch.parts[t], patch.indices[t]);
    }
    if (!ray.hasHit()) continue;
    const float distance = ray.m_closestHitFraction * span.length - span.lead - w.radius;
    if (distance > w.travel) continue;
    w.grounded = true;
    w.distance = distance;
    w.point = ToGlm(ray.from().lerp(ray.to(), ray.m_closestHitFraction));
    w.normal = glm::normalize(ToGlm(ray.normal));
    w.ground = ColliderOf(ray.m_collisionObject, ray.child);
    w.groundIndex = GroundOf(s, ray.m_collisionObject);
    w.compression = w.restTravel - distance;
    float rate;
    if (wc.wasGrounded_) {
      rate = (w.compression - wc.springCompression_) / h;
    } else {
      const glm::vec3 v = before.PointVelocity(w.point - com) - groundVelocity(w);
      rate = -glm::dot(v, w.up);
    }
    w.load = wheel::SuspensionForce(wc.sprungMass_, g, glm::dot(gravityUp, w.normal), wc.suspensionSpring, w.compression, rate);
    // Forces act at a point fixed to the body: above the resting wheel's base.
    w.app = w.top - w.up * (w.restTravel + w.radius - wc.forceAppPointDistance * w.scale);
    if (!kinematic) {
      const glm::vec3 impulse = w.normal * (w.load * h);
      sb.ApplyImpulse(impulse, w.app - com);
      if (w.groundIndex >= 0) {
        Ground& gr = s.grounds[static_cast<std::size_t>(w.groundIndex)];
        gr.solver.ApplyImpulse(-impulse, w.point - gr.com);
      }
    }
  }

  // Tyre: slips, spin, and the rows of the impulse solver.
  for (std::size_t i = 0; i < n; ++i) {
    WheelWork& w = s.work[i];
    if (!w.grounded) continue;
    WheelCollider& wc = *w.wheel;
    const glm::vec3 steered = wc.steerAngle != 0.0f ? AngleAxis(wc.steerAngle, w.up) * w.forward : w.forward;
    glm::vec3 f = steered - w.normal * glm::dot(w.normal, steered);
    if (glm::length(f) < 1e-6f) f = glm::cross(w.up, w.normal);
    f = glm::normalize(f);
    const glm::vec3 l = glm::cross(w.normal, f);
    w.longDir = f;
    w.latDir = l;
    const glm::vec3 arm = w.point - com;
    const glm::vec3 v = sb.PointVelocity(arm) - groundVelocity(w);
    const float vLongNow = glm::dot(v, f), vLat = glm::dot(v, l);
    w.groundSpeed = vLongNow;
    // The slip the wheel's backward-Euler spin sees is at the end of the step: the contact's speed
    // then, extrapolated from the last step's change (bounded, against noise). Without it the
    // wheel lags the body by a·h/r and the trajectory depends on the step size.
    float vLong = vLongNow;
    if (wc.wasGrounded_) vLong += std::clamp(vLongNow - wc.lastGroundSpeed_, -0.3f, 0.3f);
    const float r = w.radius;
    if (kinematic) {
      w.omega = vLong / r;
      continue;
    }
    const float tm = wc.motorTorque, tb = std::max(wc.brakeTorque, 0.0f);
    const bool torqueActs = tm != 0.0f || tb > 0.0f;
    const float omega = wc.omega_;
    w.lateralSlip = wheel::LateralSlip(vLat, vLong);
    const WheelFrictionCurve& ff = wc.forwardFriction;
    const WheelFrictionCurve& sf = wc.sidewaysFriction;
    const float ellipseLong = ff.extremumValue * ff.stiffness * w.load * h;
    const float ellipseLat = sf.extremumValue * sf.stiffness * w.load * h;

    wheel::TyreRows row;
    row.longDir = f;
    row.latDir = l;
    row.appArm = w.app - com;
    row.contactArm = arm;
    row.ellipseLong = std::max(ellipseLong, 0.0f);
    row.ellipseLat = std::max(ellipseLat, 0.0f);
    row.longTarget = -h * glm::dot(acceleration + glm::cross(angularAcceleration, arm), f);
    row.latTarget = -h * glm::dot(acceleration + glm::cross(angularAcceleration, arm), l);
    if (w.groundIndex >= 0) {
      Ground& gr = s.grounds[static_cast<std::size_t>(w.groundIndex)];
      row.ground = &gr.solver;
      row.groundAppArm = row.groundContactArm = w.point - gr.com;
    }
    w.hold = tb > std::abs(tm) && std::abs(vLong) < wheel::kBrakeHoldSpeed && std::abs(omega * r) < wheel::kBrakeHoldSpeed;
    float slipBound;
    if (w.hold) {
      // The brake holds the contact still, up to the brake's torque and the tyre's grip.
      const float brakeLow = (tm - tb) * h / r, brakeHigh = (tm + tb) * h / r;
      w.low = std::max(-row.ellipseLong, brakeLow);
      w.high = std::min(row.ellipseLong, brakeHigh);
      w.lowIsBrake = brakeLow > -row.ellipseLong;
      w.highIsBrake = brakeHigh < row.ellipseLong;
      row.holdLong = true;
      row.longLow = w.low;
      row.longHigh = w.high;
      slipBound = std::abs(wheel::CombinedForce(0.0f, w.lateralSlip, ff, sf, w.load).lateral) * h;
    } else {
      const float load = w.load, lateralSlip = w.lateralSlip;
      const auto tyre = [&](float wheelSpeed) {
        return wheel::CombinedLongitudinal(wheel::LongitudinalSlip(wheelSpeed * r, vLong, torqueActs), lateralSlip, ff, sf,
                                           load);
      };
      const float inertia = std::max(0.5f * wc.mass * r * r, 1e-4f);
      // Rising side of the friction ellipse: σ < 1.
      const float latPart = lateralSlip / std::max(sf.extremumSlip, 1e-6f);
      const auto gripping = [&](float wheelSpeed) {
        const float lon = wheel::LongitudinalSlip(wheelSpeed * r, vLong, torqueActs) / std::max(ff.extremumSlip, 1e-6f);
        return lon * lon + latPart * latPart < 1.0f;
      };
      const wheel::SpinResult spin = wheel::SolveSpin({inertia, omega, h, tm, tb, std::max(wc.wheelDampingRate, 0.0f), r},
                                                      tyre, ff.Peak() * load, gripping);
      w.omega = spin.omega;
      w.slip = wheel::LongitudinalSlip(spin.omega * r, vLong, torqueActs);
      const wheel::TyreForce tf = wheel::CombinedForce(w.slip, lateralSlip, ff, sf, load);
      row.longImpulse = tf.longitudinal * h;
      slipBound = std::abs(tf.lateral) * h;
    }
    // Slow, the tyre may hold still sideways (static grip); quicker, only the slip force acts.
    const float speed = std::sqrt(vLong * vLong + vLat * vLat);
    const float blend = std::clamp((speed - wheel::kStaticLateralSpeed) / wheel::kStaticLateralSpeed, 0.0f, 1.0f);
    row.latBound = row.ellipseLat + (slipBound - row.ellipseLat) * blend;
    w.row = static_cast<int>(s.rows.size());
    s.rows.push_back(row);
  }

  if (!kinematic && !s.rows.empty()) wheel::SolveTyreRows(sb, s.rows);

  for (std::size_t i = 0; i < n; ++i) {
    WheelWork& w = s.work[i];
    WheelCollider& wc = *w.wheel;
    const float r = w.radius;
    wc.holding_ = false;
    if (!w.grounded) {
      const float inertia = std::max(0.5f * wc.mass * r * r, 1e-4f);
      w.omega = wheel::SolveFreeSpin({inertia, wc.omega_, h, wc.motorTorque, std::max(wc.brakeTorque, 0.0f),
                                      std::max(wc.wheelDampingRate, 0.0f), r})
                    .omega;
      wc.grounded_ = false;
      wc.wasGrounded_ = false;
      wc.compression_ = 0.0f;
      wc.springCompression_ = 0.0f;
      wc.load_ = wc.slip_ = wc.lateralSlip_ = 0.0f;
      wc.hitCollider_.reset();
    } else {
      if (w.hold) {
        const wheel::TyreRows& row = s.rows[static_cast<std::size_t>(w.row)];
        const float tol = 1e-5f * std::max({std::abs(w.low), std::abs(w.high), 1e-6f});
        const bool rolling = (w.lowIsBrake && row.longImpulse <= w.low + tol) || (w.highIsBrake && row.longImpulse >= w.high - tol);
        if (rolling) {
          // The brake gives way: the wheel turns with the ground.
          const glm::vec3 v = sb.PointVelocity(w.point - com) - groundVelocity(w);
          const float vLong = glm::dot(v, w.longDir);
          w.omega = vLong / r;
          w.slip = 0.0f;
          w.lateralSlip = wheel::LateralSlip(glm::dot(v, w.latDir), vLong);
        } else {
          w.omega = 0.0f;
          w.slip = w.lateralSlip = 0.0f;
          wc.holding_ = true;
        }
      }
      wc.grounded_ = true;
      wc.wasGrounded_ = true;
      wc.compression_ = (w.travel - std::clamp(w.distance, 0.0f, w.travel)) / std::max(w.scale, 1e-6f);
      wc.springCompression_ = w.compression;
      wc.lastGroundSpeed_ = w.groundSpeed;
      wc.load_ = w.load;
      wc.slip_ = w.slip;
      wc.lateralSlip_ = w.lateralSlip;
      wc.hitPoint_ = w.point;
      wc.hitNormal_ = w.normal;
      wc.forward_ = w.longDir;
      wc.sideways_ = w.latDir;
      wc.hitCollider_ = w.ground;
    }
    wc.omega_ = w.omega;
    wc.spinAngle_ = std::fmod(wc.spinAngle_ + w.omega * h, 2.0f * std::numbers::pi_v<float>);
  }

  if (kinematic) return;
  body.setLinearVelocity(ToBt(sb.linear));
  body.setAngularVelocity(ToBt(sb.angular));
  for (Ground& gr : s.grounds) {
    if (!gr.writable) continue;
    gr.writable->setLinearVelocity(ToBt(gr.solver.linear));
    gr.writable->setAngularVelocity(ToBt(gr.solver.angular));
    gr.writable->activate(true);
  }
}

}  // namespace detail
}  // namespace engine
