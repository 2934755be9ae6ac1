/*
 * Turns calls on a body component into calls on its Bullet rigid body, and answers from stored
 * values while there is none. Enabling registers the component with its scene's PhysicsWorld,
 * disabling or destroying withdraws it, and state_ links the two in between. Velocities set before
 * a Bullet body exists wait in the pending fields, while forces given then are dropped. Velocity
 * and force calls wake the body and skip kinematic ones; pose targets are only recorded, for the
 * world's step to pick up.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

// A frozen axis gives 0 and a free one 1, ready for a componentwise product: with only
// freezePositionY set, (1, 0, 1) turns a velocity of (3, 5, 2) into (3, 0, 2).
glm::vec3 RigidbodyConstraints::linearFactor() const {
  return {freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f};
}
glm::vec3 RigidbodyConstraints::angularFactor() const {
  return {freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f, freezeRotationZ ? 0.0f : 1.0f};
}

void RigidbodyConstraints::Describe(TypeBuilder<RigidbodyConstraints>& t) {
  t.Name("RigidbodyConstraints");
  t.Field("freezePositionX", &RigidbodyConstraints::freezePositionX);
  t.Field("freezePositionY", &RigidbodyConstraints::freezePositionY);
  t.Field("freezePositionZ", &RigidbodyConstraints::freezePositionZ);
  t.Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX);
  t.Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY);
  t.Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // The world lists bodies by raw pointer, so one that is still registered must leave before its
  // memory goes.
  if (state_) state_->world->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

void Rigidbody::OnDisable() {
  if (state_) state_->world->Remove(*this);
}

PhysicsWorld* Rigidbody::world() const { return state_ ? state_->world : nullptr; }

namespace {
// Null both without state_ and with a state_ that holds no Bullet body, so a set state_ alone does
// not prove there is a body to act on.
btRigidBody* BodyOf(const std::unique_ptr<detail::BodyState>& st) { return st ? st->body.get() : nullptr; }
}  // namespace

glm::vec3 Rigidbody::velocity() const {
  const btRigidBody* b = BodyOf(state_);
  return b ? ToGlm(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (btRigidBody* b = BodyOf(state_)) {
    if (state_->kinematic) return;
    // Bullet applies the linear factor to forces and impulses but not to a velocity set outright,
    // so frozen axes are zeroed here.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = BodyOf(state_);
  return b ? ToGlm(b->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (btRigidBody* b = BodyOf(state_)) {
    if (state_->kinematic) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  } else {
    pendingAngular_ = w;
  }
}

glm::vec3 Rigidbody::centerOfMass() const {
  if (!automaticCenterOfMass) return centerOfMassOverride;
  if (!state_) return glm::vec3(0.0f);
  const glm::vec3 s = glm::abs(transform().lossyScale());
  // autoCom is in scaled units, so dividing by the scale gives local ones: 1.0 at scale 2 becomes
  // 0.5. The floor keeps a zero scale from dividing by zero.
  return state_->autoCom / glm::max(s, glm::vec3(1e-9f));
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  // The Bullet body is not touched, so worldCenterOfMass() keeps its old answer until the world
  // applies the change, while centerOfMass() returns the new one at once.
  centerOfMassOverride = local;
  automaticCenterOfMass = false;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (const btRigidBody* b = BodyOf(state_)) return ToGlm(b->getCenterOfMassPosition());
  return transform().TransformPoint(centerOfMass());
}

glm::vec3 Rigidbody::inertiaTensor() const { return state_ ? state_->inertia : inertiaTensorOverride; }

glm::vec3 Rigidbody::position() const { return state_ ? state_->currentPosition : transform().position(); }
glm::quat Rigidbody::rotation() const { return state_ ? state_->currentRotation : transform().rotation(); }

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = BodyOf(state_);
  if (!b || state_->kinematic) return;
  // Force and Acceleration add up until the step integrates them; Impulse and VelocityChange alter
  // the velocity immediately. Multiplying by mass cancels Bullet's division: 3 m/s² on 2 kg is
  // applied as 6 N.
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * mass)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force) * b->getLinearFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  btRigidBody* b = BodyOf(state_);
  if (!b || state_->kinematic) return;
  // Bullet wants the offset from the centre of mass in world axes. An arm of (2, 0, 0) with a
  // force of (0, 3, 0) adds a torque of (0, 0, 6).
  const btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(ToBt(force), arm); break;
    case ForceMode::Acceleration: b->applyForce(ToBt(force * mass), arm); break;
    case ForceMode::Impulse: b->applyImpulse(ToBt(force), arm); break;
    // Goes through an impulse, unlike AddForce, so that the off-centre push also changes the spin.
    case ForceMode::VelocityChange: b->applyImpulse(ToBt(force * mass), arm); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = BodyOf(state_);
  if (!b || state_->kinematic) return;
  // Mass-free modes turn the wanted angular acceleration (or change) into a torque (or impulse).
  const auto scaled = [&] {
    // The moments in inertia lie along the object's axes, so the vector is turned into that frame,
    // scaled per axis and turned back. With inertia (1, 2, 4) and no rotation, (0, 3, 0) gives (0,
    // 6, 0); after a quarter turn about z it meets the x moment and gives (0, 3, 0).
    const glm::mat3 r = glm::mat3_cast(rotation());
    const glm::vec3 local = glm::transpose(r) * torque;
    return r * (state_->inertia * local);
  };
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(torque)); break;
    case ForceMode::Acceleration: b->applyTorque(ToBt(scaled())); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(torque)); break;
    // Needs no inertia: the change is added straight to the angular velocity, with locked axes
    // masked by hand.
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque) * b->getAngularFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  const btRigidBody* b = BodyOf(state_);
  if (!b) return pendingVelocity_;
  // Linear velocity plus spin cross offset; despite the Bullet name, the offset is in world axes.
  // A spin of (0, 0, 2) at offset (3, 0, 0) adds (0, 6, 0).
  return ToGlm(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::GetRelativePointVelocity(const glm::vec3& localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!state_) {
    transform().SetPosition(p);
    return;
  }
  // Position and rotation have separate flags, so either can be given alone. A second call before
  // the step replaces the first target, and position() keeps the old pose meanwhile.
  state_->moveToPosition = true;
  state_->targetPosition = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (!state_) {
    transform().SetRotation(q);
    return;
  }
  state_->moveToRotation = true;
  state_->targetRotation = q;
}

void Rigidbody::Sleep() {
  btRigidBody* b = BodyOf(state_);
  // Bullet ignores a new activation state while DISABLE_DEACTIVATION is set, so going on would
  // stop the body without putting it to sleep.
  if (!b || state_->kinematic || b->getActivationState() == DISABLE_DEACTIVATION) return;
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(state_)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = BodyOf(state_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Name("Rigidbody");
  t.Field("mass", &Rigidbody::mass).Above(0).Max(1e6);
  t.Field("drag", &Rigidbody::drag).Range(0, 1e3);
  t.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e3);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("constraints", &Rigidbody::constraints);
  t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Range(0, 1e4);
  t.Field("interpolation", &Rigidbody::interpolation);
  // Binds the override field itself, not SetCenterOfMass, so the value counts only when
  // automaticCenterOfMass is also off.
  t.Field("centerOfMass", &Rigidbody::centerOfMassOverride).Range(-1e3, 1e3);
  t.Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass);
  // Zero stays in range because it asks for moments computed from the shapes.
  t.Field("inertiaTensor", &Rigidbody::inertiaTensorOverride).Range(0, 1e9);
  t.Method("WakeUp", &Rigidbody::WakeUp);
  t.Method("Sleep", &Rigidbody::Sleep);
}

}  // namespace engine
