#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;

// Builds one scene into a scene that is not live yet, a slice at a time.
class SceneBuild {
 public:
  virtual ~SceneBuild() = default;
  // Does some of the work; true once the scene is complete or the build has failed.
  virtual bool Step() = 0;
  virtual float Progress() const = 0;   // 0..1
  virtual const std::string& Error() const = 0;  // empty unless the build failed
};

// Where scenes come from: the build order and a builder per scene (the data layer supplies it).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& BuildOrder() const = 0;
  virtual std::unique_ptr<SceneBuild> Begin(const std::string& name, Scene& target) = 0;
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  // While false the loaded scene waits at 0.9 instead of replacing the current one.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  void SetSource(std::unique_ptr<SceneSource> source);
  SceneSource* source() const { return source_.get(); }

  Scene* active() const { return active_.get(); }
  // Holds the objects marked DontDestroyOnLoad.
  Scene& persistent() { return *persistent_; }
  // An empty live scene that replaces the active one at once (tests, tools).
  Scene& CreateScene(std::string name);

  int sceneCountInBuildSettings() const;
  int IndexOf(std::string_view name) const;  // -1 when not in the build order

  // Takes effect at the end of the frame.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Builds over several frames, then takes effect at the end of a frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  bool loading() const { return pending_ != nullptr; }
  // How much of each frame a background load spends on its scene's preload work; it makes at
  // least one call a frame.
  double preloadSliceSeconds = 0.02;

  // Called by the runtime at the end of every frame.
  void EndOfFrame();
  // Destroys every scene's objects (shutdown).
  void UnloadAll();

 private:
  struct Pending;
  void Request(std::string name, int index, bool async, std::shared_ptr<AsyncOperation> op);
  // The built scene's components with preload work (engine/core/preload.h), and that work: all
  // of it at once, or about preloadSliceSeconds of it a frame for a background load; true when done.
  void ListPreloads(Pending& pending);
  bool Preload(Pending& pending);
  void Activate(std::unique_ptr<Scene> scene);
  void Unload(Scene& scene);
  void Discard(std::unique_ptr<Pending> pending);

  Runtime& runtime_;
  std::unique_ptr<SceneSource> source_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Pending> pending_;
};

}  // namespace engine
