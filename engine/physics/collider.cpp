/*
 * Ties colliders to their scene's physics world and builds Bullet shapes for boxes, spheres and
 * capsules. Enabling a collider adds it to the world, and disabling or destroying it takes it out;
 * the methods test state_ to tell whether it is in one. The world compares Key() to see whether a
 * shape is out of date and calls BuildShape for a new one, which also reports the volume.
 * Registered shape fields name ShapeChanged, so that writes through the registry reach the world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using detail::ToGlm;

Collider::Collider() = default;

Collider::~Collider() {
  if (state_) state_->world->Remove(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

void Collider::OnDisable() {
  if (state_) state_->world->Remove(*this, true);
}

PhysicsWorld* Collider::world() const { return state_ ? state_->world : nullptr; }

void Collider::ShapeChanged() {
  if (state_) state_->world->Changed(*this);
}

PhysicMaterial& Collider::material() {
  // A copy is also made when sharedMaterial has been set to something else since, null included.
  // Changes made to the earlier instance do not carry over.
  if (!instance_ || sharedMaterial != instance_) {
    const PhysicMaterial base = sharedMaterial ? *sharedMaterial : PhysicMaterial{};
    instance_ = std::make_shared<PhysicMaterial>(base.Clone(base.name + " (Instance)"));
    sharedMaterial = instance_;
  }
  return *instance_;
}

Rigidbody* Collider::attachedRigidbody() const {
  // In the world, the body it was attached to is the answer, null for a static collider. Otherwise
  // the nearest active body up the parents is looked up afresh.
  if (state_ && state_->attached) return state_->body;
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// The shape's placement comes from its own Bullet object, from the wheel's pose or from its slot
// in the body's compound, whichever applies. With none of these the box is empty.
Bounds Collider::bounds() const {
  if (!state_ || !state_->built.shape || !state_->attached) return {};
  btTransform where;
  const detail::ColliderState& st = *state_;
  if (st.object) {
    where = st.object->getWorldTransform();
  } else if (st.wheel) {
    // The wheel as it stands now, tyre and all.
    const auto& w = static_cast<const WheelCollider&>(*this);
    glm::vec3 p;
    glm::quat q;
    w.GetWorldPose(p, q);
    // A cube around the wheel's centre, large enough however the wheel is turned: radius 0.35 at
    // scale 2 gives half sides of 0.7.
    return {p, glm::vec3(std::abs(w.radius * transform().lossyScale().y))};
  } else if (st.body && st.body->state_->body) {
    const detail::BodyState& b = *st.body->state_;
    const auto& list = b.solids;
    // The index in solids serves as the child index in the compound, so the two lists must keep
    // the same order.
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end() || !b.compound) return {};
    where = b.body->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(it - list.begin()));
  } else {
    return {};
  }
  btVector3 lo, hi;
  st.built.shape->getAabb(where, lo, hi);
  return {ToGlm((lo + hi) * 0.5f), ToGlm((hi - lo) * 0.5f)};
}

// ---- primitives --------------------------------------------------------------------------------

namespace {

// Bullet keeps a collision margin inside convex shapes; small shapes need a smaller one.
void FitMargin(btCollisionShape& shape, float smallestHalf) {
  // A fifth of the smallest half size, kept between 0.0001 and 0.04: a half size of 0.1 gives
  // 0.02, one of 0.5 gives 0.04.
  shape.setMargin(std::min(0.04f, std::max(0.2f * smallestHalf, 1e-4f)));
}

}  // namespace

Collider::ShapeKey BoxCollider::Key() const { return {{size.x, size.y, size.z, 0, 0, 0}, 0}; }

bool BoxCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  // The floor gives a flat box some thickness and volume: size (2, 0, 1) at scale 1 becomes half
  // sizes (1, 0.0001, 0.5).
  const glm::vec3 half = glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(detail::ToBt(half));
  FitMargin(*box, std::min({half.x, half.y, half.z}));
  out.shape = std::move(box);
  out.volume = 8.0f * half.x * half.y * half.z;
  return true;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Name("BoxCollider");
  DescribeCollider(t);
  t.Field("size", &BoxCollider::size, &Collider::ShapeChanged).Range(0, 1e5);
}

Collider::ShapeKey SphereCollider::Key() const { return {{radius, 0, 0, 0, 0, 0}, 0}; }

bool SphereCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  // A sphere can't stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 1) gives 1.
  const float r = std::max(std::abs(radius) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
  out.shape = std::make_unique<btSphereShape>(r);
  out.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
  return true;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Name("SphereCollider");
  DescribeCollider(t);
  t.Field("radius", &SphereCollider::radius, &Collider::ShapeChanged).Range(0, 1e4);
}

Collider::ShapeKey CapsuleCollider::Key() const {
  return {{radius, height, static_cast<float>(direction), 0, 0, 0}, 0};
}

bool CapsuleCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  // direction is a plain public int, so it is clamped before it indexes scale.
  const int axis = std::clamp(direction, 0, 2);
  const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
  const float r = std::max(std::abs(radius) * across, 1e-4f);
  // Bullet wants the cylinder's length without the caps. Radius 0.5 and height 2 leave 1; a height
  // of 0.6 is raised to 1, leaving 0, a sphere, rather than a negative length.
  const float full = std::max(std::abs(height) * scale[axis], 2.0f * r);
  const float cylinder = full - 2.0f * r;
  if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  // The cylinder plus two half spheres: r 0.5 and cylinder 1 give about 1.31.
  out.volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
  return true;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Name("CapsuleCollider");
  DescribeCollider(t);
  t.Field("radius", &CapsuleCollider::radius, &Collider::ShapeChanged).Range(0, 1e4);
  t.Field("height", &CapsuleCollider::height, &Collider::ShapeChanged).Range(0, 1e5);
  t.Field("direction", &CapsuleCollider::direction, &Collider::ShapeChanged).Range(0, 2);
}

}  // namespace engine
