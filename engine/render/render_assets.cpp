/*
 * Turns names and objects in scene data into meshes, textures, render textures and materials, and
 * writes them back. The Codec specialisations are the entry points: they find the scene through
 * the LoadContext and ask its RenderAssets cache, so that equal names in one scene yield one
 * shared object. Materials go furthest: a name leads to a JSON file, which ReadMaterial parses,
 * and its texture slots in turn lead to the texture library or to the scene's render textures. Bad
 * data ends in ctx.Fail, which throws, so code after a failed check can rely on what was checked.
 */
#include "engine/render/render_assets.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/render/texture_library.h"

namespace engine {
namespace {

// The object being loaded decides the scene; the active scene is only a fallback for loads without
// a holder. Null when the context has neither, so callers must check.
Scene* SceneOf(LoadContext& ctx) {
  if (ctx.holder) return &ctx.holder->scene();
  if (ctx.runtime) return ctx.runtime->scenes().active();
  return nullptr;
}
Runtime* RuntimeOf(LoadContext& ctx) {
  if (ctx.runtime) return ctx.runtime;
  if (ctx.holder) return &ctx.holder->runtime();
  return nullptr;
}
// Gives an empty path when there is no runtime or no content.
std::filesystem::path ContentRoot(LoadContext& ctx) {
  Runtime* rt = RuntimeOf(ctx);
  Content* content = rt ? ContentOf(*rt) : nullptr;
  return content ? content->root() : std::filesystem::path();
}

// A name starting with "rt/" means a render texture of the scene: "rt/m" asks for "m".
// GetRenderTexture makes it if needed, so a material may name a render texture before anything
// else has defined it.
void ReadTextureSlot(Material& m, const std::string& slot, const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a texture name, got " + Show(j));
  const std::string name = j.get<std::string>();
  if (name.rfind("rt/", 0) == 0) {
    Scene* scene = SceneOf(ctx);
    if (!scene) ctx.Fail("render texture \"" + name + "\" outside a scene");
    m.SetTexture(slot, scene->Extension<RenderAssets>().GetRenderTexture(name.substr(3)));
    return;
  }
  auto t = TextureLibrary::Get(name, ContentRoot(ctx));
  if (!t) ctx.Fail("no texture \"" + name + "\" (procedural, or textures/" + name + ".png)");
  m.SetTexture(slot, t);
}

// A missing key leaves out untouched, so whatever the caller put there is the default. While the
// value is read, ctx.field is extended, for example from "material" to "material.color", so that
// an error names the exact key; it is put back for the next one.
template <class T>
void ReadKey(const Json& j, const char* key, T& out, LoadContext& ctx) {
  if (!j.contains(key)) return;
  const std::string field = ctx.field;
  ctx.field = field + "." + key;
  Codec<T>::Read(out, j[key], ctx);
  ctx.field = field;
}

}  // namespace

// Unknown names return null and are not cached; the caller reports them.
std::shared_ptr<Mesh> RenderAssets::PrimitiveMesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  auto mesh = Mesh::Primitive(name);
  if (mesh) meshes_[name] = mesh;
  return mesh;
}

// A width or height of 0 means "not given" and leaves an existing texture's size alone. If
// "mirror" is first asked for by name it is made 512 x 512; a later request for 1024 x 256 resizes
// that same object, so earlier holders see the new size. The depth counts only when the texture is
// made.
std::shared_ptr<RenderTexture> RenderAssets::GetRenderTexture(const std::string& name, int width, int height, int depth) {
  auto& slot = renderTextures_[name];
  if (!slot) slot = std::make_shared<RenderTexture>(width > 0 ? width : 512, height > 0 ? height : 512, depth, name);
  else if (width > 0 && height > 0) slot->Resize(width, height);
  return slot;
}

// Unlike GetRenderTexture this never creates an entry.
std::shared_ptr<RenderTexture> RenderAssets::FindRenderTexture(const std::string& name) const {
  auto it = renderTextures_.find(name);
  return it == renderTextures_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> ReadMaterial(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a material object, got " + Show(j));
  // A key read further down must be listed here too, or materials that use it are rejected.
  static const char* const kKeys[] = {"name", "shader", "color", "texture", "tiling", "offset", "smoothness",
                                      "emission", "renderQueue", "keywords", "textures"};
  // Rejects unknown keys before anything is read, so a misspelled field is an error and not a
  // silent default.
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) ctx.Fail("unknown material field \"" + key + "\"");
  }
  auto m = std::make_shared<Material>();
  // The codec for named materials compares against this default to see that no name was given.
  std::string name = "Material";
  ReadKey(j, "name", name, ctx);
  m->SetName(name);
  ReadKey(j, "shader", m->shader, ctx);
  ReadKey(j, "color", m->color, ctx);
  ReadKey(j, "tiling", m->mainTextureScale, ctx);
  ReadKey(j, "offset", m->mainTextureOffset, ctx);
  ReadKey(j, "smoothness", m->smoothness, ctx);
  ReadKey(j, "emission", m->emission, ctx);
  // Stays -1 when the key is absent; a negative value leaves the material's own queue in place.
  int queue = -1;
  ReadKey(j, "renderQueue", queue, ctx);
  if (queue >= 0) m->SetRenderQueue(queue);
  std::vector<std::string> keywords;
  ReadKey(j, "keywords", keywords, ctx);
  for (const std::string& k : keywords) m->EnableKeyword(k);
  if (j.contains("texture")) ReadTextureSlot(*m, "_MainTex", j["texture"], ctx);
  // Read after "texture", so a "_MainTex" entry in here is applied last.
  if (j.contains("textures")) {
    if (!j["textures"].is_object()) ctx.Fail("\"textures\" expects { \"_Slot\": \"name\" }");
    for (const auto& [slot, value] : j["textures"].items()) ReadTextureSlot(*m, slot, value, ctx);
  }
  return m;
}

