#pragma once
// How render assets are named in scene data, and the per-scene cache that makes equal names
// share one object:
//   mesh      "cube" | "plane" | "quad" | "sphere" | "cylinder"      (one shared mesh per scene)
//   texture   a TextureLibrary name ("asphalt", "signs/stop") or "rt/NAME" for a render texture
//   render texture  "NAME" or { "name": "mirror", "width": 512, "height": 512, "depth": 16 }
//   material  "NAME" for content/materials/NAME.material.json (shared within the scene), or the
//             same object inline (its own material):
//             { "name": "Road", "shader": "Lit", "color": "#ffffffff", "texture": "asphalt",
//               "tiling": [1, 20], "offset": [0, 0], "smoothness": 0.2, "emission": "#000000ff",
//               "renderQueue": 2000, "keywords": ["A"], "textures": { "_ReflectionTex": "rt/m" } }
#include <map>
#include <memory>
#include <string>

#include "engine/data/codec.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine {

class RenderAssets {
 public:
  explicit RenderAssets(Scene& scene) : scene_(scene) {}
  std::shared_ptr<Mesh> PrimitiveMesh(const std::string& name);
  // Made on first use, 512 x 512 unless a size is given; a later size resizes it.
  std::shared_ptr<RenderTexture> GetRenderTexture(const std::string& name, int width = 0, int height = 0, int depth = 16);
  std::shared_ptr<RenderTexture> FindRenderTexture(const std::string& name) const;
  std::map<std::string, std::shared_ptr<Material>>& materials() { return materials_; }
  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
  std::map<std::string, std::shared_ptr<Mesh>> meshes_;
  std::map<std::string, std::shared_ptr<RenderTexture>> renderTextures_;
  std::map<std::string, std::shared_ptr<Material>> materials_;
};

// Reads a material description (the object form above); throws through ctx on bad data.
std::shared_ptr<Material> ReadMaterial(const Json& j, LoadContext& ctx);
Json WriteMaterial(const Material& m);

template <>
struct Codec<std::shared_ptr<Mesh>> {
  static constexpr bool kTextIsString = true;
  static std::string Kind() { return "mesh name (cube, plane, quad, sphere, cylinder)"; }
  static void Read(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& ctx);
  static Json Write(const std::shared_ptr<Mesh>& v);
  static void Copy(std::shared_ptr<Mesh>& d, const std::shared_ptr<Mesh>& s, const Remap&) { d = s; }
};

template <>
struct Codec<std::shared_ptr<Texture>> {
  static constexpr bool kTextIsString = true;
  static std::string Kind() { return "texture name"; }
  static void Read(std::shared_ptr<Texture>& v, const Json& j, LoadContext& ctx);
  static Json Write(const std::shared_ptr<Texture>& v);
  static void Copy(std::shared_ptr<Texture>& d, const std::shared_ptr<Texture>& s, const Remap&) { d = s; }
};

template <>
struct Codec<std::shared_ptr<RenderTexture>> {
  static std::string Kind() { return "render texture (\"NAME\" or {name, width, height})"; }
  static void Read(std::shared_ptr<RenderTexture>& v, const Json& j, LoadContext& ctx);
  static Json Write(const std::shared_ptr<RenderTexture>& v);
  static void Copy(std::shared_ptr<RenderTexture>& d, const std::shared_ptr<RenderTexture>& s, const Remap&) { d = s; }
};

template <>
struct Codec<std::shared_ptr<Material>> {
  static std::string Kind() { return "material (a name or an object of material fields)"; }
  static void Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& ctx);
  static Json Write(const std::shared_ptr<Material>& v);
  // Clones share their original's materials.
  static void Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, const Remap&) { d = s; }
};

}  // namespace engine
