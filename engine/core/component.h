#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
struct Collision;
class Component;
class GameObject;
class Runtime;
class Scene;
class Transform;
struct ClassSchema;
template <class T>
class TypeBuilder;  // engine/data/type_builder.h; types declare `static void Describe(TypeBuilder<T>&)`

// The per-frame hooks a type overrides; only those go into the frame's call lists.
enum HookBits : uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookOnGUI = 1u << 3,
};

struct ComponentType {
  std::string name;
  const std::type_info* cppType = nullptr;
  uint32_t hooks = 0;
  int order = 0;  // execution order: lower runs first within a phase
  std::unique_ptr<Component> (*create)() = nullptr;
  const ClassSchema* schema = nullptr;  // fields and methods, when the type is described
  bool registered = false;              // known to the data registry by name
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  Runtime& runtime() const;
  const ComponentType& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and past OnEnable.
  bool isActiveAndEnabled() const { return live_; }
  bool destroyed() const { return destroying_; }
  uint64_t sequence() const { return seq_; }

  // ---- hooks (all optional) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnWillRenderObject() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  // ---- routines and delayed calls ----
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  void Invoke(std::function<void()> fn, float delaySeconds);
  void InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);
  void CancelInvoke();
  bool IsInvoking() const;

  // ---- lookup on the same object ----
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  bool CompareTag(std::string_view tag) const;

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t seq_ = 0;  // creation order; scene-file order for loaded scenes
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;        // OnEnable called and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;  // OnDestroy is coming; no more updates
};

namespace detail {

template <class T, class Hook>
constexpr bool Overrides(Hook) {
  return !std::is_same_v<Hook, void (Component::*)()>;
}

std::string DemangledName(const std::type_info& type);

template <class T>
ComponentType MakeComponentType() {
  ComponentType t;
  t.cppType = &typeid(T);
  t.name = DemangledName(typeid(T));
  if (Overrides<T>(&T::FixedUpdate)) t.hooks |= kHookFixedUpdate;
  if (Overrides<T>(&T::Update)) t.hooks |= kHookUpdate;
  if (Overrides<T>(&T::LateUpdate)) t.hooks |= kHookLateUpdate;
  if (Overrides<T>(&T::OnGUI)) t.hooks |= kHookOnGUI;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  return t;
}

}  // namespace detail

// The one type record of T, made on first use; the data registry adds its name and schema.
template <class T>
ComponentType& TypeOf() {
  static_assert(std::is_base_of_v<Component, T>);
  static ComponentType type = detail::MakeComponentType<T>();
  return type;
}

}  // namespace engine
