// A delivery in "PlayOne" and its result page, frame by frame: the frame of the hand-over (the
// pay-out's store transaction on a store on disk, the page coming in) and every frame of the
// page until its total has counted up. The time of an iteration is its longest frame; counters
// give the hand-over frame and the mean. Goal: the longest frame under 16 ms on one core
// (`taskset -c 2 build/bench/bench/result_bench`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "bench/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_subsystem.h"
#include "game/game_controller.h"
#include "jobs/job_result.h"
#include "jobs/job_run.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"
#include "vehicle/trailer_hitch.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

struct Game {
  std::filesystem::path dir;
  Runtime runtime;
  RenderSubsystem* render = nullptr;
  std::shared_ptr<Content> content;

  Game() {
    content = haulway_bench::SetUpGameRuntime(runtime);
    // A store on disk, as the pay-out writes it in the game.
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-result-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    runtime.SetPrefs(PrefStore::Open(dir));
    render = &runtime.AddSubsystem(std::make_unique<RenderSubsystem>(runtime, nullptr));
    render->SetScreenSize({1280, 720});
    runtime.SetRendering(false);
    runtime.scenes().LoadScene("PlayOne");
    Frames(60);
  }
  ~Game() {
    runtime.scenes().UnloadAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Step(kFrame);
  }
  // Frankfurt's second job accepted, its trailer coupled, a few seconds on the clock.
  bool StartJob() {
    game::GameController* gc = game::GameController::instance.get();
    jobs::MissionProgress* progress = jobs::MissionProgress::instance.get();
    jobs::MissionTimer* timer = jobs::MissionTimer::instance.get();
    if (!gc || !progress || !timer) return false;
    progress->_currentCityNo = 0;
    progress->_currMissionIndex = 1;
    if (!jobs::StartJob(*gc, *progress, *timer)) return false;
    if (gc->playerIns)
      if (auto* hitch = gc->playerIns->GetComponent<game::TrailerHitch>()) hitch->TrailerOn();
    Frames(120);
    return true;
  }
};

void ResultPage(benchmark::State& state, bool renderBuild) {
  Game game;
  if (!jobs::JobResultController::instance) {
    state.SkipWithError("no result page in PlayOne");
    return;
  }
  double handOver = 0, sum = 0, longestOfAll = 0, trigger = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!game.StartJob()) {
      state.SkipWithError("no job to start");
      return;
    }
    state.ResumeTiming();
    double longest = 0;
    jobs::JobResultController& page = *jobs::JobResultController::instance;
    for (int frame = 0; frame < 600 && !(frame > 0 && page.finished); ++frame) {
      const auto t0 = Clock::now();
      if (frame == 0 && !page.JobDoneTrigger()) {
        state.SkipWithError("the delivery did not pay");
        return;
      }
      if (frame == 0) trigger += std::chrono::duration<double>(Clock::now() - t0).count();
      game.runtime.Step(kFrame);
      if (renderBuild) game.render->Render(game.runtime);
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      if (frame == 0) handOver += s;
      longest = std::max(longest, s);
      sum += s;
      ++frames;
    }
    state.SetIterationTime(longest);
    longestOfAll = std::max(longestOfAll, longest);
    state.PauseTiming();
    if (auto* gc = game::GameController::instance.get()) gc->MissionContinue();
    game.Frames(30);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<long>(state.iterations(), 1));
  state.counters["handover_ms"] = handOver / n * 1e3;
  state.counters["mean_ms"] = sum / static_cast<double>(std::max(frames, 1L)) * 1e3;
  state.counters["longest_ms"] = longestOfAll * 1e3;
  state.counters["trigger_ms"] = trigger / n * 1e3;
}

// The frame pass alone: physics, components, routines, the page's counters.
void BM_ResultPageHeadless(benchmark::State& state) { ResultPage(state, false); }
BENCHMARK(BM_ResultPageHeadless)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame plus building the picture (cull, sort, batch, the page's text), without GL calls.
void BM_ResultPageRenderBuild(benchmark::State& state) { ResultPage(state, true); }
BENCHMARK(BM_ResultPageRenderBuild)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
