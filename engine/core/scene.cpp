/*
 * Holds a scene's objects as a tree of owning pointers: the scene owns the roots and each object
 * owns its children. Creation links an object into that tree, and both lookup and traversal
 * descend it recursively from the roots.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  GameObject::StructureChanged();
  if (parent) {
    // Scene and activity come from the parent, which may belong to another scene than this one.
    raw->scene_ = parent->scene_;
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return raw;
}

namespace {
// "/A/B" loses its slash, matches "A" here and searches that object's children for "B". If the
// first "A" has no "B", the next sibling named "A" is tried.
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& o : list) {
    if (o->destroyed() || o->name() != head) continue;
    if (slash == std::string_view::npos) return o.get();
    if (GameObject* found = FindIn(o->children(), path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Walk(const std::vector<std::unique_ptr<GameObject>>& list, const std::function<void(GameObject&)>& fn) {
  // Index walk: fn may add objects.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Refers to the object itself, not its slot, so it survives the list growing.
    GameObject& o = *list[i];
    fn(o);
    Walk(o.children(), fn);
  }
}
}  // namespace

GameObject* Scene::Find(std::string_view path) const { return FindIn(roots_, path); }

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const { Walk(roots_, fn); }

}  // namespace engine
