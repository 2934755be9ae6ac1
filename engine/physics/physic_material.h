#pragma once
// Surface properties of a collider. Shared between colliders as std::shared_ptr; reading a
// collider's `material()` gives it a copy of its own named "NAME (Instance)".
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"

namespace engine {

class Runtime;

// How two touching surfaces mix a value. When the two differ, the later entry wins
// (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

inline constexpr std::array<std::pair<std::string_view, PhysicMaterialCombine>, 4> EnumEntries(PhysicMaterialCombine) {
  return {{{"Average", PhysicMaterialCombine::Average},
           {"Minimum", PhysicMaterialCombine::Minimum},
           {"Multiply", PhysicMaterialCombine::Multiply},
           {"Maximum", PhysicMaterialCombine::Maximum}}};
}

class PhysicMaterial {
 public:
  std::string name = "Default";
  float dynamicFriction = 0.6f;  // while sliding
  float staticFriction = 0.6f;   // below kStaticSpeed of sliding
  float bounciness = 0.0f;       // 0 keeps no bounce, 1 keeps it all
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // Sliding slower than this (m/s) counts as sticking.
  static constexpr float kStaticSpeed = 0.1f;

  // content/physics/NAME.json, kept per runtime so that every reader shares one material; null
  // when the content has no such file. A file that does not read as a material stops the game.
  static std::shared_ptr<PhysicMaterial> Load(Runtime& runtime, const std::string& name);
  // The same, but broken data throws DataError (naming the file and field) instead of stopping
  // the game; null still means there is no such file.
  static std::shared_ptr<PhysicMaterial> LoadOrThrow(Runtime& runtime, const std::string& name);
  static std::string AssetPath(const std::string& name) { return "physics/" + name + ".json"; }

  // The asset name this material was loaded under; empty for materials made in code or inline.
  const std::string& assetName() const { return assetName_; }

  // A copy under another name, not tied to an asset.
  PhysicMaterial Clone(std::string newName) const;

  static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
  static void Describe(TypeBuilder<PhysicMaterial>& t);

 private:
  std::string assetName_;
};

}  // namespace engine
