#pragma once
// Draws UI draw lists with GL 3.3 core (or GLES 3.0): one small shader, one streamed vertex
// buffer, textures uploaded on first use and again when their version changes.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

class DrawList;
class Texture;

class UiGlBackend {
 public:
  // Needs a current context; null with `error` set when the shader cannot be built.
  static std::unique_ptr<UiGlBackend> Create(std::string& error);
  // GL objects are left to the context: at shutdown it may already be gone.
  ~UiGlBackend();

  void Draw(const DrawList& list, glm::vec2 viewport);

 private:
  struct Uploaded;
  UiGlBackend() = default;
  unsigned TextureId(const Texture& texture);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int screenUniform_ = -1, textureUniform_ = -1;
  // Textures whose GPU slot another renderer holds, by address.
  std::unordered_map<const Texture*, std::unique_ptr<Uploaded>> foreign_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t frame_ = 0;
};

}  // namespace engine
