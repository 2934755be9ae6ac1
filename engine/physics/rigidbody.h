#pragma once
// A moving body: the colliders of its object and of its children (down to the next Rigidbody)
// make one compound shape. Plain fields take effect at the next physics step; velocities and
// forces act on the body directly.
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
inline constexpr std::array<std::pair<std::string_view, ForceMode>, 4> EnumEntries(ForceMode) {
  return {{{"Force", ForceMode::Force},
           {"Acceleration", ForceMode::Acceleration},
           {"Impulse", ForceMode::Impulse},
           {"VelocityChange", ForceMode::VelocityChange}}};
}

// None: the transform shows the pose of the last step. Interpolate: between the last two steps,
// so that motion is smooth at any frame rate (one step behind).
enum class RigidbodyInterpolation { None, Interpolate };
inline constexpr std::array<std::pair<std::string_view, RigidbodyInterpolation>, 2> EnumEntries(RigidbodyInterpolation) {
  return {{{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}}};
}

// Locks along or about the world axes.
struct RigidbodyConstraints {
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

  static RigidbodyConstraints None() { return {}; }
  static RigidbodyConstraints FreezePosition() { return {true, true, true, false, false, false}; }
  static RigidbodyConstraints FreezeRotation() { return {false, false, false, true, true, true}; }
  static RigidbodyConstraints FreezeAll() { return {true, true, true, true, true, true}; }
  glm::vec3 linearFactor() const;
  glm::vec3 angularFactor() const;
  friend bool operator==(const RigidbodyConstraints&, const RigidbodyConstraints&) = default;
  static void Describe(TypeBuilder<RigidbodyConstraints>& t);
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;           // kg
  float drag = 0.0f;           // v shrinks by 1 / (1 + drag·dt) per step
  float angularDrag = 0.05f;
  bool isKinematic = false;    // moved only by code; pushes others, feels nothing
  bool useGravity = true;
  RigidbodyConstraints constraints;
  float maxAngularVelocity = 7.0f;  // rad/s
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  // Where the body balances, in the object's local frame. Used when automaticCenterOfMass is off;
  // otherwise the volume-weighted centre of the colliders.
  glm::vec3 centerOfMassOverride{0.0f};
  bool automaticCenterOfMass = true;
  // Principal moments about the centre of mass along the object's axes; zero: from the shapes.
  glm::vec3 inertiaTensorOverride{0.0f};

  // ---- state ----
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // rad/s, world
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 centerOfMass() const;     // local
  void SetCenterOfMass(const glm::vec3& local);  // also turns automaticCenterOfMass off
  void ResetCenterOfMass() { automaticCenterOfMass = true; }
  glm::vec3 worldCenterOfMass() const;
  glm::vec3 inertiaTensor() const;
  // The pose of the last step (not the interpolated one the transform may show).
  glm::vec3 position() const;
  glm::quat rotation() const;

  // ---- forces (world frame unless Relative) ----
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 GetRelativePointVelocity(const glm::vec3& localPoint) const;

  // ---- kinematic moves: reach the pose at the next step, pushing what is in the way ----
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;
  // The world the body is simulated in, null while it is not.
  PhysicsWorld* world() const;

  void OnEnable() final;
  void OnDisable() final;
  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class Collider;
  friend class PhysicsWorld;
  std::unique_ptr<detail::BodyState> state_;
  // Set before the body exists (velocities given in Awake, say), applied when it joins a world.
  glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
};

}  // namespace engine
