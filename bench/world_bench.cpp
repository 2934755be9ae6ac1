// What the driving scene pays for its world: MapBuilder building the real map headless
// (terrain, road meshes, scenery, traffic routes, city routes, navigation mesh), and the road
// network's clearance query that the builder and the scenery call many times.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/physics/physics_subsystem.h"
#include "game/game_types.h"
#include "world/map_builder.h"
#include "world/road_network.h"

namespace {

// Times only the component's creation, in which the whole map is built: its stats are read
// straight after. A new runtime is set up for each pass with the clock paused, so no pass reuses
// an earlier world, while the content is opened once and shared.
void BM_MapBuilderRealMap(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  auto content = std::make_shared<engine::Content>(HAULWAY_CONTENT_DIR);
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<engine::Runtime>();
    rt->scenes().SetSource(std::make_unique<engine::ContentScenes>(*rt, content, content->LoadBuildOrder()));
    engine::AddPhysics(*rt);
    engine::Scene& scene = rt->scenes().CreateScene("bench");
    engine::GameObject* world = scene.CreateObject("World");
    state.ResumeTiming();
    auto* builder = world->AddComponent<world::MapBuilder>();
    benchmark::DoNotOptimize(builder->stats());
    state.PauseTiming();
    // A build without a navigation mesh counts as failed. The counters below are overwritten on
    // each pass, so the report shows the last build's numbers.
    if (!builder->stats().navMesh) state.SkipWithError("the map did not build");
    state.counters["roadTriangles"] = builder->stats().roadTriangles;
    state.counters["waypoints"] = builder->stats().waypoints;
    state.counters["terrainMs"] = builder->stats().terrainMs;
    state.counters["roadsMs"] = builder->stats().roadsMs;
    state.counters["sceneryMs"] = builder->stats().sceneryMs;
    state.counters["trafficMs"] = builder->stats().trafficMs;
    state.counters["navMs"] = builder->stats().navMs;
    // Teardown runs while the clock is still paused, or freeing the world would count as building
    // it.
    rt.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MapBuilderRealMap)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sweeps the query point over the map so that the cost is averaged over places near to and far
// from roads. Parsing stays outside the timed loop.
void BM_RoadClearance(benchmark::State& state) {
  std::ifstream in(std::string(HAULWAY_CONTENT_DIR) + "/world/map.json");
  const world::RoadNetwork net = world::RoadNetwork::FromJson(nlohmann::json::parse(in).at("roads"));
  float x = -2500.0f, z = -2500.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(net.Clearance({x, z}));
    x += 37.0f;
    if (x > 2500.0f) {
      x = -2500.0f;
      // A row is 136 queries, x from -2500 to 2495. The test reads z before the step, so the row
      // at 2502 is still queried before z returns to -2500.
      z = z > 2500.0f ? -2500.0f : z + 41.0f;
    }
  }
}
BENCHMARK(BM_RoadClearance)->Unit(benchmark::kMicrosecond);

}  // namespace
