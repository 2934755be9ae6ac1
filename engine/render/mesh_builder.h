#pragma once
// Low-poly models from primitives: every face is flat-shaded (its own vertices and normal) and
// carries its part's colour, so a whole vehicle or building is one mesh drawn with a white Lit
// material (the lit shader multiplies the vertex colour in). Faces wind as the engine's meshes do.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/color.h"

namespace engine {

class Mesh;

class MeshBuilder {
 public:
  // `size` is the full extent along the box's local axes.
  void AddBox(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color);
  // The same box with each face a grid of cells no larger than `cell` (m) whose vertices the
  // face's cells share: a panel that code can bend (a dent) and that stays one surface.
  void AddGridBox(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color, float cell);
  // Axis along local Y; `length` is the full height.
  void AddCylinder(const glm::vec3& center, float radius, float length, const glm::quat& rot, Color color,
                   int segments = 12);
  void AddSphere(const glm::vec3& center, float radius, Color color, int segments = 10);
  // A box whose top is shorter than its bottom along local Z: the top runs from
  // -size.z/2 + backSlope*size.z to +size.z/2 - frontSlope*size.z, so the front (+Z) and back
  // faces lean in. frontSlope 1, backSlope 0 is a ramp rising towards the back; both 0 a box.
  void AddWedge(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color,
                float frontSlope = 1.0f, float backSlope = 0.0f);
  // A convex outline in the local Y-Z plane (points as (z, y), either order) extruded `width`
  // along local X.
  void AddPrism(const glm::vec3& center, const std::vector<glm::vec2>& outlineZY, float width, const glm::quat& rot,
                Color color);
  // Another mesh's triangles, moved by `transform`, flat-shaded in `color`.
  void AddMesh(const Mesh& m, const glm::mat4& transform, Color color);

  bool empty() const { return indices_.empty(); }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  void Clear();
  std::shared_ptr<Mesh> Build(std::string name) const;

 private:
  // A planar convex polygon; turned to face away from `inside`.
  void AddPolygon(std::vector<glm::vec3> points, const glm::vec3& inside, Color color);
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color color);

  std::vector<glm::vec3> vertices_, normals_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
