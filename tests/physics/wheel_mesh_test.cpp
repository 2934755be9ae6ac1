// Wheels on triangle meshes gather the triangles under the vehicle once for all its wheels: each
// wheel must still find the contact the world's own ray finds, on bumps of small triangles and
// where a second mesh lies over the first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "physics/physics_test.h"
#include "physics/truck_rig.h"

namespace haulway_test {
namespace {

// A grid of `cell`-metre squares over [x0, x1] × [z0, z1] with heights from `height`.
template <class Height>
engine::GameObject* GridMesh(engine::Scene& scene, const char* name, float x0, float x1, float z0, float z1, float cell,
                             Height height) {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  const int nx = static_cast<int>(std::lround((x1 - x0) / cell)), nz = static_cast<int>(std::lround((z1 - z0) / cell));
  for (int k = 0; k <= nz; ++k)
    for (int i = 0; i <= nx; ++i) {
      const float x = x0 + cell * static_cast<float>(i), z = z0 + cell * static_cast<float>(k);
      vertices.push_back({x, height(x, z), z});
    }
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i) {
      const int a = k * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  engine::GameObject* o = scene.CreateObject(name);
  o->AddComponent<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
  return o;
}

TEST_F(PhysicsTest, WheelsOnMeshesFindTheContactTheWorldsRayFinds) {
  GridMesh(scene, "Bumps", -20, 20, -20, 20, 0.5f,
           [](float x, float z) { return 0.08f * std::sin(1.3f * x) + 0.06f * std::cos(0.9f * z); });
  engine::GameObject* plate = GridMesh(scene, "Plate", -3, 3, 4, 8, 1.0f, [](float, float) { return 0.25f; });
  const Truck truck = BuildTruck(scene, {0, 0.1f, -10});
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
  Seconds(1.0f);  // settled on the bumps
  int compared = 0, onPlate = 0;
  for (int step = 0; step < 300; ++step) {
    truck.Drive(std::clamp((3.0f - truck.forwardSpeed()) * 3000.0f, -2000.0f, 4000.0f));
    Steps(1);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE("step " + std::to_string(step) + ", wheel " + std::to_string(i));
      const engine::WheelCollider& w = truck.wheel(i);
      engine::WheelHit hit;
      if (!w.GetGroundHit(hit)) continue;  // off the plate's edge for a moment
      const glm::vec3 down = -glm::normalize(w.transform().up());
      engine::RaycastHit ray;
      ASSERT_TRUE(world.Raycast(hit.point - 0.5f * down, down, ray, 1.0f, engine::kAllLayers, false));
      EXPECT_LT(glm::distance(ray.point, hit.point), 1e-4f);
      EXPECT_GT(glm::dot(ray.normal, hit.normal), 0.99999f);
      EXPECT_EQ(ray.collider, hit.collider);
      ++compared;
      if (hit.collider && &hit.collider->gameObject() == plate) ++onPlate;
    }
  }
  EXPECT_GT(compared, 1500);
  EXPECT_GT(onPlate, 100) << "the truck drove over the plate";
}

}  // namespace
}  // namespace haulway_test
