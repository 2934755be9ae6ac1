// MeshBuilder: every primitive is closed, faces point away from the solid, winding agrees with
// the engine's own meshes, and parts keep their colours after merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/rotation.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"

namespace engine {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

glm::vec3 FaceNormal(const Mesh& m, std::size_t tri) {
  const auto& v = m.vertices();
  const auto& idx = m.triangles();
  const glm::vec3 a = v[idx[tri]], b = v[idx[tri + 1]], c = v[idx[tri + 2]];
  return glm::cross(b - a, c - a);
}

// Signed volume by the divergence theorem: positive only if every face winds outward.
float SignedVolume(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& idx = m.triangles();
  float vol = 0.0f;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
    vol += glm::dot(v[idx[i]], glm::cross(v[idx[i + 1]], v[idx[i + 2]])) / 6.0f;
  return vol;
}

struct ShapeCase {
  std::string name;
  std::function<void(MeshBuilder&)> add;
  glm::vec3 center;  // a point inside the solid
  glm::vec3 boundsMin, boundsMax;
  float volume;  // expected, within a tolerance for faceted round shapes
  float volumeTolerance;
};

class MeshBuilderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderShapes, ClosedOutwardFlatAndWithinBounds) {
  const ShapeCase& c = GetParam();
  MeshBuilder b;
  c.add(b);
  ASSERT_FALSE(b.empty());
  const auto mesh = b.Build(c.name);
  std::string why;
  ASSERT_TRUE(mesh->Valid(&why)) << why;
  EXPECT_EQ(mesh->name(), c.name);
  EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
  EXPECT_EQ(mesh->colors().size(), mesh->vertices().size());

  const glm::vec3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.boundsMin[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(hi[k], c.boundsMax[k], 1e-4f) << "axis " << k;
  }
  EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volumeTolerance);

  const auto& idx = mesh->triangles();
  for (std::size_t i = 0; i < idx.size(); i += 3) {
    const glm::vec3 wind = FaceNormal(*mesh, i);
    const glm::vec3 a = mesh->vertices()[idx[i]];
    // Convex solids: every face looks away from the inside point.
    EXPECT_GT(glm::dot(wind, a - c.center), 0.0f) << "triangle " << i / 3;
    // Flat shading: the three corners share the winding's normal.
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 n = mesh->normals()[idx[i + k]];
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      EXPECT_GT(glm::dot(n, glm::normalize(wind)), 0.999f) << "triangle " << i / 3;
    }
  }
}

const float kPi = 3.14159265f;

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshBuilderShapes,
    ::testing::Values(
        ShapeCase{"box", [](MeshBuilder& b) { b.AddBox({1, 2, 3}, {2, 4, 6}, glm::quat(1, 0, 0, 0), kRed); },
                  {1, 2, 3}, {0, 0, 0}, {2, 4, 6}, 48.0f, 1e-3f},
        // A quarter turn about Y swaps the X and Z extents.
        ShapeCase{"turned box", [](MeshBuilder& b) { b.AddBox({0, 0, 0}, {2, 1, 4}, Euler({0, 90, 0}), kRed); },
                  {0, 0, 0}, {-2, -0.5f, -1}, {2, 0.5f, 1}, 8.0f, 1e-3f},
        // Ramp: full height at the back, none at the front: half the box.
        ShapeCase{"wedge", [](MeshBuilder& b) { b.AddWedge({0, 0, 0}, {2, 2, 2}, glm::quat(1, 0, 0, 0), kRed); },
                  {0, -0.5f, -0.5f}, {-1, -1, -1}, {1, 1, 1}, 4.0f, 1e-3f},
        // Trapezoid: top a quarter of the length shorter at each end.
        ShapeCase{"cabin",
                  [](MeshBuilder& b) { b.AddWedge({0, 0, 0}, {2, 1, 4}, glm::quat(1, 0, 0, 0), kRed, 0.25f, 0.25f); },
                  {0, 0, 0}, {-1, -0.5f, -2}, {1, 0.5f, 2}, 6.0f, 1e-3f},
        // Axis along Y; 12 sides of a unit circle enclose 3 m² of it.
        ShapeCase{"cylinder",
                  [](MeshBuilder& b) { b.AddCylinder({0, 1, 0}, 1.0f, 2.0f, glm::quat(1, 0, 0, 0), kRed, 12); },
                  {0, 1, 0}, {-1, 0, -1}, {1, 2, 1}, 6.0f, 1e-3f},
        // A wheel: axis turned onto X.
        ShapeCase{"wheel",
                  [](MeshBuilder& b) { b.AddCylinder({0, 0, 0}, 0.5f, 0.3f, Euler({0, 0, 90}), kRed, 16); },
                  {0, 0, 0}, {-0.15f, -0.5f, -0.5f}, {0.15f, 0.5f, 0.5f}, 0.3f * kPi * 0.25f, 0.02f},
        ShapeCase{"sphere", [](MeshBuilder& b) { b.AddSphere({0, 0, 5}, 1.0f, kRed, 16); }, {0, 0, 5},
                  {-1, -1, 4}, {1, 1, 6}, 4.0f / 3.0f * kPi, 0.4f},
        // The same box as a grid of cells on each face.
        ShapeCase{"grid box",
                  [](MeshBuilder& b) { b.AddGridBox({1, 2, 3}, {2, 4, 6}, glm::quat(1, 0, 0, 0), kRed, 0.7f); },
                  {1, 2, 3}, {0, 0, 0}, {2, 4, 6}, 48.0f, 1e-3f},
        ShapeCase{"turned grid box",
                  [](MeshBuilder& b) { b.AddGridBox({0, 0, 0}, {2, 1, 4}, Euler({0, 90, 0}), kRed, 0.5f); },
                  {0, 0, 0}, {-2, -0.5f, -1}, {2, 0.5f, 1}, 8.0f, 1e-3f}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(MeshBuilder, GridBoxFacesShareTheirVerticesSoThatTheyBendAsOne) {
  MeshBuilder b;
  b.AddGridBox({0, 0, 0}, {2, 1, 0.5f}, glm::quat(1, 0, 0, 0), kRed, 0.5f);
  const auto m = b.Build("panel");
  // Cells per axis 4, 2, 1: each face a (cells + 1)² grid of its own, two triangles a cell.
  EXPECT_EQ(m->vertexCount(), 2 * (3 * 2 + 2 * 5 + 5 * 3));
  EXPECT_EQ(m->triangles().size(), 3u * 2 * 2 * (2 * 1 + 1 * 4 + 4 * 2));
  // A vertex inside the front face belongs to the six triangles around it.
  const auto& v = m->vertices();
  std::size_t inside = v.size();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (glm::length(v[i] - glm::vec3(0, 0, 0.25f)) < 1e-5f) inside = i;
  ASSERT_LT(inside, v.size());
  EXPECT_EQ(std::count(m->triangles().begin(), m->triangles().end(), static_cast<uint32_t>(inside)), 6);
  // A flat grid keeps its face's normal when normals are recomputed.
  Mesh copy(*m);
  copy.RecalculateNormals();
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_GT(glm::dot(copy.normals()[i], m->normals()[i]), 0.9999f) << i;
}

TEST(MeshBuilder, WindsLikeTheEngineCube) {
  // The same unit box from both: each face of the engine's cube has a builder face with the
  // same winding normal.
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), kRed);
  const auto built = b.Build("box");
  const auto cube = Mesh::Cube();
  EXPECT_GT(SignedVolume(*cube), 0.0f);  // the convention the volume test relies on
  for (std::size_t i = 0; i < cube->triangles().size(); i += 3) {
    const glm::vec3 want = glm::normalize(FaceNormal(*cube, i));
    bool found = false;
    for (std::size_t j = 0; j < built->triangles().size() && !found; j += 3)
      found = glm::dot(glm::normalize(FaceNormal(*built, j)), want) > 0.999f;
    EXPECT_TRUE(found) << "cube triangle " << i / 3;
    // The cube's stored normals agree with its winding too.
    EXPECT_GT(glm::dot(cube->normals()[cube->triangles()[i]], want), 0.999f);
  }
}

