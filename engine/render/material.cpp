/*
 * Stores a material's named inputs and answers lookups without inserting: an absent texture,
 * matrix or vector gives an empty slot, identity or zero.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(std::string name, ShaderKind s) : shader(s), name_(std::move(name)) {}

int Material::renderQueue() const {
  // Zero and above override the shader kind. SetRenderQueue(-1) on a Particle material brings back
  // 3000.
  if (renderQueue_ >= 0) return renderQueue_;
  switch (shader) {
    case ShaderKind::VertexColorDecal: return 2450;
    case ShaderKind::Transparent:
    case ShaderKind::Particle: return 3000;
    default: return 2000;
  }
}

const TextureSlot& Material::GetTexture(const std::string& name) const {
  // Static, because the function returns a reference that must outlive the call.
  static const TextureSlot kNone;
  auto it = textures_.find(name);
  return it == textures_.end() ? kNone : it->second;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
  TextureSlot& s = textures_[name];
  s.texture = std::move(t);
  // A slot keeps one sort of texture at a time. Setting null leaves an empty slot behind, for
  // which HasTexture is still true.
  s.renderTexture.reset();
}

void Material::SetTexture(const std::string& name, std::shared_ptr<RenderTexture> t) {
  TextureSlot& s = textures_[name];
  s.renderTexture = std::move(t);
  s.texture.reset();
}

glm::mat4 Material::GetMatrix(const std::string& name) const {
  auto it = matrices_.find(name);
  return it == matrices_.end() ? glm::mat4(1.0f) : it->second;
}

glm::vec4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

std::shared_ptr<Material> Material::Instantiate() const {
  // Copies the maps but shares the textures they point to.
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  return m;
}

}  // namespace engine
