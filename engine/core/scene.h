#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Runtime;

class Scene {
 public:
  Scene(Runtime& runtime, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Runtime& runtime() const { return runtime_; }
  // Hooks run only in a live scene; a scene being loaded is built first, then woken whole.
  bool live() const { return live_; }

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // "/A/B" or "A/B" walked from the roots by name; inactive objects included.
  GameObject* Find(std::string_view path) const;
  // Every object, parents before children, in sibling order.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // Per-scene state of a service (a physics world, say), made on first use and dropped with the
  // scene after its objects.
  template <class T>
  T& Extension() {
    auto it = extensions_.find(typeid(T));
    if (it == extensions_.end()) it = extensions_.emplace(typeid(T), std::make_shared<T>(*this)).first;
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* FindExtension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneManager;
  friend class Transform;

  Runtime& runtime_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  // Declared before roots_ so that objects go first: their components may still reach it.
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
