#pragma once
// A live scene with physics for terrains, and a deterministic bumpy height field.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/terrain/terrain.h"

namespace haulway_test {

// Smooth hills plus per-sample jitter, so neighbouring quads are not planar and the way each
// quad is split shows.
inline std::vector<float> BumpyHeights(int res, uint32_t seed = 7) {
  std::vector<float> h(static_cast<std::size_t>(res) * static_cast<std::size_t>(res));
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      uint32_t k = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^ seed * 83492791u;
      k = (k ^ (k >> 13)) * 1274126177u;
      const float jitter = static_cast<float>(k & 0xffffu) / 65535.0f;
      const float fx = static_cast<float>(x) / static_cast<float>(res - 1),
                  fz = static_cast<float>(z) / static_cast<float>(res - 1);
      h[static_cast<std::size_t>(z * res + x)] =
          0.35f + 0.25f * std::sin(fx * 7.0f) * std::cos(fz * 5.0f) + 0.3f * fx * fz + 0.1f * jitter;
    }
  return h;
}

struct TerrainWorld {
  TerrainWorld() : scene(rt.scenes().CreateScene("terrain")) {
    engine::Log::SetEcho(false);
    engine::AddPhysics(rt);
  }
  engine::Terrain& Add(const glm::vec3& position, const glm::vec3& size, const char* name = "Terrain") {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    auto* t = o->AddComponent<engine::Terrain>();
    t->size = size;
    return *t;
  }
  engine::Runtime rt;
  engine::Scene& scene;
};

}  // namespace haulway_test
