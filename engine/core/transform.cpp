/*
 * Keeps an object's local pose and derives the world pose from it on demand. Setters, world-space
 * ones included, end up writing local values and calling MarkDirty, which flags the whole subtree;
 * readers go through Recompute, which rebuilds the cached matrix and rotation from the parent's.
 * The hierarchy calls edit the child lists of the GameObject tree, or the scene's root list for
 * objects without a parent. SetParent can carry the world pose over by turning it into local
 * values under the new parent.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"

namespace engine {

void Transform::MarkDirty() {
  // Stopping here is sound because everything below a dirty transform is already dirty. It also
  // means many moves between two reads count, and notify the watcher, once.
  if (dirty_) return;
  dirty_ = true;
  ++changes_;
  if (watcher_) watcher_->TransformChanged(*this);
  for (auto& child : owner_.children_) child->transform_.MarkDirty();
}

// Asking the parent for its pose recomputes dirty ancestors first, so a transform becomes clean
// only after those above it. That keeps the rule that a dirty transform has no clean descendants.
void Transform::Recompute() const {
  if (!dirty_) return;
  // Read from right to left: scale, then rotate, then move.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (const Transform* p = parent()) {
    localToWorld_ = p->localToWorldMatrix() * local;
    // World rotation is carried as its own quaternion, since a matrix with scale in it does not
    // give the rotation back directly. Normalising stops rounding from piling up down the tree.
    worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Euler(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  Recompute();
  return localToWorld_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
glm::quat Transform::rotation() const {
  Recompute();
  return worldRotation_;
}
glm::vec3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis up the tree. Rotations between the levels are ignored, so
  // under an unevenly scaled parent a turned child gets only an approximation.
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}
glm::vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

void Transform::SetPosition(const glm::vec3& p) {
  const Transform* parentTransform = parent();
  SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& q) {
  const Transform* parentTransform = parent();
  // World rotation is parent * local, so the local one is inverse(parent) * q.
  SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * q : q);
}
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  // w = 1 lets the matrix's translation apply; the vector versions pass 0 to leave it out.
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is turned by the object's rotation but not scaled, so its length stays in world
  // units.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat r = Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (worldSpace) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat r = AngleAxis(degrees, axis);
  // Swings the offset from the pivot: from (3,0,0) about point (1,0,0), 180 degrees around Y turns
  // the offset (2,0,0) into (-2,0,0) and the position into (-1,0,0).
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

Transform& Transform::root() const {
  GameObject* o = &owner_;
  while (o->parent_) o = o->parent_;
  return o->transform_;
}

std::size_t Transform::childCount() const { return owner_.children_.size(); }
// at() throws std::out_of_range for an index past the last child.
Transform& Transform::GetChild(std::size_t index) const { return owner_.children_.at(index)->transform_; }

Transform* Transform::Find(std::string_view path) const {
  const GameObject* o = &owner_;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    // The first live child with the name is taken and there is no going back: with two children
    // "A", "A/B" looks only under the first.
    for (const auto& child : o->children_)
      if (child->name() == head && !child->destroyed()) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path matches nothing, not the object itself, while "A/" gives the same as "A".
  return o == &owner_ ? nullptr : const_cast<Transform*>(&o->transform_);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const GameObject* o = &owner_; o; o = o->parent_)
    if (o == &other.owner_) return true;
  return false;
}

void Transform::SetParent(Transform* newParentTransform, bool worldPositionStays) {
  GameObject* newParent = newParentTransform ? &newParentTransform->owner_ : nullptr;
  if (newParent == owner_.parent_) return;
  // IsChildOf is also true for the object itself, so this refuses both kinds of loop.
  if (newParentTransform && newParentTransform->IsChildOf(*this)) {
    Log::Error("cannot parent " + owner_.Path() + " under its own descendant " + newParent->Path());
    return;
  }
  // Read before the tree changes, because these getters walk the current parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  auto& from = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &owner_; });
  // Ownership is held here between the two lists; erasing the entry without moving it out first
  // would delete this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  Scene& targetScene = newParent ? *newParent->scene_ : *owner_.scene_;
  auto& to = newParent ? newParent->children_ : targetScene.roots_;
  to.push_back(std::move(self));
  owner_.parent_ = newParent;
  GameObject::StructureChanged();
  if (&targetScene != owner_.scene_) owner_.SetSceneRecursive(targetScene);

  dirty_ = false;  // force the walk below to reach every descendant
  if (worldPositionStays) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = p ? glm::normalize(glm::inverse(p->rotation()) * worldRot) : worldRot;
    const glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.0f);
    // Divides out the parent's scale: world 6 under a parent of 2 gives local 3. An axis where the
    // parent is 0 gets 0 instead of a division by zero.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                   ps.z != 0 ? worldScale.z / ps.z : 0.0f};
  }
  MarkDirty();
  // The object may now sit under a parent with another active state; a root counts as having an
  // active one.
  owner_.runtime().PropagateActive(owner_, newParent ? newParent->activeInHierarchy() : true);
}

std::size_t Transform::GetSiblingIndex() const {
  const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &owner_) return i;
  return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
  auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  const std::size_t from = GetSiblingIndex();
  // The index is the final place, counted after removal: in [a, b, c], moving a to 2 leaves [b,
  // c], then gives [b, c, a]. Larger values are cut to the last place.
  index = std::min(index, list.size() - 1);
  std::unique_ptr<GameObject> self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  GameObject::StructureChanged();
}

}  // namespace engine
