/*
 * Loads, shares, mixes and serializes surface materials. A named material is read from content
 * once and kept in the physics subsystem's map, so later requests share the object; without that
 * subsystem each request builds a new one. The codec takes a name, an inline object or null, and
 * the stored asset name decides which form is written back.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/type_builder.h"
#include "engine/physics/physic_material_codec.h"
#include "engine/physics/physics_subsystem.h"

namespace engine {

PhysicMaterial PhysicMaterial::Clone(std::string newName) const {
  PhysicMaterial copy = *this;
  copy.name = std::move(newName);
  // With the asset name kept, Write would save the copy as a mere reference to the asset and lose
  // its own values.
  copy.assetName_.clear();
  return copy;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
  // Relies on the order of the enum: the larger entry decides. For 0.2 and 0.8, Average against
  // Multiply gives 0.16, and Average against Maximum gives 0.8.
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  // Reached only by a value outside the enum, which then mixes as Average.
  return 0.5f * (a + b);
}

void PhysicMaterial::Describe(TypeBuilder<PhysicMaterial>& t) {
  t.Name("PhysicMaterial");
  t.Field("name", &PhysicMaterial::name);
  t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction).Range(0, 100);
  t.Field("staticFriction", &PhysicMaterial::staticFriction).Range(0, 100);
  t.Field("bounciness", &PhysicMaterial::bounciness).Range(0, 1);
  t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
  t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(Runtime& runtime, const std::string& name) {
  try {
    return LoadOrThrow(runtime, name);
  } catch (const DataError& e) {
    // Broken data stops the game, wherever the material was asked for.
    runtime.Fail(e.what());
    // Null is returned for broken data as well as for a missing file, but only broken data also
    // calls Fail.
    return nullptr;
  }
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::LoadOrThrow(Runtime& runtime, const std::string& name) {
  PhysicsSubsystem* physics = runtime.GetSubsystem<PhysicsSubsystem>();
  // The map is asked before the content, so a material already held is returned without looking at
  // the file.
  if (physics)
    if (auto it = physics->materials().find(name); it != physics->materials().end()) return it->second;
  Content* content = ContentOf(runtime);
  // An empty name is refused before it could turn into the path "physics/.json".
  if (!content || name.empty() || !content->Exists(AssetPath(name))) return nullptr;
  auto material = std::make_shared<PhysicMaterial>();
  material->name = name;
  LoadContext ctx;
  ctx.file = (content->root() / AssetPath(name)).string();
  ctx.runtime = &runtime;
  const Json& doc = content->Document(AssetPath(name));
  if (!doc.is_object()) ctx.Fail("expected an object of PhysicMaterial fields");
  ReadFields(SchemaOf<PhysicMaterial>(), material.get(), doc, ctx);
  material->assetName_ = name;
  // Stored only once fully read, so data that throws leaves no half-filled material for later
  // callers.
  if (physics) physics->materials()[name] = material;
  return material;
}

void Codec<std::shared_ptr<PhysicMaterial>>::Read(std::shared_ptr<PhysicMaterial>& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    try {
      // Load would stop the runtime here and return null, which the check below would take for a
      // missing material. A context without a runtime cannot resolve names and ends in that same
      // failure.
      v = ctx.runtime ? PhysicMaterial::LoadOrThrow(*ctx.runtime, name) : nullptr;
    } catch (const DataError& e) {
      ctx.Fail(e.what());  // names the file that asked for it too
    }
    if (!v) ctx.Fail("no physic material \"" + name + "\" (content/" + PhysicMaterial::AssetPath(name) + ")");
    return;
  }
  if (!j.is_object()) ctx.Fail("expected a physic material name or object, got " + Show(j));
  auto material = std::make_shared<PhysicMaterial>();
  ReadFields(SchemaOf<PhysicMaterial>(), material.get(), j, ctx);
  // The target is replaced only after the read has finished, so a read that throws leaves the old
  // material in place.
  v = std::move(material);
}

Json Codec<std::shared_ptr<PhysicMaterial>>::Write(const std::shared_ptr<PhysicMaterial>& v) {
  if (!v) return nullptr;
  // Only the name is written for a loaded material, so values changed on it in memory are not
  // saved.
  if (!v->assetName().empty()) return v->assetName();
  Json out = Json::object();
  for (const FieldInfo& f : SchemaOf<PhysicMaterial>().fields) out[f.name] = f.write(v.get());
  return out;
}

}  // namespace engine
