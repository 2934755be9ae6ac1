// The nav mesh at the size of the game's map: a ring of four 2.5 km highways 17 m wide with a
// town of 8 × 8 streets 12 m wide at each corner (about 47 km of road, meshed in 10 m pieces as
// road meshes are). Times the build for a few cell and tile sizes and worker counts, a path
// across the map, and one crowd update of 64 agents driving their routes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"

namespace {

struct Roads {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  float length = 0.0f;  // metres of road

  // A straight road from a to b on the ground, in pieces of about 10 m, wound clockwise from above.
  void Add(glm::vec2 a, glm::vec2 b, float width) {
    const glm::vec2 along = b - a;
    const float len = glm::length(along);
    const glm::vec2 dir = along / len;
    const glm::vec2 side = glm::vec2(dir.y, -dir.x) * (width * 0.5f);  // to the right
    const int pieces = std::max(1, static_cast<int>(len / 10.0f));
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i <= pieces; ++i) {
      const glm::vec2 c = a + along * (static_cast<float>(i) / static_cast<float>(pieces));
      vertices.push_back({c.x - side.x, 0.0f, c.y - side.y});  // left
      vertices.push_back({c.x + side.x, 0.0f, c.y + side.y});  // right
    }
    for (int i = 0; i < pieces; ++i) {
      const uint32_t l0 = base + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
      indices.insert(indices.end(), {l0, l1, r1, l0, r1, r0});
    }
    length += len;
  }
};

const Roads& GameSizedRoads() {
  static const Roads roads = [] {
    Roads r;
    const float h = 1250.0f;
    r.Add({-h, -h}, {h, -h}, 17.0f);
    r.Add({h, -h}, {h, h}, 17.0f);
    r.Add({h, h}, {-h, h}, 17.0f);
    r.Add({-h, h}, {-h, -h}, 17.0f);
    for (glm::vec2 c : {glm::vec2(-h, -h), glm::vec2(h, -h), glm::vec2(h, h), glm::vec2(-h, h)}) {
      const float half = 3.5f * 80.0f;
      for (int i = 0; i < 8; ++i) {
        const float o = -half + 80.0f * static_cast<float>(i);
        r.Add(c + glm::vec2(o, -half - 6), c + glm::vec2(o, half + 6), 12.0f);
        r.Add(c + glm::vec2(-half - 6, o), c + glm::vec2(half + 6, o), 12.0f);
      }
    }
    return r;
  }();
  return roads;
}

struct World {
  World() : scene(rt.scenes().CreateScene("nav")), nav(engine::NavMesh::Of(scene)) { engine::Log::SetEcho(false); }
  engine::Runtime rt;
  engine::Scene& scene;
  engine::NavMesh& nav;
};

// Arguments: cell size in cm, tile size in cells, workers (0: the machine's, up to 16).
void BM_BuildRoads(benchmark::State& state) {
  const Roads& roads = GameSizedRoads();
  engine::NavMeshBuildSettings s;
  s.cellSize = static_cast<float>(state.range(0)) / 100.0f;
  s.tileSize = static_cast<int>(state.range(1));
  s.threads = static_cast<int>(state.range(2));
  World w;
  for (auto _ : state) {
    if (!w.nav.Build(roads.vertices, roads.indices, s)) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = w.nav.tileCount();
  state.counters["polys"] = w.nav.polygonCount();
  state.counters["road_km"] = roads.length / 1000.0f;
  state.counters["triangles"] = static_cast<double>(roads.indices.size() / 3);
}
BENCHMARK(BM_BuildRoads)
    ->ArgNames({"cell_cm", "tile", "threads"})
    ->ArgsProduct({{50}, {128}, {1, 2, 0}})
    ->ArgsProduct({{100}, {64}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From the south-west town's far corner to the north-east town's, round the ring.
void BM_PathAcrossMap(benchmark::State& state) {
  World w;
  w.nav.Build(GameSizedRoads().vertices, GameSizedRoads().indices, {});
  std::vector<glm::vec3> corners;
  for (auto _ : state) {
    if (!w.nav.CalculatePath({-1530, 0, -1530}, {1530, 0, 1530}, &corners)) state.SkipWithError("no path");
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_PathAcrossMap)->Unit(benchmark::kMicrosecond);

// 64 agents spread along the ring, each bound for the town ahead and then the next, round and
// round; their objects move as asked.
void BM_CrowdUpdate(benchmark::State& state) {
  World w;
  w.nav.Build(GameSizedRoads().vertices, GameSizedRoads().indices, {});
  std::vector<engine::NavMeshAgent*> agents;
  std::vector<int> bound;
  const glm::vec3 towns[4] = {{1250, 0, -1250}, {1250, 0, 1250}, {-1250, 0, 1250}, {-1250, 0, -1250}};
  for (int i = 0; i < 64; ++i) {
    const int side = i % 4;
    const float t = -1000.0f + 2000.0f * static_cast<float>(i / 4) / 16.0f;
    const glm::vec3 p = side == 0 ? glm::vec3(t, 1, -1250) : side == 1 ? glm::vec3(1250, 1, t)
                      : side == 2 ? glm::vec3(-t, 1, 1250) : glm::vec3(-1250, 1, -t);
    engine::GameObject* o = w.scene.CreateObject("Car");
    o->transform().SetPosition(p);
    auto* a = o->AddComponent<engine::NavMeshAgent>();
    a->speed = 15.0f;
    a->radius = 1.2f;
    a->SetDestination(towns[side]);
    agents.push_back(a);
    bound.push_back(side);
  }
  const float dt = 1.0f / 60.0f;
  for (auto _ : state) {
    w.nav.UpdateCrowd(dt);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      engine::NavMeshAgent* a = agents[i];
      a->transform().SetPosition(a->transform().position() + a->desiredVelocity() * dt);
      if (!a->hasPath()) a->SetDestination(towns[bound[i] = (bound[i] + 1) % 4]);
    }
  }
  int moving = 0;
  for (const engine::NavMeshAgent* a : agents) moving += a->hasPath() ? 1 : 0;
  state.counters["with_path"] = moving;
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
