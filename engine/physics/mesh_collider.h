#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine {

// A triangle mesh (vertices in the object's local frame, three indices per triangle). Concave
// meshes collide only as static or kinematic geometry; `convex` wraps the vertices in their hull,
// which dynamic bodies may carry.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  bool convex = false;

  // Replaces the mesh; direct edits of the two lists take effect after MarkMeshChanged().
  void SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles);
  void MarkMeshChanged() {
    ++revision_;
    ShapeChanged();
  }

  ShapeKey Key() const override;
  bool BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const override;
  static void Describe(TypeBuilder<MeshCollider>& t);

 private:
  uint64_t revision_ = 1;
};

}  // namespace engine
