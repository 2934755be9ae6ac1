#pragma once
// What a surface looks like: a shader kind and its inputs. Materials are shared by default
// (`MeshRenderer::sharedMaterial`); `MeshRenderer::material` gives a renderer its own copy,
// named "NAME (Instance)", the first time it is asked for.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/math/color.h"

namespace engine {

class RenderTexture;
class Texture;

enum class ShaderKind {
  Lit,               // sun with shadows, spots, ambient, fog
  Unlit,             // colour x texture, fog
  Transparent,       // lit, alpha-blended, no depth writes
  VertexColorDecal,  // vertex colour x texture x colour, alpha-blended over the ground
  Reflective,        // samples _ReflectionTex through _ProjMatrix (planar mirrors)
  Particle,          // unlit, vertex colour, alpha-blended billboards
  Terrain,           // lit like Lit; blends _Splat0.._Splat3 by _Control (RGBA weights), each tiled by _SplatTiling
};

// Names in data.
constexpr std::array<std::pair<std::string_view, ShaderKind>, 7> EnumEntries(ShaderKind) {
  return {{{"Lit", ShaderKind::Lit},
           {"Unlit", ShaderKind::Unlit},
           {"Transparent", ShaderKind::Transparent},
           {"VertexColorDecal", ShaderKind::VertexColorDecal},
           {"Reflective", ShaderKind::Reflective},
           {"Particle", ShaderKind::Particle},
           {"Terrain", ShaderKind::Terrain}}};
}

// A texture slot holds a CPU texture or a render texture.
struct TextureSlot {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<RenderTexture> renderTexture;
  bool empty() const { return !texture && !renderTexture; }
};

class Material {
 public:
  explicit Material(std::string name = "Default", ShaderKind shader = ShaderKind::Lit);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::White();
  float smoothness = 0.2f;   // specular highlight strength of lit kinds
  Color emission = Color::Black();
  // Queue: opaque 2000, decals 2450, transparent 3000; lower draws first.
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // "_MainTex" with tiling (scale) and offset.
  const TextureSlot& mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  glm::vec2 mainTextureScale{1.0f, 1.0f};
  glm::vec2 mainTextureOffset{0.0f, 0.0f};

  bool HasTexture(const std::string& name) const { return textures_.count(name) != 0; }
  const TextureSlot& GetTexture(const std::string& name) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  void SetTexture(const std::string& name, std::shared_ptr<RenderTexture> t);
  const std::map<std::string, TextureSlot>& textures() const { return textures_; }

  bool HasMatrix(const std::string& name) const { return matrices_.count(name) != 0; }
  glm::mat4 GetMatrix(const std::string& name) const;
  void SetMatrix(const std::string& name, const glm::mat4& m) { matrices_[name] = m; }

  // Zero when unset.
  glm::vec4 GetVector(const std::string& name) const;
  void SetVector(const std::string& name, const glm::vec4& v) { vectors_[name] = v; }

  void EnableKeyword(const std::string& k) { keywords_.insert(k); }
  void DisableKeyword(const std::string& k) { keywords_.erase(k); }
  bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
  const std::set<std::string>& keywords() const { return keywords_; }

  // The content file it came from ("road" for materials/road.material.json); empty otherwise.
  std::string assetName;

  // A copy named "NAME (Instance)".
  std::shared_ptr<Material> Instantiate() const;

 private:
  std::string name_;
  int renderQueue_ = -1;  // -1: from the shader kind
  std::map<std::string, TextureSlot> textures_;
  std::map<std::string, glm::mat4> matrices_;
  std::map<std::string, glm::vec4> vectors_;
  std::set<std::string> keywords_;
};

}  // namespace engine