TEST(MeshBuilder, MergesPartsKeepingTheirColours) {
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), kRed);
  const int boxTris = b.triangleCount();
  EXPECT_EQ(boxTris, 12);
  b.AddSphere({3, 0, 0}, 0.5f, kBlue, 8);
  const auto m = b.Build("two");
  const auto& idx = m->triangles();
  for (std::size_t i = 0; i < idx.size(); ++i) {
    const Color want = i < static_cast<std::size_t>(boxTris) * 3 ? kRed : kBlue;
    EXPECT_EQ(m->colors()[idx[i]], want) << "index " << i;
    // Parts stay where they were put: box near the origin, sphere near x = 3.
    EXPECT_EQ(m->vertices()[idx[i]].x > 1.5f, want == kBlue);
  }
  EXPECT_NEAR(m->bounds().max().x, 3.5f, 1e-4f);
  EXPECT_NEAR(m->bounds().min().x, -0.5f, 1e-4f);
  b.Clear();
  EXPECT_TRUE(b.empty());
}

TEST(MeshBuilder, AddMeshMovesAndKeepsOrientationEvenWhenMirrored) {
  const auto cube = Mesh::Cube();
  struct Case {
    const char* name;
    glm::mat4 transform;
    glm::vec3 center;
  };
  const Case cases[] = {
      {"moved and scaled", glm::scale(glm::translate(glm::mat4(1), {0, 2, 0}), {2, 1, 3}), {0, 2, 0}},
      {"mirrored", glm::scale(glm::translate(glm::mat4(1), {5, 0, 0}), {-1, 1, 1}), {5, 0, 0}},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    b.AddMesh(*cube, c.transform, kBlue);
    const auto m = b.Build(c.name);
    EXPECT_EQ(m->triangles().size(), cube->triangles().size()) << c.name;
    EXPECT_GT(SignedVolume(*m), 0.0f) << c.name;
    EXPECT_NEAR(m->bounds().center.x, c.center.x, 1e-4f) << c.name;
    EXPECT_NEAR(m->bounds().center.y, c.center.y, 1e-4f) << c.name;
    for (const Color& col : m->colors()) EXPECT_EQ(col, kBlue);
  }
}

TEST(MeshBuilder, DegenerateInputAddsNothing) {
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {0, 1, 1}, glm::quat(1, 0, 0, 0), kRed);  // flat: only the two big faces survive
  const int flat = b.triangleCount();
  b.Clear();
  b.AddCylinder({0, 0, 0}, 0.0f, 1.0f, glm::quat(1, 0, 0, 0), kRed);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(flat, 4);
}

}  // namespace
}  // namespace engine
