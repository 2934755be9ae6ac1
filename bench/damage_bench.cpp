// The cost of crash damage on the game's vehicles: one crash at 50 into a wall (four contacts
// across the front, as a box meets a wall) with its dent of every deformable mesh, and one frame
// of the repair of that dent. Goal: under 2 ms each on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/vehicle/prefab_support.h"

namespace {

const char* const kVehicles[] = {"truck0", "truck1", "truck2", "truck3", "truck4",
                                  "bus",    "car_sedan", "car_hatch", "car_van"};

struct Crashed {
  haulway_test::PrefabWorld world;
  game::VehicleController* v = nullptr;
  engine::Collision crash;
  std::vector<std::vector<glm::vec3>> undamaged, dented;

  explicit Crashed(const std::string& name) {
    v = world.Vehicle(name)->GetComponent<game::VehicleController>();
    world.Frames(2);
    // Four contacts across the front face of the first deformable mesh.
    engine::MeshFilter& f = *v->deformableMeshFilters.at(0);
    const engine::Bounds b = f.mesh()->bounds();
    crash.relativeVelocity = v->transform().TransformDirection({0.0f, 0.0f, -50.0f / 3.0f});
    for (const float x : {0.15f, 0.85f})
      for (const float y : {0.3f, 0.7f}) {
        engine::ContactPoint p;
        p.point = f.transform().TransformPoint({b.min().x + (b.max().x - b.min().x) * x,
                                                b.min().y + (b.max().y - b.min().y) * y, b.max().z});
        p.normal = v->transform().TransformDirection({0.0f, 0.0f, -1.0f});
        crash.contacts.push_back(p);
      }
    for (const auto& m : v->deformableMeshFilters) undamaged.push_back(m->mesh()->vertices());
    v->OnCollisionEnter(crash);
    for (const auto& m : v->deformableMeshFilters) dented.push_back(m->mesh()->vertices());
  }
  void Restore(const std::vector<std::vector<glm::vec3>>& shape) {
    for (std::size_t i = 0; i < shape.size(); ++i) v->deformableMeshFilters[i]->mesh()->SetVertices(shape[i]);
  }
  int Vertices() const {
    int n = 0;
    for (const auto& m : v->deformableMeshFilters) n += m->mesh()->vertexCount();
    return n;
  }
};

void BM_CrashDent(benchmark::State& state, const char* name) {
  Crashed c(name);
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore(c.undamaged);
    state.ResumeTiming();
    c.v->OnCollisionEnter(c.crash);
  }
  state.counters["vertices"] = c.Vertices();
}

void BM_RepairFrame(benchmark::State& state, const char* name) {
  Crashed c(name);
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore(c.dented);
    c.v->repairNow = true;
    c.v->sleep = false;
    state.ResumeTiming();
    c.v->Damage();
  }
  state.counters["vertices"] = c.Vertices();
}

const bool kRegistered = [] {
  for (const char* name : kVehicles) {
    benchmark::RegisterBenchmark((std::string("BM_CrashDent/") + name).c_str(), BM_CrashDent, name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_RepairFrame/") + name).c_str(), BM_RepairFrame, name)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
