#pragma once
// The content folder: build order, layer names, scene and prefab files.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/data/schema.h"

namespace engine {

class Layers;

class Content {
 public:
  explicit Content(std::filesystem::path root);
  ~Content();
  const std::filesystem::path& root() const { return root_; }

  // The parsed file at `relativePath` under the root, cached. Throws DataError naming the file
  // (and line and column when it is not JSON).
  const Json& Document(const std::string& relativePath);
  bool Exists(const std::string& relativePath) const;

  // build.json: { "scenes": ["garage", "Home", "PlayOne"] }
  std::vector<std::string> LoadBuildOrder();
  // layers.json: { "names": { "8": "Vehicle", ... } }; a missing file keeps the defaults.
  void LoadLayers(Layers& layers);

  static std::string ScenePath(const std::string& name) { return "scenes/" + name + ".scene.json"; }
  static std::string PrefabPath(const std::string& name) { return "prefabs/" + name + ".prefab.json"; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<Json>> documents_;
};

// Scenes built from content/scenes/NAME.scene.json in build.json's order. Applies the content's
// layers.json to the runtime (throws DataError when it is malformed).
class ContentScenes : public SceneSource {
 public:
  ContentScenes(Runtime& runtime, std::shared_ptr<Content> content, std::vector<std::string> buildOrder);
  const std::vector<std::string>& BuildOrder() const override { return order_; }
  std::unique_ptr<SceneBuild> Begin(const std::string& name, Scene& target) override;
  Content& content() { return *content_; }

 private:
  Runtime& runtime_;
  std::shared_ptr<Content> content_;
  std::vector<std::string> order_;
};

// The content behind the runtime's scenes, or null when scenes come from elsewhere.
Content* ContentOf(Runtime& runtime);

}  // namespace engine
