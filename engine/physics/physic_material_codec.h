#pragma once
// Physic materials in data: a name loads content/physics/NAME.json (shared by every collider
// that names it); an object gives the material inline; null leaves the collider on the default.
#include <memory>

#include "engine/data/codec.h"
#include "engine/physics/physic_material.h"

namespace engine {

template <>
struct Codec<std::shared_ptr<PhysicMaterial>> {
  static constexpr bool kTextIsString = true;
  static std::string Kind() { return "physic material (name or object)"; }
  static void Read(std::shared_ptr<PhysicMaterial>& v, const Json& j, LoadContext& ctx);
  static Json Write(const std::shared_ptr<PhysicMaterial>& v);
  static void Copy(std::shared_ptr<PhysicMaterial>& d, const std::shared_ptr<PhysicMaterial>& s, const Remap&) { d = s; }
};

}  // namespace engine
