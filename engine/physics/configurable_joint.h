#pragma once
// Joins the Rigidbody of its object to `connectedBody` (or to the world) at an anchor, with each
// linear and angular axis of the joint frame locked, limited or free. The frame's x is `axis`
// (twist), y is `secondaryAxis`; limits are in metres and degrees. A truck's kingpin: linear
// motion and twist locked, both swings limited to about 30 degrees, collision enabled.
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct JointState;
}

enum class ConfigurableJointMotion { Locked, Limited, Free };
inline constexpr std::array<std::pair<std::string_view, ConfigurableJointMotion>, 3> EnumEntries(ConfigurableJointMotion) {
  return {{{"Locked", ConfigurableJointMotion::Locked},
           {"Limited", ConfigurableJointMotion::Limited},
           {"Free", ConfigurableJointMotion::Free}}};
}

class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  Ref<Rigidbody> connectedBody;       // null: the joint holds its body to the world
  glm::vec3 anchor{0.0f};             // in this object's local frame
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
  // On, the connected anchor is taken where the anchor is when the joint first connects.
  bool autoConfigureConnectedAnchor = true;
  glm::vec3 connectedAnchor{0.0f};    // in the connected body's local frame (world without one)
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float linearLimit = 0.0f;           // metres either way on Limited axes
  float lowAngularXLimit = 0.0f;      // degrees
  float highAngularXLimit = 0.0f;
  float angularYLimit = 0.0f;         // degrees either way (at most 90)
  float angularZLimit = 0.0f;
  bool enableCollision = false;       // whether the two bodies still collide with each other

  // Applied the next step: the joint reconnects with the current settings.
  void Reconnect() { ++revision_; }
  bool connected() const;
  // The joint's reaction force on this body during the last step, N.
  glm::vec3 currentForce() const;

  void OnEnable() final;
  void OnDisable() final;
  static void Describe(TypeBuilder<ConfigurableJoint>& t);

 private:
  friend class PhysicsWorld;
  std::unique_ptr<detail::JointState> state_;
  uint64_t revision_ = 0;
};

}  // namespace engine
