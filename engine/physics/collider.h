#pragma once
// The base of every collider. A collider belongs to the nearest Rigidbody among its object and
// its parents (its shape joins that body's compound) or, without one, is static. Triggers report
// overlaps instead of colliding.
#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/collision.h"
#include "engine/physics/physic_material.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct BuiltShape;
struct ColliderState;
}  // namespace detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local frame
  std::shared_ptr<PhysicMaterial> sharedMaterial;  // null: the default material

  // This collider's own material: on first read a copy of the shared one (or of the default)
  // named "NAME (Instance)", which then also becomes `sharedMaterial`.
  PhysicMaterial& material();
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape as the physics world last placed it; empty when the
  // collider is not in a world.
  Bounds bounds() const;
  bool inWorld() const { return state_ != nullptr; }
  // A static collider's fields are read when it joins the world and whenever its object moves;
  // code that changes them on one that stays put calls this (the mesh and height setters and
  // every write through the registry do).
  void ShapeChanged();
  PhysicsWorld* world() const;

  void OnEnable() final;
  void OnDisable() final;

  // Numbers that, when they change, make the world rebuild the shape.
  struct ShapeKey {
    std::array<float, 6> values{};
    uint64_t revision = 0;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
  };
  virtual ShapeKey Key() const = 0;
  // Builds the shape at the object's scale, around `center`; false when there is nothing to
  // build (an empty mesh, say).
  virtual bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const = 0;

 protected:
  template <class T>
  static void DescribeCollider(TypeBuilder<T>& t);

 private:
  friend class PhysicsWorld;
  std::unique_ptr<detail::ColliderState> state_;
  std::shared_ptr<PhysicMaterial> instance_;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // 0 = x, 1 = y, 2 = z
  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace engine
