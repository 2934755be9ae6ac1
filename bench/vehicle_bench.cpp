// The vehicle controller's cost: its frame pass and its fixed-step pass alone, a whole frame of
// the runtime with one driven 10 t truck (physics included), and the ten-minute mixed drive that
// the tests run for one minute (it fails the benchmark on a NaN or a body below the ground).
#include <benchmark/benchmark.h>

#include <string>

#include "tests/fixtures/vehicle/vehicle_world.h"

namespace {

using haulway_fixture::kStep;
using haulway_fixture::VehicleWorld;

// A truck cruising in a steady turn: every part of both passes has work to do.
game::VehicleController* Cruising(VehicleWorld& w) {
  game::VehicleController* v = w.Truck({}, {}, {}, true);
  w.Run(1.2);
  v->gasInput = 0.8f;
  v->steerInput = 0.3f;
  w.Run(10.0);
  return v;
}

void BM_VehicleFramePass(benchmark::State& state) {
  VehicleWorld w;
  game::VehicleController* v = Cruising(w);
  for (auto _ : state) v->Update();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VehicleFramePass)->Unit(benchmark::kNanosecond);

void BM_VehicleFixedPass(benchmark::State& state) {
  VehicleWorld w;
  game::VehicleController* v = Cruising(w);
  for (auto _ : state) v->FixedUpdate();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VehicleFixedPass)->Unit(benchmark::kNanosecond);

// One 0.02 s frame: input, the controller's two passes, the physics step with six wheels, sound.
void BM_FrameWithOneTruck(benchmark::State& state) {
  VehicleWorld w;
  game::VehicleController* v = Cruising(w);
  haulway_fixture::SoakDriver driver;
  for (auto _ : state) {
    driver.Drive(*v, w.Now());
    w.rt.Step(kStep);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithOneTruck)->Unit(benchmark::kMicrosecond);

void BM_TenMinutesOfMixedDriving(benchmark::State& state) {
  for (auto _ : state) {
    VehicleWorld w;
    game::VehicleController* v = w.Truck();
    haulway_fixture::SoakDriver driver;
    w.Frames(1);
    std::string problem;
    double problemAt = 0;
    w.Run(600.0, [&] {
      driver.Drive(*v, w.Now());
      if (problem.empty() && !(problem = haulway_fixture::Broken(*v)).empty()) problemAt = w.Now();
    });
    if (!problem.empty()) state.SkipWithError((problem + " at t = " + std::to_string(problemAt)).c_str());
    state.counters["final_speed"] = v->speed;
  }
}
BENCHMARK(BM_TenMinutesOfMixedDriving)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
