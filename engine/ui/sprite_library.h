#pragma once
// Pictures the UI draws, by name: textures registered here (the procedural "ui/..." set made in
// code, or any the game adds), else the renderer's texture library (its procedural textures,
// then content/textures/NAME.png), looked up on first use.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class SpriteLibrary {
 public:
  // `contentRoot` is asked for on a miss, so a content folder set later is still found.
  explicit SpriteLibrary(std::function<std::filesystem::path()> contentRoot = {});
  ~SpriteLibrary();

  // Null when there is no such picture (warned about once per name).
  Texture* Get(std::string_view name);
  Texture& Add(std::string name, std::shared_ptr<Texture> texture);
  // One white pixel's worth of texture, for untextured quads.
  const Texture& white() const { return *white_; }

 private:
  void AddProcedural();

  std::function<std::filesystem::path()> contentRoot_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::set<std::string, std::less<>> missing_;
  std::map<std::string, std::function<std::shared_ptr<Texture>()>, std::less<>> makers_;
  Texture* white_ = nullptr;
};

}  // namespace engine
