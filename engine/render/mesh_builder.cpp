/*
 * Turns primitives and existing meshes into flat-shaded triangles, gathered in four arrays and
 * copied into a new Mesh by Build. Boxes, wedges, prisms, cylinders and spheres all end in
 * AddPolygon, which picks the winding from a point inside the solid; AddMesh goes through
 * AddTriangle, while AddGridBox writes its shared-vertex grids directly. Positions, normals and
 * colours grow in step, one entry each per vertex, and indices count from the start of the whole
 * vertex array. Parts can therefore be added in any order, and Build leaves them in place, so more
 * can follow.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/mesh.h"

namespace engine {

namespace {

// Compared with squared lengths: corners within 1e-5 of each other count as one, and a cross
// product no longer than 1e-5 counts as no area.
constexpr float kDegenerate = 1e-10f;

// Newell's normal: robust for any planar polygon, unnormalised.
glm::vec3 PolygonNormal(const std::vector<glm::vec3>& p) {
  // Sums one term per edge, the last corner pairing with the first, so no single corner decides
  // the result. The length is twice the area: the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0)
  // gives (0,0,2), the same direction as cross(b - a, c - a).
  glm::vec3 n(0.0f);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec3& a = p[i];
    const glm::vec3& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

}  // namespace

// The four arrays must be emptied together, since the indices are absolute positions in the vertex
// array.
void MeshBuilder::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  indices_.clear();
}

void MeshBuilder::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Color color) {
  // The engine's front faces: cross(b - a, c - a) points out of the surface.
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float len2 = glm::dot(n, n);
  // Written as a negated "greater than" so that a NaN length is rejected too, before the division
  // below.
  if (!(len2 > kDegenerate)) return;
  const glm::vec3 unit = n / std::sqrt(len2);
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (const glm::vec3* p : {&a, &b, &c}) {
    vertices_.push_back(*p);
    normals_.push_back(unit);
    colors_.push_back(color);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Takes its points by value in either winding order. Corners are first merged, then the normal is
// compared with the direction from `inside` to the centroid, and the list is reversed if it faces
// inwards. The outline must be convex, because it is cut into a fan from its first corner.
void MeshBuilder::AddPolygon(std::vector<glm::vec3> points, const glm::vec3& inside, Color color) {
  // Collapsed corners (a wedge's pointed top) would leave slivers.
  std::vector<glm::vec3> p;
  // Each point is compared with the last one kept, so only neighbours merge; the loop after it
  // does the same across the seam between last and first.
  for (const glm::vec3& q : points)
    if (p.empty() || glm::dot(q - p.back(), q - p.back()) > kDegenerate) p.push_back(q);
  while (p.size() > 1 && glm::dot(p.front() - p.back(), p.front() - p.back()) <= kDegenerate) p.pop_back();
  if (p.size() < 3) return;
  glm::vec3 centroid(0.0f);
  for (const glm::vec3& q : p) centroid += q;
  centroid /= static_cast<float>(p.size());
  glm::vec3 n = PolygonNormal(p);
  // Three or more distinct corners can still lie on one line; they have no normal to normalise.
  if (!(glm::dot(n, n) > kDegenerate)) return;
  // Newell's normal has the sense of cross(b - a, c - a) over the fan, the engine's front.
  if (glm::dot(n, centroid - inside) < 0.0f) {
    std::reverse(p.begin(), p.end());
    n = -n;
  }
  const auto base = static_cast<uint32_t>(vertices_.size());
  const glm::vec3 unit = glm::normalize(n);
  for (const glm::vec3& q : p) {
    vertices_.push_back(q);
    normals_.push_back(unit);
    colors_.push_back(color);
  }
  // Four corners give the triangles (0, 1, 2) and (0, 2, 3), offset by `base`; n corners give n -
  // 2.
  for (uint32_t i = 1; i + 1 < p.size(); ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void MeshBuilder::AddBox(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color) {
  AddWedge(center, size, rot, color, 0.0f, 0.0f);
}

void MeshBuilder::AddGridBox(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color,
                             float cell) {
  // Zero, negative and NaN cell sizes fall back to the plain box, which keeps the division by
  // `cell` below meaningful.
  if (!(cell > 0.0f)) {
    AddBox(center, size, rot, color);
    return;
  }
  const glm::vec3 half = size * 0.5f;
  // Rounds up so that cells fit the face exactly: an extent of 2.5 with cell 1 gives 3 cells of
  // about 0.83. A flat extent still gets one cell, and beyond 256 the cells grow larger than
  // `cell` instead of multiplying.
  const auto cells = [&](float extent) { return std::clamp(static_cast<int>(std::ceil(extent / cell)), 1, 256); };
  for (int axis = 0; axis < 3; ++axis)
    for (const float sign : {1.0f, -1.0f}) {
      // cross(u, v) is the outward normal, so (p, p + u, p + u + v) winds as a front face.
      int a = (axis + 1) % 3, b = (axis + 2) % 3;
      // For axis X the pair is (Y, Z), and Y cross Z is +X; swapping to (Z, Y) gives -X. This
      // keeps the index pattern below the same for both signs.
      if (sign < 0.0f) std::swap(a, b);
      glm::vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = sign;
      u[a] = 1.0f;
      v[b] = 1.0f;
      const int nu = cells(size[a]), nv = cells(size[b]);
      const auto base = static_cast<uint32_t>(vertices_.size());
      const glm::vec3 normal = rot * n;
      // Each face owns (nu + 1) * (nv + 1) vertices. Cells share them within the face, but
      // neighbouring faces repeat the box's edge vertices because their normals differ, so code
      // that bends an edge has to move both copies.
      for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
          glm::vec3 p = n * half;
          p[a] = -half[a] + size[a] * static_cast<float>(i) / static_cast<float>(nu);
          p[b] = -half[b] + size[b] * static_cast<float>(j) / static_cast<float>(nv);
          vertices_.push_back(center + rot * p);
          normals_.push_back(normal);
          colors_.push_back(color);
        }
      // Rows run along `a`, with nu + 1 vertices each: for nu = 3, at(1, 2) is base + 9. The loop
      // order above must match.
      const auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (nu + 1) + i); };
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
          indices_.insert(indices_.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
}

void MeshBuilder::AddWedge(const glm::vec3& center, const glm::vec3& size, const glm::quat& rot, Color color,
                           float frontSlope, float backSlope) {
  const float hz = size.z * 0.5f, hy = size.y * 0.5f;
  frontSlope = std::clamp(frontSlope, 0.0f, 1.0f);
  // The front slope takes precedence and the back gets what is left, so the top edges can meet but
  // not cross: slopes 0.7 and 0.5 become 0.7 and 0.3. When they meet, AddPolygon merges the
  // coinciding corners and drops the empty top face.
  backSlope = std::clamp(backSlope, 0.0f, 1.0f - frontSlope);
  // With size.z = 4, frontSlope 0.25 and backSlope 0.5, the bottom spans -2 to 2 and the top 0 to
  // 1.
  const float topFront = hz - frontSlope * size.z;
  const float topBack = -hz + backSlope * size.z;
  AddPrism(center, {{-hz, -hy}, {hz, -hy}, {topFront, hy}, {topBack, hy}}, size.x, rot, color);
}

void MeshBuilder::AddPrism(const glm::vec3& center, const std::vector<glm::vec2>& outlineZY, float width,
                           const glm::quat& rot, Color color) {
  if (outlineZY.size() < 3) return;
  const float hx = width * 0.5f;
  // Outline points hold (z, y), so the components are swapped back here when x is added.
  const auto at = [&](const glm::vec2& zy, float x) { return center + rot * glm::vec3(x, zy.y, zy.x); };
  glm::vec2 mid(0.0f);
  // The average of a convex outline's corners lies inside it, which is what AddPolygon needs to
  // orient every face. Both caps can thus be passed in the same order, though they face opposite
  // ways.
  for (const glm::vec2& q : outlineZY) mid += q;
  mid /= static_cast<float>(outlineZY.size());
  const glm::vec3 inside = at(mid, 0.0f);
  std::vector<glm::vec3> left, right;
  for (const glm::vec2& q : outlineZY) {
    left.push_back(at(q, -hx));
    right.push_back(at(q, hx));
  }
  AddPolygon(left, inside, color);
  AddPolygon(right, inside, color);
  const std::size_t n = outlineZY.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    AddPolygon({left[i], left[j], right[j], right[i]}, inside, color);
  }
}

// Caps are single polygons and the wall is one quad per segment, so the wall shows facets rather
// than smooth shading. Fewer than 3 segments would enclose no volume, hence the minimum.
void MeshBuilder::AddCylinder(const glm::vec3& center, float radius, float length, const glm::quat& rot, Color color,
                              int segments) {
  segments = std::max(segments, 3);
  const float hy = length * 0.5f;
  std::vector<glm::vec3> top, bottom;
  for (int s = 0; s < segments; ++s) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 ring(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
    top.push_back(center + rot * (ring + glm::vec3(0, hy, 0)));
    bottom.push_back(center + rot * (ring - glm::vec3(0, hy, 0)));
  }
  AddPolygon(top, center, color);
  AddPolygon(bottom, center, color);
  for (int s = 0; s < segments; ++s) {
    // Wraps so that the last wall quad ends on exactly the corners where the first began.
    const int t = (s + 1) % segments;
    AddPolygon({bottom[s], bottom[t], top[t], top[s]}, center, color);
  }
}

void MeshBuilder::AddSphere(const glm::vec3& center, float radius, Color color, int segments) {
  segments = std::max(segments, 4);
  // Half as many rings as segments keeps the steps equal in both angles: 10 segments give 5 rings,
  // 36 degrees each way.
  const int rings = std::max(segments / 2, 2);
  const float pi = std::numbers::pi_v<float>;
  // r runs from the -Y pole (0) to the +Y pole (rings). At a pole all values of s give practically
  // the same point, so the quads there lose a corner in AddPolygon and come out as triangles.
  const auto point = [&](int r, int s) {
    const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
    const float theta = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
    return center + radius * glm::vec3(std::sin(theta) * std::sin(phi), -std::cos(phi), std::cos(theta) * std::sin(phi));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      AddPolygon({point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s)}, center, color);
}

// Only positions and indices are read from `m`. AddTriangle derives each normal from the moved
// corners, so non-uniform scale needs no separate normal matrix. Indices are not range-checked
// here: `m` must have them all within its vertices.
void MeshBuilder::AddMesh(const Mesh& m, const glm::mat4& transform, Color color) {
  const auto& v = m.vertices();
  const auto& idx = m.triangles();
  // A mirroring transform turns the winding inside out.
  const bool flip = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::vec3 a = glm::vec3(transform * glm::vec4(v[idx[i]], 1.0f));
    const glm::vec3 b = glm::vec3(transform * glm::vec4(v[idx[i + 1]], 1.0f));
    const glm::vec3 c = glm::vec3(transform * glm::vec4(v[idx[i + 2]], 1.0f));
    if (flip)
      AddTriangle(a, c, b, color);
    else
      AddTriangle(a, b, c, color);
  }
}

// Copies the arrays, so the mesh is independent of later additions to the builder. Normals and
// colours meet Mesh's length rule because each vertex was pushed to all three arrays; the
// triangles form one submesh.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto m = std::make_shared<Mesh>(std::move(name));
  m->SetVertices(vertices_);
  m->SetNormals(normals_);
  m->SetColors(colors_);
  m->SetTriangles(indices_);
  m->RecalculateBounds();
  return m;
}

}  // namespace engine
