#pragma once
// Position, rotation and scale relative to the parent, with the world pose cached behind a dirty
// flag. The hierarchy itself is the GameObject tree; Transform walks it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // ---- local pose ----
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // ---- world pose ----
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y

  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;         // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;            // rotation and scale
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  void Translate(const glm::vec3& delta, bool worldSpace = false);
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  // Grows whenever the world pose may have changed since it was last read, so a reader that
  // keeps the count it saw can skip an unmoved object without reading the pose again.
  uint64_t changeCount() const { return changes_; }
  // Told at each such turn (once until the pose is read again): a system that reads the pose at
  // each notice sees every change, and keeps a list of what moved instead of checking everything.
  class Watcher {
   public:
    virtual void TransformChanged(Transform& transform) = 0;

   protected:
    ~Watcher() = default;
  };
  void SetWatcher(Watcher* watcher) { watcher_ = watcher; }
  Watcher* watcher() const { return watcher_; }

  // ---- hierarchy ----
  Transform* parent() const;
  Transform& root() const;
  std::size_t childCount() const;
  Transform& GetChild(std::size_t index) const;
  // A child by name, or by a relative path "A/B"; inactive children included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);

 private:
  friend class GameObject;
  void MarkDirty();
  void Recompute() const;

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // Invariant: a dirty transform's descendants are dirty too.
  mutable bool dirty_ = true;
  uint64_t changes_ = 0;  // clean-to-dirty turns
  Watcher* watcher_ = nullptr;
};

}  // namespace engine
