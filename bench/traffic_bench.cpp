// What traffic costs a frame: "PlayOne" headless with the player's truck parked at its spawn point
// and the spawner's traffic capped at 0, 20, 60 and 100 vehicles, after 3 s to get going, timed
// over the same 10 s of driving. The frame is split where the frame loop allows it:
//   physics_us      the physics step (every vehicle's body and wheels),
//   controllers_us  the fixed-step and per-frame updates (the vehicle controllers' drivetrain,
//                   input and effects; the player's truck and the game's hub too),
//   ai_us           the late updates (the traffic drivers: navigation, obstacle rays, their
//                   inputs; the crowd step), and frame_us the whole frame.
// BM_TrafficFrame/100/0 keeps every car under full physics however far it is: its difference to
// BM_TrafficFrame/100/1 is what freezing the cars beyond the fog saves. Pin it to one core
// (taskset -c N) for the one-core figures. Times are the game thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include "bench/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/data/registry.h"
#include "engine/data/type_builder.h"
#include "vehicle/traffic_spawner.h"

namespace {

using namespace engine;

// This thread's CPU time, so that a busy machine does not count against the game.
struct Clock {
  using time_point = std::chrono::duration<double>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
  }
};

constexpr double kFrame = 1.0 / 60.0;

// Seconds spent in each part of the frame, summed over the timed frames.
struct Split {
  double fixedUpdate = 0, physics = 0, update = 0, late = 0;
  Clock::time_point mark;
  bool timing = false;
  void Lap(double& into) {
    const auto now = Clock::now();
    if (timing) into += (now - mark).count();
    mark = now;
  }
};
Split* split = nullptr;

// First in every component phase (the lowest order there is): where one phase ends and the next begins.
class PhaseMarks : public Component {
 public:
  void FixedUpdate() override { split->mark = Clock::now(); }
  void Update() override { split->mark = Clock::now(); }
  void LateUpdate() override { split->Lap(split->update); }
  static void Describe(TypeBuilder<PhaseMarks>& t) {
    t.Name("BenchPhaseMarks");
    t.Order(-1000000);
  }
};

// Around the physics step, and after the late updates.
class BeforePhysics : public Subsystem {
 public:
  void FixedStep(Runtime&, float) override { split->Lap(split->fixedUpdate); }
};
class AfterPhysics : public Subsystem {
 public:
  void FixedStep(Runtime&, float) override { split->Lap(split->physics); }
  void LateFrame(Runtime&) override { split->Lap(split->late); }
};

struct Game {
  Game() {
    static const bool registered = [] {
      Registry::Global().Add<PhaseMarks>();
      return true;
    }();
    (void)registered;
    split = &times;
    haulway_bench::SetUpGameRuntime(runtime, std::make_unique<BeforePhysics>(), std::make_unique<AfterPhysics>());
  }
  ~Game() { split = nullptr; }

  // The driving scene with at most `cars` vehicles of traffic, frozen beyond the fog or not.
  game::TrafficSpawner* Load(int cars, bool freeze) {
    runtime.scenes().LoadScene("PlayOne");
    runtime.Step(kFrame);  // live now; the spawner starts with the next frame
    GameObject* traffic = runtime.Find("/Traffic");
    auto* spawner = traffic ? traffic->GetComponent<game::TrafficSpawner>() : nullptr;
    if (!spawner) return nullptr;
    spawner->maxVehicles = cars;
    if (!freeze) spawner->activeDistance = 1e9f;
    runtime.scenes().active()->CreateObject("PhaseMarks")->AddComponent<PhaseMarks>();
    for (int i = 0; i < 3 * 60; ++i) runtime.Step(kFrame);
    return spawner;
  }

  Split times;
  Runtime runtime;
};

void BM_TrafficFrame(benchmark::State& state) {
  Game game;
  game::TrafficSpawner* spawner = game.Load(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!spawner) {
    state.SkipWithError("no traffic spawner in the driving scene");
    return;
  }
  game.times.timing = true;
  double frameSeconds = 0;
  long frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.runtime.Step(kFrame);
    frameSeconds += (Clock::now() - t0).count();
    ++frames;
  }
  const double n = static_cast<double>(std::max(frames, 1L)) / 1e6;
  const Split& s = game.times;
  state.counters["frame_us"] = frameSeconds / n;
  state.counters["physics_us"] = s.physics / n;
  state.counters["controllers_us"] = (s.fixedUpdate + s.update) / n;
  state.counters["ai_us"] = s.late / n;
  state.counters["cars"] = spawner->spawned;
  state.counters["driving"] = spawner->driving;
}
// Ten seconds of the game's frames each, the same stretch whatever a frame costs.
BENCHMARK(BM_TrafficFrame)
    ->ArgNames({"cars", "freeze"})
    ->Args({0, 1})
    ->Args({20, 1})
    ->Args({60, 1})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Iterations(10 * 60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
