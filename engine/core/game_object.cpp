/*
 * Handles set-up, teardown and activation of an object in the scene tree. The object owns its
 * components and children, while scene_ and parent_ only point back. State is stored here first
 * and then handed to the runtime, which carries the change further.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// Components go before children so that a component's destructor still sees its subtree.
GameObject::~GameObject() {
  components_.clear();
  children_.clear();
}

Runtime& GameObject::runtime() const { return scene_->runtime(); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("layer " + std::to_string(layer) + " is out of range 0..31 for " + Path());
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to hold it back, so it counts as having an active one.
  runtime().PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

std::string GameObject::Path() const {
  std::string path;
  // Walking upwards and prepending puts the root first: "/Leaf", then "/Child/Leaf", then
  // "/Root/Child/Leaf".
  for (const GameObject* o = this; o; o = o->parent_) path = "/" + o->name_ + path;
  return path;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  // Abstract types and those without a default constructor have no create function.
  if (!type.create) {
    Log::Error("component type " + type.name + " cannot be created");
    return nullptr;
  }
  std::unique_ptr<Component> component = type.create();
  component->gameObject_ = this;
  component->type_ = &type;
  // Taken before the move empties the unique_ptr; it stays valid when the vector reallocates,
  // since only the owning pointers move.
  Component* raw = component.get();
  components_.push_back(std::move(component));
  StructureChanged();
  runtime().Attach(*raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->destroying_ && c->type().name == typeName) return c.get();
  return nullptr;
}

void GameObject::SetSceneRecursive(Scene& scene) {
  scene_ = &scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

}  // namespace engine
