/*
 * Owns the active and persistent scenes and carries out scene loads. A load request only fills the
 * single pending slot; EndOfFrame then moves it through building, preloading and activation, in
 * one call for a plain load or over several frames for a background one. Activation empties the
 * old scene before the new one wakes. Loads that fail or are replaced are discarded through the
 * same unloading path.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preload.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

// The load in progress. A null `build` means it has not begun, and `built` means its builder has
// finished, whether it succeeded or failed.
struct SceneManager::Pending {
  std::string name;
  int index = -1;
  bool async = false;
  std::shared_ptr<AsyncOperation> op;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<SceneBuild> build;
  bool built = false;
  // The built scene's components that still have preload work, in scene order.
  std::vector<Ref<Component>> preloads;
};

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), persistent_(std::make_unique<Scene>(runtime, "DontDestroyOnLoad", -1)) {
  // Live from the start, since this scene never goes through WakeScene.
  persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::SetSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

Scene& SceneManager::CreateScene(std::string name) {
  auto scene = std::make_unique<Scene>(runtime_, std::move(name), -1);
  Scene& ref = *scene;
  Activate(std::move(scene));
  return ref;
}

int SceneManager::sceneCountInBuildSettings() const {
  return source_ ? static_cast<int>(source_->BuildOrder().size()) : 0;
}

int SceneManager::IndexOf(std::string_view name) const {
  if (!source_) return -1;
  const auto& order = source_->BuildOrder();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    runtime_.Fail("scene index " + std::to_string(buildIndex) + " is not in the build order");
    return;
  }
  Request(source_->BuildOrder()[static_cast<std::size_t>(buildIndex)], buildIndex, false, nullptr);
}

void SceneManager::LoadScene(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    runtime_.Fail("scene \"" + std::string(name) + "\" is not in the build order");
    return;
  }
  Request(std::string(name), index, false, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    // The caller gets a finished, failed operation rather than null, so it can poll the result as
    // usual.
    op->failed_ = true;
    op->done_ = true;  // ended, so a waiting loader stops waiting
    runtime_.Fail("scene index " + std::to_string(buildIndex) + " is not in the build order");
    return op;
  }
  Request(source_->BuildOrder()[static_cast<std::size_t>(buildIndex)], buildIndex, true, op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    auto op = std::make_shared<AsyncOperation>();
    op->failed_ = true;
    op->done_ = true;
    runtime_.Fail("scene \"" + std::string(name) + "\" is not in the build order");
    return op;
  }
  return LoadSceneAsync(index);
}

void SceneManager::Request(std::string name, int index, bool async, std::shared_ptr<AsyncOperation> op) {
  if (pending_) {
    Log::Warning("scene load of \"" + pending_->name + "\" replaced by \"" + name + "\"");
    // Marks the replaced operation as ended, so code waiting on it does not wait forever.
    if (pending_->op) pending_->op->failed_ = pending_->op->done_ = true;
    Discard(std::move(pending_));
  }
  pending_ = std::make_unique<Pending>();
  pending_->name = std::move(name);
  pending_->index = index;
  pending_->async = async;
  pending_->op = std::move(op);
}

void SceneManager::EndOfFrame() {
  if (!pending_) return;
  Pending& p = *pending_;
  // Building starts here rather than in Request, so a load replaced within the same frame has no
  // scene to clean up.
  if (!p.build) {
    p.scene = std::make_unique<Scene>(runtime_, p.name, p.index);
    p.build = source_->Begin(p.name, *p.scene);
  }
  if (!p.built) {
    // A background load takes one build step per frame; a plain load runs them all now.
    if (p.async) p.built = p.build->Step();
    else
      while (!p.built) p.built = p.build->Step();
    // Building fills the range up to 0.9, so a half-built scene reports 0.45. Only activation sets
    // 1.0.
    if (p.op) p.op->progress_ = 0.9f * p.build->Progress();
    if (!p.built) return;
    ListPreloads(p);
    // A background load goes on to the preload work with the next frame, not on top of this one.
    if (p.async && !p.preloads.empty()) return;
  }
  // The active scene is left in place when a build fails. The load leaves the pending slot before
  // any cleanup hooks run.
  if (!p.build->Error().empty()) {
    std::unique_ptr<Pending> failed = std::move(pending_);
    if (failed->op) {
      failed->op->failed_ = true;
      failed->op->done_ = true;
    }
    runtime_.Fail(failed->build->Error());
    Discard(std::move(failed));
    return;
  }
  if (!Preload(p)) return;
  // The finished scene is held here, and each later frame returns to this check until activation
  // is allowed.
  if (p.op && !p.op->allowSceneActivation) {
    p.op->progress_ = 0.9f;
    return;
  }
  // The slot is emptied before activation because an Awake in the new scene may request another
  // load. Request would otherwise find this load still pending and discard it.
  std::unique_ptr<Pending> done = std::move(pending_);
  done->build.reset();
  Activate(std::move(done->scene));
  if (done->op) {
    done->op->progress_ = 1.0f;
    done->op->done_ = true;
  }
}

void SceneManager::ListPreloads(Pending& p) {
  if (!p.build->Error().empty()) return;
  p.scene->ForEachObject([&](GameObject& o) {
    // Components on inactive objects are left out, so their preload work is not done here.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (dynamic_cast<Preloaded*>(c.get())) p.preloads.emplace_back(c.get());
  });
  std::reverse(p.preloads.begin(), p.preloads.end());  // taken from the back
}

// An entry stays at the back until its Preload returns true, and one whose component is gone is
// dropped. The clock is read after each call: with a slice of 0.02 s and calls of 8 ms, a
// background load stops after the third, at 24 ms. A plain load ignores the clock.
bool SceneManager::Preload(Pending& p) {
  const auto start = std::chrono::steady_clock::now();
  while (!p.preloads.empty()) {
    auto* c = dynamic_cast<Preloaded*>(p.preloads.back().get());
    if (!c || c->Preload()) p.preloads.pop_back();
    if (p.async && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= preloadSliceSeconds)
      return p.preloads.empty();
  }
  return true;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
  if (active_) {
    // The old scene is still the active one while its hooks run, so their lookups continue to
    // work. All its OnDestroy calls come before the first Awake of the new scene.
    Unload(*active_);
    active_.reset();
  }
  active_ = std::move(scene);
  runtime_.WakeScene(*active_);
}

void SceneManager::Unload(Scene& scene) {
  // Subsystems are told first, while the scene's objects still exist.
  runtime_.NotifySceneUnloading(scene);
  // Hooks may add objects while others go; keep going until the scene is empty.
  while (!scene.roots_.empty()) runtime_.DestroySubtreeNow(*scene.roots_.front());
}

// A scene that never woke still has its components on the runtime's lists.
void SceneManager::Discard(std::unique_ptr<Pending> pending) {
  // The builder goes before the scene it was filling. A load that never began has no scene.
  pending->build.reset();
  if (pending->scene) Unload(*pending->scene);
}

void SceneManager::UnloadAll() {
  if (pending_) Discard(std::move(pending_));
  if (active_) {
    Unload(*active_);
    active_.reset();
  }
  // Persistent objects go last, so hooks in the other scenes can still reach them. The scene
  // itself stays allocated, which keeps persistent() valid.
  Unload(*persistent_);
}

}  // namespace engine
