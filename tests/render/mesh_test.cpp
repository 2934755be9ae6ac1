// Editable meshes: recalculated normals agree with the authored winding, bounds follow edits,
// submeshes keep their own triangles.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh.h"

namespace engine {
namespace {

TEST(Mesh, RecalculatedNormalsAgreeWithEveryBuiltInShape) {
  for (const char* name : {"cube", "plane", "quad", "sphere", "cylinder"}) {
    SCOPED_TRACE(name);
    auto mesh = Mesh::Primitive(name);
    ASSERT_TRUE(mesh);
    std::string why;
    EXPECT_TRUE(mesh->Valid(&why)) << why;
    const std::vector<glm::vec3> authored = mesh->normals();
    mesh->RecalculateNormals();
    // Flat shapes recalculate to the same normals; round ones smooth across seams but still
    // point the same way as authored.
    int agree = 0;
    for (std::size_t i = 0; i < authored.size(); ++i) agree += glm::dot(authored[i], mesh->normals()[i]) > 0.5f;
    EXPECT_GE(agree, static_cast<int>(authored.size() * 9 / 10));
  }
}

TEST(Mesh, NormalsOfAClockwiseTriangleFaceTheViewer) {
  // Seen from -Z (a camera looking along +Z), (0,0,0) (0,1,0) (1,0,0) runs clockwise.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.SetTriangles({0, 1, 2});
  m.RecalculateNormals();
  for (const glm::vec3& n : m.normals()) {
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, -1.0f, 1e-6f);
  }
}

TEST(Mesh, SharedVerticesGetTheAreaWeightedAverage) {
  // Two triangles meeting at a right-angled fold along the x axis.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  m.SetTriangles({0, 2, 1, 0, 3, 1});
  m.RecalculateNormals();
  const glm::vec3 fold = m.normals()[0];
  EXPECT_NEAR(glm::length(fold), 1.0f, 1e-5f);
  EXPECT_NEAR(fold.x, 0.0f, 1e-5f);
  EXPECT_NEAR(fold.y, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(fold.z, -std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(m.normals()[2].y, 1.0f, 1e-5f);   // only in the upward face
  EXPECT_NEAR(m.normals()[3].z, -1.0f, 1e-5f);  // only in the forward-facing face
}

TEST(Mesh, BoundsFollowVertexEdits) {
  auto cube = Mesh::Cube();
  EXPECT_EQ(cube->bounds().center, glm::vec3(0.0f));
  EXPECT_EQ(cube->bounds().extents, glm::vec3(0.5f));
  std::vector<glm::vec3> v = cube->vertices();
  for (glm::vec3& p : v)
    if (p.x > 0) p.x += 2.0f;  // pull the right face out by 2 m
  const uint64_t before = cube->version();
  cube->SetVertices(v);
  EXPECT_GT(cube->version(), before);
  EXPECT_FLOAT_EQ(cube->bounds().max().x, 2.5f);
  EXPECT_FLOAT_EQ(cube->bounds().min().x, -0.5f);
  EXPECT_FLOAT_EQ(cube->bounds().center.x, 1.0f);
  cube->Clear();
  EXPECT_EQ(cube->bounds().extents, glm::vec3(0.0f));
  EXPECT_EQ(cube->subMeshCount(), 0);
}

TEST(Mesh, SubMeshesKeepTheirTriangles) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  m.SetSubMeshCount(2);
  m.SetTriangles({0, 1, 2}, 0);
  m.SetTriangles({2, 1, 3}, 1);
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{2, 1, 3}));
  m.SetTriangles({0, 1, 2, 2, 1, 3}, 0);  // growing the first moves the second along
  EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{2, 1, 3}));
  EXPECT_EQ(m.subMesh(1).first, 6u);
  EXPECT_TRUE(m.Valid());
}

TEST(Mesh, ValidNamesMismatchedArrays) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.SetTriangles({0, 1, 5});
  std::string why;
  EXPECT_FALSE(m.Valid(&why));
  EXPECT_NE(why.find("vertex"), std::string::npos);
  m.SetTriangles({0, 1, 2});
  m.SetColors({Color::White()});
  EXPECT_FALSE(m.Valid(&why));
  EXPECT_NE(why.find("colours"), std::string::npos);
}

}  // namespace
}  // namespace engine
