/*
 * Keeps a mesh's vertex arrays and a single index list cut into consecutive sub-mesh ranges, and
 * generates the built-in shapes. The setters replace data and then call Touch(), but do not
 * compare the arrays with each other, so lengths may disagree while a mesh is being filled;
 * Valid() checks the result. Shapes are collected in a Builder, whose Finish() passes them through
 * the same setters. Front faces are clockwise, which both the normals and the shape code depend
 * on.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <numbers>

namespace engine {

// Members missing from this list start from their defaults in the copy, so a new data member has
// to be added here by hand.
Mesh::Mesh(const Mesh& o)
    : dynamic(o.dynamic), name_(o.name_), vertices_(o.vertices_), normals_(o.normals_), tangents_(o.tangents_),
      colors_(o.colors_), uv_(o.uv_), indices_(o.indices_), subMeshes_(o.subMeshes_), bounds_(o.bounds_) {}

void Mesh::SetVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  // Bounds follow the positions here; normals, colours and the other arrays keep their old length
  // until they are set too.
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetTangents(std::vector<glm::vec4> t) {
  tangents_ = std::move(t);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetUV(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
  indices_ = std::move(indices);
  // Replaces whatever sub-meshes there were by one that covers the whole list.
  subMeshes_.assign(1, SubMesh{0, static_cast<uint32_t>(indices_.size())});
  Touch();
}

// At least one sub-mesh remains. Shrinking drops ranges from the end together with their indices:
// counts 6, 3, 3 cut to two sub-meshes leave 9 indices. Growing appends empty ranges.
void Mesh::SetSubMeshCount(int count) {
  count = std::max(count, 1);
  if (static_cast<int>(subMeshes_.size()) > count) {
    subMeshes_.resize(static_cast<std::size_t>(count));
    // The end of the last range is the end of the list only because ranges lie back to back in
    // order.
    indices_.resize(subMeshes_.back().first + subMeshes_.back().count);
  }
  while (static_cast<int>(subMeshes_.size()) < count)
    subMeshes_.push_back(SubMesh{static_cast<uint32_t>(indices_.size()), 0});
  Touch();
}

std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
  // An unknown sub-mesh gives an empty list; otherwise the caller gets a copy.
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  const SubMesh& s = subMeshes_[static_cast<std::size_t>(subMesh)];
  return {indices_.begin() + s.first, indices_.begin() + s.first + s.count};
}

// Splices new indices into one range and shifts the later ones. With counts 6, 3, 3, giving
// sub-mesh 0 nine indices makes delta 3, and the starts 0, 6, 9 become 0, 9, 12. A sub-mesh past
// the end is created first, with empty ones in between.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) return;
  if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
  SubMesh& s = subMeshes_[static_cast<std::size_t>(subMesh)];
  const auto begin = indices_.begin() + s.first;
  indices_.erase(begin, begin + s.count);
  // The position is worked out afresh because erase invalidated `begin`.
  indices_.insert(indices_.begin() + s.first, indices.begin(), indices.end());
  // Signed, since the new list may be shorter than the old.
  const auto delta = static_cast<int64_t>(indices.size()) - static_cast<int64_t>(s.count);
  s.count = static_cast<uint32_t>(indices.size());
  for (std::size_t i = static_cast<std::size_t>(subMesh) + 1; i < subMeshes_.size(); ++i)
    subMeshes_[i].first = static_cast<uint32_t>(static_cast<int64_t>(subMeshes_[i].first) + delta);
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv_.clear();
  indices_.clear();
  // No range is left, not even an empty one; setting triangles creates them again.
  subMeshes_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  // Starts at zero because each triangle adds its face normal to its three corners; vertices
  // shared between triangles come out smooth.
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
  // Leaves out an incomplete triangle at the end, and i + 2 cannot wrap on an empty list as size()
  // - 2 would.
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
    const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is not normalized, so large triangles weigh more: legs of 2 and 2 at a
    // right angle add a vector of length 4, legs of 1 and 1 one of length 1.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (glm::vec3& v : n) {
    const float len = glm::length(v);
    // Vertices without triangles, or whose faces cancel out, get straight up instead of a division
    // by zero.
    v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
  }
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  glm::vec3 lo = vertices_[0], hi = vertices_[0];
  for (const glm::vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

// Stops at the first problem and, if asked, says which. Optional arrays may be empty but otherwise
// need one entry per vertex.
bool Mesh::Valid(std::string* why) const {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  const std::size_t n = vertices_.size();
  if (!normals_.empty() && normals_.size() != n) return fail("normals and vertices differ in count");
  if (!tangents_.empty() && tangents_.size() != n) return fail("tangents and vertices differ in count");
  if (!colors_.empty() && colors_.size() != n) return fail("colours and vertices differ in count");
  if (!uv_.empty() && uv_.size() != n) return fail("uv and vertices differ in count");
  if (indices_.size() % 3 != 0) return fail("the triangle list is not a multiple of 3");
  for (uint32_t i : indices_)
    if (i >= n) return fail("a triangle names a vertex that does not exist");
  return true;
}

// ---- built-in shapes ---------------------------------------------------------------------------

namespace {

// Gathers one shape. Add() grows the vertex arrays together, so the index it returns fits them
// all; Finish() moves the arrays out, so a Builder makes one mesh.
struct Builder {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec4> t;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& st, const glm::vec4& tangent) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(st);
    t.push_back(tangent);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // A quad seen from its front: corners bottom-left, top-left, top-right, bottom-right (clockwise).
  void Quad(uint32_t bl, uint32_t tl, uint32_t tr, uint32_t br) {
    // Two triangles sharing the bl-tr diagonal: corners 0, 1, 2, 3 become 0, 1, 2 and 0, 2, 3.
    idx.insert(idx.end(), {bl, tl, tr, bl, tr, br});
  }
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetTangents(std::move(t));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
  }
};

// A face of the cube with outward normal `n`; `r` is its right and `u` its up seen from outside.
void CubeFace(Builder& b, const glm::vec3& n, const glm::vec3& r, const glm::vec3& u) {
  // Centre of the face, half a unit from the origin. The tangent follows r, the direction in which
  // u grows.
  const glm::vec3 c = n * 0.5f;
  const glm::vec4 tan(r, 1.0f);
  const uint32_t bl = b.Add(c - r * 0.5f - u * 0.5f, n, {0, 0}, tan);
  const uint32_t tl = b.Add(c - r * 0.5f + u * 0.5f, n, {0, 1}, tan);
  const uint32_t tr = b.Add(c + r * 0.5f + u * 0.5f, n, {1, 1}, tan);
  const uint32_t br = b.Add(c + r * 0.5f - u * 0.5f, n, {1, 0}, tan);
  b.Quad(bl, tl, tr, br);
}

}  // namespace

// A unit cube around the origin. Faces share no vertices, so that each keeps its flat normal and
// full texture: 24 vertices, 36 indices.
std::shared_ptr<Mesh> Mesh::Cube() {
  Builder b;
  // Seen from outside in a left-handed frame, right = up x outward.
  const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  CubeFace(b, -Z, X, Y);   // front (towards -Z)
  CubeFace(b, Z, -X, Y);   // back
  CubeFace(b, X, Z, Y);    // right
  CubeFace(b, -X, -Z, Y);  // left
  CubeFace(b, Y, X, Z);    // top
  CubeFace(b, -Y, X, -Z);  // bottom
  return b.Finish("Cube");
}

// A 10 x 10 square at y = 0, facing up. Two divisions give 3 x 3 vertices at -5, 0 and 5, and 4
// quads.
std::shared_ptr<Mesh> Mesh::Plane(int divisions) {
  divisions = std::max(divisions, 1);
  Builder b;
  const int n = divisions + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(divisions);
      const float w = static_cast<float>(z) / static_cast<float>(divisions);
      b.Add({(u - 0.5f) * 10.0f, 0.0f, (w - 0.5f) * 10.0f}, {0, 1, 0}, {u, w}, {1, 0, 0, 1});
    }
  for (int z = 0; z < divisions; ++z)
    for (int x = 0; x < divisions; ++x) {
      // Vertices were added row by row along z, n to a row.
      const auto at = [&](int xi, int zi) { return static_cast<uint32_t>(zi * n + xi); };
      // From above, +Z is "up" on the page and +X right.
      b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
    }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad() {
  Builder b;
  // Faces -Z, so it is seen from the front by a viewer looking along +Z.
  const glm::vec3 n(0, 0, -1);
  const glm::vec4 tan(1, 0, 0, 1);
  const uint32_t bl = b.Add({-0.5f, -0.5f, 0}, n, {0, 0}, tan);
  const uint32_t tl = b.Add({-0.5f, 0.5f, 0}, n, {0, 1}, tan);
  const uint32_t tr = b.Add({0.5f, 0.5f, 0}, n, {1, 1}, tan);
  const uint32_t br = b.Add({0.5f, -0.5f, 0}, n, {1, 0}, tan);
  b.Quad(bl, tl, tr, br);
  return b.Finish("Quad");
}

// A sphere of radius 0.5 made of rings from the bottom pole to the top. Three segments and two
// rings, the smallest allowed, give 3 rows of 4 vertices.
std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * pi;  // 0 at the bottom
    // The last column repeats the first one's position with u = 1 instead of 0; sharing it would
    // squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float theta = u * 2.0f * pi;
      // theta turns from +Z towards +X (clockwise seen from above in this frame).
      const glm::vec3 n(std::sin(theta) * std::sin(phi), -std::cos(phi), std::cos(theta) * std::sin(phi));
      // On a unit sphere the position is also the normal. The tangent is the direction of growing
      // theta, and stays defined at the poles.
      b.Add(n * 0.5f, n, {u, v}, {std::cos(theta), 0, -std::sin(theta), 1});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto at = [&](int si, int ri) { return static_cast<uint32_t>(ri * row + si); };
      // From outside, u grows to the left (theta turns towards +X from +Z); so the
      // larger s is on the left.
      b.Quad(at(s + 1, r), at(s + 1, r + 1), at(s, r + 1), at(s, r));
    }
  return b.Finish("Sphere");
}

// Radius 0.5, y from -1 to 1. Side and caps have separate vertices because their normals differ at
// the rim.
std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  Builder b;
  const float pi = std::numbers::pi_v<float>;
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float theta = u * 2.0f * pi;
    const glm::vec3 n(std::sin(theta), 0, std::cos(theta));
    const glm::vec4 tan(std::cos(theta), 0, -std::sin(theta), 1);
    b.Add(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0}, tan);
    b.Add(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1}, tan);
  }
  for (int s = 0; s < segments; ++s) {
    // The side was added in bottom, top pairs, so column 2 has its bottom at index 4 and its top
    // at 5.
    const auto lo = [&](int si) { return static_cast<uint32_t>(si * 2); };
    const auto hi = [&](int si) { return static_cast<uint32_t>(si * 2 + 1); };
    b.Quad(lo(s + 1), hi(s + 1), hi(s), lo(s));
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? 1.0f : -1.0f;
    const glm::vec3 n(0, y, 0);
    const uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f}, {1, 0, 0, 1});
    // Taken after the centre is added, so it is the index of the first rim vertex.
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      const float theta = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * pi;
      const glm::vec3 p(std::sin(theta) * 0.5f, y, std::cos(theta) * 0.5f);
      b.Add(p, n, {p.x + 0.5f, p.z + 0.5f}, {1, 0, 0, 1});
    }
    for (int s = 0; s < segments; ++s) {
      // The rim has segments + 1 vertices, so a + 1 exists for the last triangle without wrapping
      // round.
      const uint32_t a = first + static_cast<uint32_t>(s), c = a + 1;
      // theta turns clockwise seen from above: the top cap keeps that order, the bottom reverses it.
      if (cap == 0) b.idx.insert(b.idx.end(), {centre, a, c});
      else b.idx.insert(b.idx.end(), {centre, c, a});
    }
  }
  return b.Finish("Cylinder");
}

// Names are matched exactly, in lower case; others give null. Each call builds a new mesh.
std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  if (name == "cube") return Cube();
  if (name == "plane") return Plane();
  if (name == "quad") return Quad();
  if (name == "sphere") return Sphere();
  if (name == "cylinder") return Cylinder();
  return nullptr;
}

}  // namespace engine
