#pragma once
// Textures by name for content: the procedural ones made in code ("asphalt", "lane_markings",
// "grass", "sand", "concrete", "windows", "white", "checker", "particle"), then PNG files under the
// content folder's textures/ ("signs/stop" for textures/signs/stop.png). Each is made once per
// process and shared.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class TextureLibrary {
 public:
  // Null when no procedural texture and no file has that name.
  static std::shared_ptr<Texture> Get(const std::string& name, const std::filesystem::path& contentRoot = {});
  static std::vector<std::string> ProceduralNames();
  // Makes every procedural texture now (the windowed start does, so no frame waits on one).
  static void MakeAll();
  // Forgets the cached textures (tests).
  static void Clear();
};

// The generators themselves, deterministic for a given size.
std::shared_ptr<Texture> MakeAsphaltTexture(int size = 256);
std::shared_ptr<Texture> MakeLaneMarkingsTexture(int size = 256);
std::shared_ptr<Texture> MakeGrassTexture(int size = 256);
std::shared_ptr<Texture> MakeSandTexture(int size = 256);
std::shared_ptr<Texture> MakeConcreteTexture(int size = 256);
std::shared_ptr<Texture> MakeWindowsTexture(int size = 256);
std::shared_ptr<Texture> MakeCheckerTexture(int size = 64);
std::shared_ptr<Texture> MakeParticleTexture(int size = 64);

}  // namespace engine
