#pragma once
// The engine's context: clock, scenes, routines, services. Code reaches it from any component
// (`runtime()`); nothing in the engine is a global except the log and the handle table.
//
// One frame, in this order:
//   1. subsystems gather input
//   2. Start of every component enabled since the last frame
//   3. while the accumulated game time allows: FixedUpdate, a physics step, trigger and
//      collision events (none at time scale 0; at most maximumDeltaTime per frame)
//   4. Update, then routines waiting for time, the next frame or a condition, and delayed calls
//   5. LateUpdate, then end-of-frame routines, then subsystems' late-frame work (sound)
//   6. rendering (skipped headless): subsystems render, OnGUI
//   7. destruction and scene loads take effect
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace engine {

class GameObject;
class HostBridge;
class PrefStore;
class Scene;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  Random& random() { return random_; }
  Layers& layers() { return layers_; }
  // The preference store the app (or a test) gave the runtime; throws std::logic_error when none
  // was set. Shared, so the core holds it without depending on the store's module.
  PrefStore& prefs();
  void SetPrefs(std::shared_ptr<PrefStore> prefs);
  HostBridge& host() { return *host_; }
  void SetHost(std::unique_ptr<HostBridge> host);

  template <class T>
  T& AddSubsystem(std::unique_ptr<T> subsystem) {
    T& ref = *subsystem;
    subsystems_.push_back(std::move(subsystem));
    return ref;
  }
  template <class T>
  T* GetSubsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Runs one frame that took `unscaledSeconds` of real time.
  void Step(double unscaledSeconds);
  bool rendering() const { return rendering_; }
  void SetRendering(bool on) { rendering_ = on; }

  // ---- destruction ----
  // At the end of the frame (or after `delaySeconds` of game time). From the call on, the
  // target gets no more updates and lookups skip it; handles read null once it is gone.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component, float delaySeconds = 0.0f);
  void DestroyImmediate(GameObject* object);
  // Moves a root object (or the root of the given one) into the scene that survives loads.
  void DontDestroyOnLoad(GameObject* object);

  // ---- lookup over the active scene, then the persistent one ----
  // A name finds the first active object so named; "/A/B" walks a path from the roots.
  GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindAnyOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (!found && (includeInactive || ObjectActive(o))) found = ComponentOf<T>(o);
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& o) {
      if (includeInactive || ObjectActive(o))
        if (T* t = ComponentOf<T>(o)) out.push_back(t);
    });
    return out;
  }
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // ---- ending the run ----
  void Quit(int exitCode = 0);
  // Broken data: logged once, and the run ends non-zero.
  void Fail(std::string message);
  bool quitRequested() const { return quit_; }
  int exitCode() const { return exitCode_; }
  const std::string& failure() const { return failure_; }

  // ---- used by GameObject, Scene and SceneManager ----
  void Attach(Component& component);
  void PropagateActive(GameObject& object, bool parentActive);
  void RefreshComponent(Component& component);
  void WakeScene(Scene& scene);
  void DestroySubtreeNow(GameObject& object);
  void NotifySceneUnloading(Scene& scene);
  // OnGUI of every live component; the UI layer calls it while it draws.
  void RunOnGUI();
  uint64_t NextSeq() { return ++seq_; }

 private:
  struct PhaseList {
    std::vector<Component*> items;
    std::vector<Component*> added;
    // While a phase walks `items`, components that go are nulled rather than erased.
    int running = 0;
    void Merge();
  };
  static bool ObjectActive(const GameObject& o);
  template <class T>
  static T* ComponentOf(GameObject& o);

  void RunStarts();
  void RunPhase(PhaseList& list, void (Component::*hook)());
  void FlushDestroyed();
  void EndComponents(std::vector<Component*>& dying);

  Time time_;
  Scheduler scheduler_{time_};
  Random random_;
  Layers layers_;
  std::shared_ptr<PrefStore> prefs_;
  std::unique_ptr<HostBridge> host_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  PhaseList fixedUpdate_, update_, lateUpdate_, onGUI_;
  std::vector<Component*> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  uint64_t seq_ = 0;
  bool rendering_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
  std::string failure_;
  // Last: its scenes' components unhook from everything above as they go.
  SceneManager scenes_{*this};
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
inline bool Runtime::ObjectActive(const GameObject& o) { return o.activeInHierarchy() && !o.destroyed(); }
template <class T>
T* Runtime::ComponentOf(GameObject& o) {
  if constexpr (std::is_same_v<T, GameObject>) return o.destroyed() ? nullptr : &o;
  else return o.GetComponent<T>();
}
}  // namespace engine
