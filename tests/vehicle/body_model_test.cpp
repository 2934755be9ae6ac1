// A body model from data: its parts become one vertex-coloured mesh on the object, glass parts
// in a second submesh with their own material.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/vehicle/prefab_support.h"
#include "vehicle/body_model.h"

namespace haulway_test {
namespace {

TEST(BodyModel, PartsFromDataBecomeOneMeshWithABodyAndAGlassSubmesh) {
  PrefabWorld world;
  const nlohmann::json entry = {
      {"name", "Model"},
      {"components",
       {{{"type", "BodyModel"},
         {"parts",
          {{{"shape", "Box"}, {"position", {0, 1, 0}}, {"size", {2, 2, 4}}, {"color", "#ff0000ff"}},
           {{"shape", "Wedge"}, {"position", {0, 2.5, 0}}, {"size", {2, 1, 2}}, {"frontSlope", 0.5}, {"color", "#00ff00ff"}},
           {{"shape", "Cylinder"}, {"position", {0, 0.5, 2}}, {"rotation", {0, 0, 90}}, {"size", {1, 0.3, 1}}},
           {{"shape", "Box"}, {"position", {0, 2.5, 1.2}}, {"size", {1.8, 0.8, 0.05}}, {"color", "#8090a050"}, {"material", 1}}}}}}}};
  engine::GameObject* o = world.Build(entry);
  auto* filter = o->GetComponent<engine::MeshFilter>();
  auto* renderer = o->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(filter && renderer);
  const auto& mesh = filter->sharedMesh();
  ASSERT_TRUE(mesh);
  std::string why;
  EXPECT_TRUE(mesh->Valid(&why)) << why;
  ASSERT_EQ(mesh->subMeshCount(), 2);
  ASSERT_EQ(renderer->materials.size(), 2u);
  EXPECT_EQ(renderer->materials[0]->color, engine::Color::White()) << "the vertex colours carry the look";
  EXPECT_EQ(mesh->GetTriangles(1).size(), 36u) << "one glass box";
  for (uint32_t i : mesh->GetTriangles(1)) EXPECT_NEAR(mesh->colors()[i].a, 0x50 / 255.0f, 1e-3f);
  // The body: red box, green wedge and the wheel; its bounds are the parts'.
  int red = 0, green = 0;
  for (uint32_t i : mesh->GetTriangles(0)) {
    red += mesh->colors()[i] == engine::Color{1, 0, 0, 1};
    green += mesh->colors()[i] == engine::Color{0, 1, 0, 1};
  }
  EXPECT_EQ(red, 36);
  EXPECT_GT(green, 0);
  EXPECT_NEAR(mesh->bounds().min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().max().y, 3.0f, 1e-4f);
  EXPECT_NEAR(mesh->bounds().max().z, 2.5f, 1e-4f);  // the wheel at z = 2 reaches half its diameter past

  // Without glass parts: a single submesh and material.
  auto* model = o->GetComponent<game::BodyModel>();
  model->parts.pop_back();
  model->Rebuild();
  EXPECT_EQ(filter->sharedMesh()->subMeshCount(), 1);
  EXPECT_EQ(renderer->materials.size(), 1u);
}

}  // namespace
}  // namespace haulway_test
