// The game's spine as a player meets it, headless:
//   BM_SceneChanges: "garage" → "Home" → "PlayOne" by the hub's own operations. Counters: the
//     CPU seconds of each change (from the button's call to the new scene's first frame; the
//     one-second wait before "Home" steps by game frames and costs no CPU), the frames the
//     driving scene's change takes behind the loading screen, and the longest frame; the same
//     in CPU time (the process's, workers included: on a busy machine the clock counts others'
//     work too). Pin it to one core (taskset -c N) for the one-core figures: the map's workers
//     then share that core.
//   BM_HudLayoutAndDrawList: the driving screen's canvas laid out and turned into its draw list,
//     as every rendered frame does, with the speed text changing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include "bench/game_runtime.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_subsystem.h"
#include "game/game_controller.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// The process's CPU seconds, its workers' included: on one core, what its frames cost when
// nothing else runs there.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr double kFrame = 1.0 / 60.0;

struct Game {
  Game() { haulway_bench::SetUpGameRuntime(runtime); }
  // Steps frames until `scene` has had its first frame; the seconds taken and the longest
  // frame, by the clock and in CPU time.
  struct Change {
    double seconds = 0, longest = 0, cpu = 0, longestCpu = 0;
    int frames = 0;
  };
  Change StepUntil(const char* scene) {
    Change c;
    bool arrived = false;
    for (int i = 0; i < 60 * 30; ++i) {
      const auto t0 = Clock::now();
      const double cpu0 = ProcessSeconds();
      runtime.Step(kFrame);
      const double s = std::chrono::duration<double>(Clock::now() - t0).count(), cpu = ProcessSeconds() - cpu0;
      c.seconds += s;
      c.longest = std::max(c.longest, s);
      c.cpu += cpu;
      c.longestCpu = std::max(c.longestCpu, cpu);
      ++c.frames;
      if (arrived) return c;
      arrived = runtime.scenes().active() && runtime.scenes().active()->name() == scene;
    }
    c.seconds = -1;
    return c;
  }
  Runtime runtime;
};

void BM_SceneChanges(benchmark::State& state) {
  double toHome = 0, toDrive = 0, longest = 0, driveFrames = 0, toDriveCpu = 0, longestCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    game.runtime.scenes().LoadScene("garage");
    game.StepUntil("garage");
    state.ResumeTiming();
    game::GameController::instance->SceneTwo();
    const Game::Change home = game.StepUntil("Home");
    game::GameController::instance->SceneThree();
    const Game::Change drive = game.StepUntil("PlayOne");
    if (home.seconds < 0 || drive.seconds < 0) {
      state.SkipWithError("a scene change never arrived");
      return;
    }
    toHome = home.seconds;
    toDrive = drive.seconds;
    driveFrames = drive.frames;
    toDriveCpu = drive.cpu;
    longestCpu = std::max({longestCpu, home.longestCpu, drive.longestCpu});
    longest = std::max({longest, home.longest, drive.longest});
  }
  state.counters["garage_to_home_s"] = toHome;
  state.counters["home_to_playone_s"] = toDrive;
  state.counters["home_to_playone_frames"] = driveFrames;
  state.counters["longest_frame_ms"] = longest * 1e3;
  state.counters["home_to_playone_cpu_s"] = toDriveCpu;
  state.counters["longest_frame_cpu_ms"] = longestCpu * 1e3;
}
BENCHMARK(BM_SceneChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HudLayoutAndDrawList(benchmark::State& state) {
  Game game;
  game.runtime.scenes().LoadScene("PlayOne");
  game.StepUntil("PlayOne");
  UiSubsystem& ui = UiSubsystem::Of(game.runtime);
  ui.SetScreenSize({1280, 720});
  game::GameController* hub = game::GameController::instance.get();
  int frame = 0;
  for (auto _ : state) {
    // What drive monitoring changes every frame: the speed text.
    hub->speed = static_cast<float>(frame++ % 120);
    hub->LateUpdate();
    ui.Layout();
    benchmark::DoNotOptimize(ui.BuildDrawList().vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(ui.drawList().vertices().size());
}
BENCHMARK(BM_HudLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
