#pragma once
// A content folder written by a test (build.json, scenes, prefabs) under a fresh temp directory,
// and a runtime whose scenes come from it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/data/content.h"

namespace haulway_test {

class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-content-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  void Write(const std::string& relativePath, std::string_view text) const {
    const std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  void Scene(const std::string& name, std::string_view text) const { Write("scenes/" + name + ".scene.json", text); }
  void Prefab(const std::string& name, std::string_view text) const { Write("prefabs/" + name + ".prefab.json", text); }

 private:
  std::filesystem::path path_;
};

// Scenes of `rt` come from the content folder at `dir`, in its build.json order.
inline std::shared_ptr<engine::Content> UseContent(engine::Runtime& rt, const std::filesystem::path& dir) {
  auto content = std::make_shared<engine::Content>(dir);
  rt.scenes().SetSource(std::make_unique<engine::ContentScenes>(rt, content, content->LoadBuildOrder()));
  return content;
}

// Loads a scene and runs the frame at whose end it takes effect.
inline engine::Scene* LoadNow(engine::Runtime& rt, std::string_view name) {
  rt.scenes().LoadScene(name);
  rt.Step(1.0 / 60.0);
  return rt.scenes().active();
}

}  // namespace haulway_test
