#pragma once
// A ray-cast wheel with slip-based tyre friction, carried by the nearest Rigidbody above it.
// Each step (before the body integrates): one ray down the wheel's travel, the suspension load,
// the tyre's slips and forces, the wheel's spin solved implicitly, and every wheel's
// longitudinal, lateral and brake-hold impulses of the body solved together. Trigger zones see a
// small sphere at the wheel.
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_model.h"

namespace engine {

class Rigidbody;
namespace detail {
struct BodyState;
struct WheelContext;
void StepWheels(const WheelContext&, Rigidbody&, BodyState&);
void ShareLoad(Rigidbody&, BodyState&, std::span<const glm::vec3>, std::span<float>);
void PlaceWheels(Rigidbody&, BodyState&);
struct WheelFrameAccess;
}  // namespace detail

struct WheelHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forwardDir{0.0f};
  glm::vec3 sidewaysDir{0.0f};
  float force = 0.0f;         // suspension load, N
  float forwardSlip = 0.0f;   // negative while the tyre drives, positive while it brakes
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider : public Collider {
 public:
  float mass = 20.0f;
  float radius = 0.5f;
  float wheelDampingRate = 0.25f;
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = WheelFrictionCurve::Forward();
  WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::Sideways();
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;  // degrees about the local up, positive to the right

  float rpm() const { return omega_ * 9.5492966f; }
  bool isGrounded() const { return grounded_; }
  float sprungMass() const { return sprungMass_; }
  // False (and `hit` untouched) while airborne.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre where the suspension holds it, and its rotation with steer and spin.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;

  // Internal state, for tests and tools.
  float angularVelocity() const { return omega_; }         // rad/s
  float compression() const { return compression_; }       // from full extension, m
  float forwardSlipInternal() const { return slip_; }      // positive while driving
  bool brakeHolding() const { return holding_; }

  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<WheelCollider>& t);

 private:
  friend class PhysicsWorld;
  friend void detail::StepWheels(const detail::WheelContext&, Rigidbody&, detail::BodyState&);
  friend void detail::ShareLoad(Rigidbody&, detail::BodyState&, std::span<const glm::vec3>, std::span<float>);
  friend void detail::PlaceWheels(Rigidbody&, detail::BodyState&);
  friend struct detail::WheelFrameAccess;
  float omega_ = 0.0f;
  float spinAngle_ = 0.0f;  // radians, for the pose
  bool grounded_ = false;
  bool holding_ = false;
  float sprungMass_ = 0.0f;
  float compression_ = 0.0f;          // travel position: 0 fully extended .. suspensionDistance
  float springCompression_ = 0.0f;    // from the rest point, last step
  bool wasGrounded_ = false;
  float lastGroundSpeed_ = 0.0f;  // contact speed along the tyre, last step
  float slip_ = 0.0f, lateralSlip_ = 0.0f, load_ = 0.0f;
  glm::vec3 hitPoint_{0.0f}, hitNormal_{0.0f}, forward_{0.0f}, sideways_{0.0f};
  Ref<Collider> hitCollider_;
  // The wheel in its body's frame (object pose, unscaled), refreshed every step: centre at full
  // compression, up and forward axes, and the scale applied to its radius and travel.
  glm::vec3 bodyTop_{0.0f}, bodyUp_{0.0f, 1.0f, 0.0f}, bodyForward_{0.0f, 0.0f, 1.0f};
  float bodyScale_ = 1.0f;
  // What those were made from: the local poses from the wheel up to its body (short chains
  // only), the centre, the body's scale and the hierarchy's version. The same inputs give the
  // same frame, so a wheel that stays where it is on its body costs no transform chain.
  struct ChainLink {
    const Transform* transform = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  static constexpr int kCachedLinks = 3;
  ChainLink chain_[kCachedLinks];
  int chainLength_ = -1;  // -1: nothing cached
  glm::vec3 chainCenter_{0.0f}, chainBodyScale_{1.0f};
  uint64_t chainStructure_ = 0;
};

}  // namespace engine
