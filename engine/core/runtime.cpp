/*
 * Runs the engine's frame loop and the life cycle of every component attached to it. Attach files
 * a component under the hooks its type declares, RefreshComponent wakes, enables or disables it as
 * its state changes, and RunPhase calls one hook across a sorted list. Destroy only marks and
 * queues its target; FlushDestroyed does the removal late in Step, where EndComponents runs the
 * last hooks and purges the raw pointers before the memory goes. Hooks may create, disable or
 * destroy anything, so the loops here work on snapshots, weak refs or indices.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/host.h"

namespace engine {
namespace {

// Execution order: the type's order first, then creation order (scene-file order).
bool RunsBefore(const Component* a, const Component* b) {
  // Order 5 with sequence 1 runs after order 0 with sequence 90; two components of order 0 run by
  // sequence.
  const int oa = a->type().order, ob = b->type().order;
  return oa != ob ? oa < ob : a->sequence() < b->sequence();
}

}  // namespace

// A default bridge is in place from the start, so host() has something to return before SetHost is
// called.
Runtime::Runtime() : host_(std::make_unique<HostBridge>()) {}

// Objects are destroyed while the scheduler, lists and subsystems still exist, because OnDisable
// and OnDestroy hooks run here. What the scheduler still holds is dropped afterwards.
Runtime::~Runtime() {
  scenes_.UnloadAll();
  scheduler_.Clear();
}

PrefStore& Runtime::prefs() {
  if (!prefs_) throw std::logic_error("the runtime has no preference store (SetPrefs)");
  return *prefs_;
}

void Runtime::SetPrefs(std::shared_ptr<PrefStore> prefs) { prefs_ = std::move(prefs); }
void Runtime::SetHost(std::unique_ptr<HostBridge> host) { host_ = std::move(host); }

// Sorts just the newcomers and merges them into the already sorted items. With orders {0, 0, 5} in
// items and {5, -1} added, the tail becomes {-1, 5}, middle is 3 and the result is {-1, 0, 0, 5,
// 5}. RunsBefore dereferences its arguments, so items must hold no nulls here; RunPhase sees to
// that by merging only when no walk is under way.
void Runtime::PhaseList::Merge() {
  if (added.empty()) return;
  std::sort(added.begin(), added.end(), RunsBefore);
  const auto middle = static_cast<std::ptrdiff_t>(items.size());
  items.insert(items.end(), added.begin(), added.end());
  added.clear();
  std::inplace_merge(items.begin(), items.begin() + middle, items.end(), RunsBefore);
}

// The sequence number comes first because the lists sort by it. A component is listed even while
// inactive or in a scene that is not live; RunPhase checks its state on each pass.
void Runtime::Attach(Component& c) {
  c.seq_ = NextSeq();
  const uint32_t hooks = c.type_->hooks;
  if (hooks & kHookFixedUpdate) fixedUpdate_.added.push_back(&c);
  if (hooks & kHookUpdate) update_.added.push_back(&c);
  if (hooks & kHookLateUpdate) lateUpdate_.added.push_back(&c);
  if (hooks & kHookOnGUI) onGUI_.added.push_back(&c);
  RefreshComponent(c);
}

// Brings a component's hooks in line with its current state, and does nothing when they already
// agree, so it can be called after any change. Each flag is set before its hook runs, so a hook
// that leads back here does not fire a second time.
void Runtime::RefreshComponent(Component& c) {
  GameObject& go = *c.gameObject_;
  if (!go.scene_->live_) return;
  if (go.activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Worked out after Awake, which may itself have disabled or destroyed the component.
  const bool want = go.activeInHierarchy_ && c.enabled_ && c.awoken_ && !c.destroying_;
  if (want && !c.live_) {
    c.live_ = true;
    // Switching a component off and on again before its Start must not queue it twice.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    c.OnEnable();
  } else if (!want && c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
}

// Recomputes activity down the tree and stops where nothing changes. A child that is itself
// switched off stays inactive when its parent comes on, so its whole branch is left alone.
void Runtime::PropagateActive(GameObject& go, bool parentActive) {
  const bool now = parentActive && go.activeSelf_;
  if (now == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = now;
  // Hooks may add components and grow this vector, so the walk goes by index.
  for (std::size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (!now) scheduler_.StopOwned(&c, true, false);  // leaving the hierarchy ends routines
    RefreshComponent(c);
  }
  // Passes the stored flag rather than `now`, since a hook above may have changed it again.
  for (std::size_t i = 0; i < go.children_.size(); ++i) PropagateActive(*go.children_[i], go.activeInHierarchy_);
}

void Runtime::WakeScene(Scene& scene) {
  // Must come first: RefreshComponent returns early while the scene is not live.
  scene.live_ = true;
  std::vector<Component*> all;
  scene.ForEachObject([&](GameObject& o) {
    for (auto& c : o.components_) all.push_back(c.get());
  });
  // Sorting across the whole scene makes Awake follow type order rather than object order. Each
  // component gets its OnEnable right after its own Awake, not after everyone's.
  std::stable_sort(all.begin(), all.end(), RunsBefore);
  // Refs: an Awake may destroy another object outright only through DestroyImmediate.
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (const Ref<Component>& r : refs)
    if (Component* c = r.get()) RefreshComponent(*c);
}

void Runtime::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Component*> queue;
  // Components enabled by a Start land in the emptied queue and get theirs next frame.
  queue.swap(startQueue_);
  std::stable_sort(queue.begin(), queue.end(), RunsBefore);
  // Refs: a Start may free a queued component outright through DestroyImmediate.
  std::vector<Ref<Component>> refs(queue.begin(), queue.end());
  for (const Ref<Component>& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    // Cleared even when Start is not called, so a component disabled in the meantime is queued
    // again when it is next enabled.
    c->startQueued_ = false;
    if (c->live_ && !c->started_ && !c->destroying_) {
      c->started_ = true;
      c->Start();
    }
  }
}

// `running` counts nested walks of the same list. Merging or erasing happens only at depth zero,
// because either would shift entries under an outer walk.
void Runtime::RunPhase(PhaseList& list, void (Component::*hook)()) {
  if (list.running == 0) list.Merge();
  // Components added meanwhile wait in `added`; those freed meanwhile (DestroyImmediate) leave
  // a null behind, so the walk neither skips nor repeats an entry.
  ++list.running;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    // A component created during Update is live at once but has not started, so LateUpdate of the
    // same frame passes it by.
    Component* c = list.items[i];
    if (c && c->live_ && c->started_ && !c->destroying_) (c->*hook)();
  }
  if (--list.running == 0) std::erase(list.items, nullptr);
}

void Runtime::Step(double unscaledSeconds) {
  // Written as a negation so that NaN becomes zero along with negative values.
  if (!(unscaledSeconds >= 0.0)) unscaledSeconds = 0.0;
  Time& t = time_;
  ++t.frameCount_;
  t.unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
  t.unscaledTime_ += unscaledSeconds;
  // The cap applies after scaling: 0.5 s at scale 2 with a maximum of 0.25 gives 0.25, while 0.1 s
  // gives 0.2. The unscaled clock above is not capped.
  const double dt = std::min(unscaledSeconds * t.timeScale_, static_cast<double>(t.maximumDeltaTime_));
  t.deltaTime_ = static_cast<float>(dt);
  t.time_ += dt;

  for (auto& s : subsystems_) s->BeginFrame(*this);
  RunStarts();

  const double fixedStep = t.fixedDeltaTime_;
  t.fixedAccumulator_ += dt;
  // The remainder carries over: with a step of 0.02 and 0.05 per frame, the first frame runs two
  // steps and keeps 0.01, the next runs three. The small tolerance stops rounding error from
  // putting off a step that is due.
  while (t.fixedAccumulator_ + 1e-9 >= fixedStep) {
    t.fixedAccumulator_ -= fixedStep;
    t.fixedTime_ += fixedStep;
    t.inFixedStep_ = true;
    RunPhase(fixedUpdate_, &Component::FixedUpdate);
    for (auto& s : subsystems_) s->FixedStep(*this, t.fixedDeltaTime_);
    // A separate loop, so every subsystem has finished its step before the first one reacts to the
    // results.
    for (auto& s : subsystems_) s->AfterFixedStep(*this);
    t.inFixedStep_ = false;
  }

  RunPhase(update_, &Component::Update);
  scheduler_.RunAfterUpdate();
  RunPhase(lateUpdate_, &Component::LateUpdate);
  scheduler_.RunEndOfFrame();
  for (auto& s : subsystems_) s->LateFrame(*this);

  if (rendering_)
    for (auto& s : subsystems_) s->Render(*this);

  // Flushed before scene changes so that queued objects go first, and again after them because the
  // hooks of a scene unloading or waking may queue more.
  FlushDestroyed();
  scenes_.EndOfFrame();
  FlushDestroyed();
}

void Runtime::RunOnGUI() { RunPhase(onGUI_, &Component::OnGUI); }

void Runtime::NotifySceneUnloading(Scene& scene) {
  for (auto& s : subsystems_) s->SceneUnloading(*this, scene);
}

// ---- destruction -------------------------------------------------------------------------------

void Runtime::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroying_) return;
  if (delaySeconds > 0.0f) {
    // The target may be gone when the delay ends; the ref then gives null and the inner call
    // returns. Until that moment the target is not marked and keeps running.
    Ref<GameObject> target(object);
    scheduler_.Invoke(nullptr, [this, target] { Destroy(target.get()); }, delaySeconds);
    return;
  }
  object->ForEachInSubtree([](GameObject& g) { g.MarkDestroying(); });
  destroyObjects_.emplace_back(object);
}

void Runtime::Destroy(Component* component, float delaySeconds) {
  if (!component || component->destroying_) return;
  if (delaySeconds > 0.0f) {
    Ref<Component> target(component);
    scheduler_.Invoke(nullptr, [this, target] { Destroy(target.get()); }, delaySeconds);
    return;
  }
  component->destroying_ = true;
  GameObject::StructureChanged();
  destroyComponents_.emplace_back(component);
}

void Runtime::DestroyImmediate(GameObject* object) {
  if (object) DestroySubtreeNow(*object);
}

void Runtime::FlushDestroyed() {
  // OnDisable and OnDestroy may queue further targets, so this repeats until both queues stay
  // empty. Swapping into locals keeps those additions out of the vectors being walked.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    for (const Ref<Component>& r : components) {
      Component* c = r.get();
      if (!c || c->gameObject_->destroying_) continue;  // goes with its object below
      std::vector<Component*> dying{c};
      EndComponents(dying);
      c = r.get();  // its OnDestroy may have taken the whole object down
      if (!c) continue;
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      GameObject::StructureChanged();
    }
    for (const Ref<GameObject>& r : objects)
      if (GameObject* o = r.get()) DestroySubtreeNow(*o);
  }
}

// Runs the final hooks, then removes every trace of the components. Cleaning up afterwards also
// catches routines and list entries the hooks themselves created. The caller still owns the
// components and frees them.
void Runtime::EndComponents(std::vector<Component*>& dying) {
  std::vector<Ref<Component>> refs(dying.begin(), dying.end());
  for (const Ref<Component>& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    // Set before the hooks so that RefreshComponent cannot enable the component again.
    c->destroying_ = true;
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) {
      c->awoken_ = false;  // OnDestroy once
      c->OnDestroy();
    }
  }
  for (Component* c : dying) scheduler_.StopOwned(c, true, true);
  const auto gone = [](const Component* c) { return c && c->destroying_; };
  for (PhaseList* list : {&fixedUpdate_, &update_, &lateUpdate_, &onGUI_}) {
    // A walk in progress keeps its index only if entries stay in place, so they turn null and
    // RunPhase erases them later. `added` is not being walked and can shrink at any time.
    if (list->running > 0) std::replace_if(list->items.begin(), list->items.end(), gone, nullptr);
    else std::erase_if(list->items, gone);
    std::erase_if(list->added, gone);
  }
  std::erase_if(startQueue_, gone);
}

// Collects the whole subtree first, so all its hooks run before any of its objects is freed.
// Erasing the owning pointer at the end frees the object and its children.
void Runtime::DestroySubtreeNow(GameObject& object) {
  Ref<GameObject> self(&object);
  object.ForEachInSubtree([](GameObject& g) { g.MarkDestroying(); });
  std::vector<Component*> dying;
  object.ForEachInSubtree([&](GameObject& g) {
    for (auto& c : g.components_) dying.push_back(c.get());
  });
  EndComponents(dying);
  GameObject* o = self.get();
  if (!o) return;  // a hook took it down already
  auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  std::erase_if(list, [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
  GameObject::StructureChanged();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  while (object->parent_) object = object->parent_;
  Scene& target = scenes_.persistent();
  if (object->scene_ == &target) return;
  auto& from = object->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == object; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase, which would otherwise delete the object. No hooks
  // run, since the object merely changes lists.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  target.roots_.push_back(std::move(owned));
  object->SetSceneRecursive(target);
}

// ---- lookup ------------------------------------------------------------------------------------

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  // The active scene comes first, so its objects win in lookups that keep the first match.
  if (Scene* active = scenes_.active()) active->ForEachObject(fn);
  const_cast<SceneManager&>(scenes_).persistent().ForEachObject(fn);
}

GameObject* Runtime::Find(std::string_view nameOrPath, bool includeInactive) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* found = nullptr;
    if (Scene* active = scenes_.active()) found = active->Find(nameOrPath);
    if (!found) found = const_cast<SceneManager&>(scenes_).persistent().Find(nameOrPath);
    // The path walk also matches inactive objects, so activity is tested on its result.
    return found && (includeInactive || found->activeInHierarchy()) ? found : nullptr;
  }
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    // The walk cannot be stopped early; testing `found` keeps the first match.
    if (!found && !o.destroyed() && o.name() == nameOrPath && (includeInactive || o.activeInHierarchy())) found = &o;
  });
  return found;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && ObjectActive(o) && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) {
    if (ObjectActive(o) && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

// ---- ending ------------------------------------------------------------------------------------

void Runtime::Quit(int exitCode) {
  // Only records the request. The current frame carries on, and whoever drives Step reads
  // quitRequested().
  quit_ = true;
  exitCode_ = exitCode;
}

void Runtime::Fail(std::string message) {
  Log::Error(message);
  // Every message is logged, but the first one stays as the recorded failure.
  if (failure_.empty()) failure_ = std::move(message);
  Quit(3);
}

}  // namespace engine
