/*
 * Turns a triangle mesh into a Bullet shape: a convex hull of the vertices, or a triangle BVH for
 * concave geometry. Edits are tracked by a revision counter that goes into the shape key, and the
 * build fails on an empty or badly indexed mesh.
 */
#include "engine/physics/mesh_collider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_fields.h"
#include "engine/physics/physics_internal.h"

namespace engine {

// Both lists are in place before the mesh is marked, so ShapeChanged runs with vertices and
// triangles that belong together.
void MeshCollider::SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles) {
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  MarkMeshChanged();
}

Collider::ShapeKey MeshCollider::Key() const {
  // The counts alone would miss a vertex that moved; the revision changes the key in that case.
  return {{static_cast<float>(vertices.size()), static_cast<float>(triangles.size()), convex ? 1.0f : 0.0f, 0, 0, 0}, revision_};
}

bool MeshCollider::BuildShape(detail::BuiltShape& out, const glm::vec3& scale) const {
  if (vertices.empty()) return false;
  glm::vec3 lo(1e30f), hi(-1e30f);
  out.vertices.reserve(vertices.size());
  for (const glm::vec3& v : vertices) {
    // The scale is baked into the points, so the bounds, volume and shape are all in scaled units.
    const glm::vec3 p = v * scale;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    out.vertices.push_back(detail::ToBt(p));
  }
  // A flat mesh has no thickness on one axis; the floor of 0.001 keeps volume and margin above
  // zero. A 2 x 0 x 3 plane gets 2 * 0.001 * 3 = 0.006.
  const glm::vec3 extent = glm::max(hi - lo, glm::vec3(1e-3f));
  out.centroid = 0.5f * (lo + hi);
  // Volume and centroid are those of the bounding box, not of the mesh itself.
  out.volume = extent.x * extent.y * extent.z;
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update for each point; recalcLocalAabb does it once
    // afterwards.
    for (const btVector3& p : out.vertices) hull->addPoint(p, false);
    hull->recalcLocalAabb();
    // A tenth of the thinnest side, at most 0.04: 0.2 thick gives 0.02, 1.0 thick gives 0.04.
    hull->setMargin(std::min(0.04f, 0.1f * std::min({extent.x, extent.y, extent.z})));
    out.shape = std::move(hull);
    return true;
  }
  const int count = static_cast<int>(vertices.size());
  // Bullet follows the indices without a range check, so one outside the vertices would read past
  // the buffer.
  const bool valid = !triangles.empty() && triangles.size() % 3 == 0 &&
                     std::all_of(triangles.begin(), triangles.end(), [count](int i) { return i >= 0 && i < count; });
  if (!valid) {
    Log::Warning("MeshCollider on " + gameObject().Path() + ": triangles must be index triples into the vertices");
    return false;
  }
  // The vertex array below keeps pointers, not copies, so indices and vertices live in `out` and
  // must neither be resized nor freed before the shape.
  out.indices = triangles;
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(out.indices.size() / 3), out.indices.data(),
                                                          3 * static_cast<int>(sizeof(int)), count,
                                                          reinterpret_cast<btScalar*>(out.vertices.data()),
                                                          static_cast<int>(sizeof(btVector3)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
  out.concave = true;
  return true;
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  t.Name("MeshCollider");
  DescribeCollider(t);
  t.Field("vertices", &MeshCollider::vertices, &MeshCollider::MarkMeshChanged);
  t.Field("triangles", &MeshCollider::triangles, &MeshCollider::MarkMeshChanged);
  t.Field("convex", &MeshCollider::convex, &Collider::ShapeChanged);
}

}  // namespace engine
