/*
 * Ties a joint component's life to the physics world: enabling registers it with its scene's
 * world, disabling or destroying takes it out again. The state object holds the world and the
 * constraint, so the accessors read through it and give neutral answers without it.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  // Covers a joint destroyed while it still holds state; the world comes from the state, not from
  // the scene.
  if (state_) state_->world->Remove(*this);
}

void ConfigurableJoint::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

void ConfigurableJoint::OnDisable() {
  if (state_) state_->world->Remove(*this);
}

// State can exist without a constraint, so both are checked; currentForce relies on this before it
// reads the feedback.
bool ConfigurableJoint::connected() const { return state_ && state_->constraint; }

glm::vec3 ConfigurableJoint::currentForce() const {
  return connected() ? detail::ToGlm(state_->feedback.m_appliedForceBodyA) : glm::vec3(0.0f);
}

void ConfigurableJoint::Describe(TypeBuilder<ConfigurableJoint>& t) {
  t.Name("ConfigurableJoint");
  // None of these fields names a change callback, so writing one does not bump `revision_`;
  // Reconnect, exposed at the end of the list, does.
  t.Field("connectedBody", &ConfigurableJoint::connectedBody);
  t.Field("anchor", &ConfigurableJoint::anchor).Range(-1e4, 1e4);
  t.Field("axis", &ConfigurableJoint::axis);
  t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
  t.Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
  t.Field("connectedAnchor", &ConfigurableJoint::connectedAnchor).Range(-1e4, 1e4);
  t.Field("xMotion", &ConfigurableJoint::xMotion);
  t.Field("yMotion", &ConfigurableJoint::yMotion);
  t.Field("zMotion", &ConfigurableJoint::zMotion);
  t.Field("angularXMotion", &ConfigurableJoint::angularXMotion);
  t.Field("angularYMotion", &ConfigurableJoint::angularYMotion);
  t.Field("angularZMotion", &ConfigurableJoint::angularZMotion);
  t.Field("linearLimit", &ConfigurableJoint::linearLimit);
  t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
  t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
  t.Field("angularYLimit", &ConfigurableJoint::angularYLimit);
  t.Field("angularZLimit", &ConfigurableJoint::angularZLimit);
  t.Field("enableCollision", &ConfigurableJoint::enableCollision);
  t.Method("Reconnect", &ConfigurableJoint::Reconnect);
}

}  // namespace engine
