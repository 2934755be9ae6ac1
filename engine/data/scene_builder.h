#pragma once
// Objects from data: scene files, prefabs, and clones of live objects.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_manager.h"
#include "engine/data/schema.h"

namespace engine {

class Content;

// Builds object entries of one file:
//   { "name": "...", "tag": "...", "layer": "UI" | 5, "active": false,
//     "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] | s,
//     "prefab": "vehicles/truck0", "components": [ { "type": "T", "enabled": b, ...fields } ],
//     "children": [ ... ] }
class ObjectBuilder {
 public:
  ObjectBuilder(Content& content, LoadContext& ctx, int prefabDepth = 0);
  // With `hold`, the new object stays inactive (no hooks run) and *hold receives the active flag
  // the data asked for, for the caller to apply once everything is in place.
  GameObject* Build(const Json& entry, Scene& scene, GameObject* parent, bool* hold = nullptr);

 private:
  GameObject* BuildPrefab(const std::string& name, Scene& scene, GameObject* parent, bool* hold);
  void AddComponents(GameObject& object, const Json& list, bool overrideExisting);

  Content& content_;
  LoadContext& ctx_;
  int prefabDepth_;
  std::vector<std::string> prefabChain_;  // prefabs being built around this builder, outermost first
};

class FileSceneBuild : public SceneBuild {
 public:
  FileSceneBuild(Runtime& runtime, Content& content, std::string relativePath, Scene& target);
  bool Step() override;
  float Progress() const override;
  const std::string& Error() const override { return error_; }

 private:
  Runtime& runtime_;
  Content& content_;
  std::string path_;
  Scene& scene_;
  LoadContext ctx_;
  const Json* objects_ = nullptr;
  std::size_t next_ = 0;
  bool done_ = false;
  std::string error_;
};

// A prefab named in data ("vehicles/truck0" for content/prefabs/vehicles/truck0.prefab.json).
struct Prefab {
  std::string name;
  bool empty() const { return name.empty(); }
};

template <>
struct Codec<Prefab> {
  static constexpr bool kTextIsString = true;
  static std::string Kind();
  static void Read(Prefab& p, const Json& j, LoadContext& ctx);
  static Json Write(const Prefab& p);
  static void Copy(Prefab& d, const Prefab& s, const Remap&) { d = s; }
};

// A new copy of a prefab at a world pose, under `parent` or at the root of the active scene.
// Its components wake at once (Awake, OnEnable); Start comes with the next frame. Bad data is
// logged and gives null.
GameObject* Instantiate(Runtime& runtime, const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
// A copy of a live object and its subtree, with the registered fields of every component, named
// "NAME(Clone)". References into the subtree point at the copy's own objects; others stay as
// they are. Without a parent the copy is where the original is in the world; under a parent it
// keeps the original's local pose.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);

}  // namespace engine
