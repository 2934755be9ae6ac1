/*
 * Declares the tree node that owns components and child objects, with typed searches over itself,
 * its ancestors and its descendants. The searches use dynamic_cast, so asking for a base class
 * also finds derived components, and they pass over components marked for destruction. Marking
 * only sets flags and leaves the vectors alone, so code that walks components() itself must check
 * destroyed().
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Runtime;

// Code that keeps a reference to an object over time should hold a Ref, which reads as null once
// the object is gone.
class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // The object's own switch; activeInHierarchy also depends on its ancestors. A child switched on
  // under an inactive parent reads true here and false there.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Children follow; components get OnEnable / OnDisable as their object enters or leaves the
  // active hierarchy, and leaving it ends their routines.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Runtime& runtime() const;
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // "/Root/Child/Leaf" from the scene root.
  std::string Path() const;

  // ---- components ----
  template <class T>
  T* AddComponent() {
    // The unchecked cast holds because the record from TypeOf<T> creates a T; a null result stays
    // null.
    return static_cast<T*>(AddComponent(TypeOf<T>()));
  }
  Component* AddComponent(const ComponentType& type);
  // Adding a component can reallocate this vector, so a loop whose body may add one should go by
  // index.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Returns the first match in components_ order, whether or not it is enabled. T can also be an
  // interface beside Component, such as Preloaded.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->destroying_) continue;
      else if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Itself first, then children depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // One inactive object rules out its whole subtree, so its children are not tried.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    // A single vector is passed down the recursion. The order matches GetComponentInChildren, so
    // the first entry is what that call would return.
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    // Starts with this object and ignores active state, so components on inactive ancestors are
    // found too.
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Compares the exact type name, so unlike the templates it does not find a derived type by its
  // base's name.
  Component* GetComponentByTypeName(std::string_view typeName) const;

  bool destroyed() const { return destroying_; }
  // Changes whenever any object or component anywhere is added, removed, marked for removal,
  // reparented or reordered: caches of what GetComponent and children() give check it.
  static uint64_t structureVersion() { return structureVersion_; }
  // This object, then its descendants depth-first.
  template <class Fn>
  void ForEachInSubtree(Fn&& fn) {
    fn(*this);
    // The size is read again at each step, so children appended by fn are visited as well.
    // Removing a child already reached shifts the rest down and one gets skipped.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(fn);
  }

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }
  void SetSceneRecursive(Scene& scene);
  static void StructureChanged() { ++structureVersion_; }
  // Covers this object and its own components but not its children; destroying a subtree means
  // marking each descendant too.
  void MarkDestroying() {
    StructureChanged();
    destroying_ = true;
    for (auto& c : components_) c->destroying_ = true;
  }

  static inline uint64_t structureVersion_ = 0;
  // A pointer rather than a reference because SetSceneRecursive can move the object to another
  // scene.
  Scene* scene_;
  GameObject* parent_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  // Declared before the two vectors and so destroyed after them: component and child destructors
  // can still reach this transform.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// These lookups are defined here because component.h only forward-declares GameObject, and their
// bodies need the full class.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
