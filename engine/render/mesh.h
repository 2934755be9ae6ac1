#pragma once
// Geometry that code can edit at run time. Front faces wind clockwise as seen from outside
// (left-handed data). Editing through the setters bumps `version`, and the renderer uploads the
// mesh again; headless a mesh is only this data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/color.h"
#include "engine/math/bounds.h"

namespace engine {

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}
  Mesh(const Mesh& other);  // a copy has no GPU state of its own yet
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  // All submeshes' indices, one after the other.
  const std::vector<uint32_t>& triangles() const { return indices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Attribute arrays other than vertices must be empty or as long as the vertex array.
  void SetVertices(std::vector<glm::vec3> v);
  void SetNormals(std::vector<glm::vec3> n);
  void SetTangents(std::vector<glm::vec4> t);
  void SetColors(std::vector<Color> c);
  void SetUV(std::vector<glm::vec2> uv);
  // One submesh; replaces all of them.
  void SetTriangles(std::vector<uint32_t> indices);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  std::vector<uint32_t> GetTriangles(int subMesh) const;
  void SetTriangles(std::vector<uint32_t> indices, int subMesh);
  struct SubMesh {
    uint32_t first = 0;  // into triangles()
    uint32_t count = 0;
  };
  const SubMesh& subMesh(int i) const { return subMeshes_[static_cast<std::size_t>(i)]; }

  // Drops every array and submesh.
  void Clear();
  // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  // Checks the arrays agree: indices in range, attribute arrays the vertex count or empty.
  bool Valid(std::string* why = nullptr) const;

  uint64_t version() const { return version_; }
  // Geometry that only the renderer's streaming code changes (particles) marks itself so.
  bool dynamic = false;

  struct GpuState {
    virtual ~GpuState() = default;
  };
  mutable std::unique_ptr<GpuState> gpu;

  // ---- built-in shapes (new meshes, shared by nobody) ----
  static std::shared_ptr<Mesh> Cube();                           // 1 m, centred
  static std::shared_ptr<Mesh> Plane(int divisions = 10);        // 10 m square in XZ, facing +Y
  static std::shared_ptr<Mesh> Quad();                           // 1 m square in XY, facing -Z
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);  // diameter 1
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);      // diameter 1, height 2
  // "cube", "plane", "quad", "sphere", "cylinder"; null for other names.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);

 private:
  void Touch() { ++version_; }

  std::string name_;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> tangents_;
  std::vector<Color> colors_;
  std::vector<glm::vec2> uv_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

}  // namespace engine
