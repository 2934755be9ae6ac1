#pragma once
// A vehicle's (or any prop's) look as data: a list of coloured primitives that Awake merges
// into one flat-shaded mesh on the object's MeshFilter/MeshRenderer. Parts with material 1 go
// into a second submesh drawn with `glassMaterial` (windows, mirrors, chrome).
//   { "type": "BodyModel", "parts": [
//       { "shape": "Box", "position": [0, 2, 1], "size": [2.5, 2, 2], "color": "#c03028ff" },
//       { "shape": "Wedge", "position": [0, 3.4, 2], "size": [2.4, 0.8, 1.2], "frontSlope": 0.6 },
//       { "shape": "Cylinder", "rotation": [0, 0, 90], "size": [1.04, 0.3, 1.04] } ] }
#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace game {

enum class BodyPartShape { Box, Wedge, Cylinder, Sphere };
inline constexpr std::array<std::pair<std::string_view, BodyPartShape>, 4> EnumEntries(BodyPartShape) {
  return {{{"Box", BodyPartShape::Box},
           {"Wedge", BodyPartShape::Wedge},
           {"Cylinder", BodyPartShape::Cylinder},
           {"Sphere", BodyPartShape::Sphere}}};
}

struct BodyPart {
  BodyPartShape shape = BodyPartShape::Box;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Box and wedge: full extents. Cylinder: x diameter, y length (its axis is local y).
  // Sphere: x diameter.
  glm::vec3 size{1.0f};
  engine::Color color = engine::Color::White();
  float frontSlope = 1.0f;  // wedge only, see MeshBuilder::AddWedge
  float backSlope = 0.0f;
  int segments = 12;        // cylinder and sphere
  int material = 0;         // 0 body, 1 glass
  float cell = 0.0f;        // box only: > 0 makes its faces grids of cells this size (m), to dent
  static void Describe(engine::TypeBuilder<BodyPart>& t);
};

class BodyModel : public engine::Component {
 public:
  std::vector<BodyPart> parts;
  std::shared_ptr<engine::Material> material;       // null: a white Lit one
  std::shared_ptr<engine::Material> glassMaterial;  // null: a glossy white Transparent one
  bool castShadows = true;

  // The parts as one mesh: submesh 0 the body, submesh 1 the glass (present only when some
  // part asks for it).
  static std::shared_ptr<engine::Mesh> BuildMesh(const std::vector<BodyPart>& parts, const std::string& name);
  // Builds the mesh again from `parts` (after code changed them).
  void Rebuild();

  void Awake() override;
  static void Describe(engine::TypeBuilder<BodyModel>& t);
};

}  // namespace game