Json WriteMaterial(const Material& m) {
  Json out = Json::object();
  out["name"] = m.name();
  out["shader"] = Codec<ShaderKind>::Write(m.shader);
  out["color"] = m.color.ToHex();
  out["tiling"] = Codec<glm::vec2>::Write(m.mainTextureScale);
  out["offset"] = Codec<glm::vec2>::Write(m.mainTextureOffset);
  out["smoothness"] = m.smoothness;
  if (!m.mainTexture().empty()) {
    const TextureSlot& s = m.mainTexture();
    // The "rt/" prefix is what ReadTextureSlot looks for when the material is read again.
    out["texture"] = s.texture ? s.texture->name() : "rt/" + s.renderTexture->name();
  }
  if (!m.keywords().empty()) out["keywords"] = std::vector<std::string>(m.keywords().begin(), m.keywords().end());
  return out;
}

// ---- codecs ------------------------------------------------------------------------------------

void Codec<std::shared_ptr<Mesh>>::Read(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected " + Kind() + ", got " + Show(j));
  const std::string name = j.get<std::string>();
  Scene* scene = SceneOf(ctx);
  // Without a scene there is no cache to share from, so the mesh comes straight from
  // Mesh::Primitive.
  v = scene ? scene->Extension<RenderAssets>().PrimitiveMesh(name) : Mesh::Primitive(name);
  if (!v) ctx.Fail("unknown mesh " + Show(j) + ": expected " + Kind());
}

Json Codec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v) {
  if (!v) return nullptr;
  std::string name = v->name();
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void Codec<std::shared_ptr<Texture>>::Read(std::shared_ptr<Texture>& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected " + Kind() + ", got " + Show(j));
  v = TextureLibrary::Get(j.get<std::string>(), ContentRoot(ctx));
  if (!v) ctx.Fail("no texture " + Show(j));
}

Json Codec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& v) {
  return v ? Json(v->name()) : Json(nullptr);
}

void Codec<std::shared_ptr<RenderTexture>>::Read(std::shared_ptr<RenderTexture>& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  Scene* scene = SceneOf(ctx);
  if (!scene) ctx.Fail("render textures belong to a scene");
  RenderAssets& assets = scene->Extension<RenderAssets>();
  if (j.is_string()) {
    // By name alone no size is passed, so a texture sized elsewhere keeps its size.
    v = assets.GetRenderTexture(j.get<std::string>());
    return;
  }
  if (!j.is_object() || !j.contains("name")) ctx.Fail("expected " + Kind() + ", got " + Show(j));
  std::string name;
  int width = 512, height = 512, depth = 16;
  ReadKey(j, "name", name, ctx);
  ReadKey(j, "width", width, ctx);
  ReadKey(j, "height", height, ctx);
  ReadKey(j, "depth", depth, ctx);
  // Checked here because GetRenderTexture would take 0 as "not given" and quietly use another
  // size.
  if (width <= 0 || height <= 0) ctx.Fail("a render texture needs a positive size");
  v = assets.GetRenderTexture(name, width, height, depth);
}

Json Codec<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v) {
  if (!v) return nullptr;
  return Json{{"name", v->name()}, {"width", v->width()}, {"height", v->height()}};
}

// Null clears, an object makes a new unshared material, and a string goes through the scene's
// cache, then the built-in "Default", then the material file.
void Codec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_object()) {
    v = ReadMaterial(j, ctx);
    return;
  }
  if (!j.is_string()) ctx.Fail("expected " + Kind() + ", got " + Show(j));
  const std::string name = j.get<std::string>();
  Scene* scene = SceneOf(ctx);
  // Indexing with [] leaves an empty entry on a miss. It tests as false, so a name that failed to
  // load is tried again next time.
  if (scene)
    if (auto& cached = scene->Extension<RenderAssets>().materials()[name]) {
      v = cached;
      return;
    }
  if (name == "Default") {
    v = std::make_shared<Material>("Default");
  } else {
    Runtime* rt = RuntimeOf(ctx);
    Content* content = rt ? ContentOf(*rt) : nullptr;
    const std::string path = "materials/" + name + ".material.json";
    if (!content || !content->Exists(path)) ctx.Fail("no material \"" + name + "\" (" + path + ")");
    // The file gets its own context so that errors inside it name that file and its fields. The
    // holder is passed on so that "rt/" slots resolve in the same scene.
    LoadContext inner;
    inner.file = (content->root() / path).string();
    inner.runtime = rt;
    inner.holder = ctx.holder;
    inner.field = "";
    try {
      v = ReadMaterial(content->Document(path), inner);
    } catch (const DataError& e) {
      // Reports the inner error again at the place in the outer document that named the material.
      ctx.Fail(std::string("material \"") + name + "\": " + e.what());
    }
    if (v->name() == "Material") v->SetName(name);
  }
  // A set assetName makes Write emit just the name; inline materials have none and are written out
  // in full.
  v->assetName = name;
  if (scene) scene->Extension<RenderAssets>().materials()[name] = v;
}

Json Codec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
  if (!v) return nullptr;
  if (!v->assetName.empty()) return v->assetName;
  return WriteMaterial(*v);
}

}  // namespace engine
