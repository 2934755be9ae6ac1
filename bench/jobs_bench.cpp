// A job's start and its coupling as the player meets them in "PlayOne", headless: the frame in
// which the truck stops in Frankfurt's station zone and the board opens, the frame of the accept
// click (the delivery zone copied to the drop point, the countdown, the gauges, the parked
// trailer shown in its variant), and the frame in which the truck reaches the pick-up trigger
// and its trailer couples (shown, its body and wheels joining the world). Counters: each of the
// three frames and the longest, in ms of this thread's CPU; goal under 16 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "bench/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/content.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "game/game_controller.h"
#include "jobs/mission_button.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

struct Game {
  Game() {
    haulway_bench::SetUpGameRuntime(runtime);
    runtime.scenes().LoadScene("PlayOne");
    for (int i = 0; i < 120; ++i) runtime.Step(kFrame);
  }
  // CPU seconds of one frame on this thread (the machine may be busy with other work), with
  // `before` run first inside it as an event of that frame would be.
  template <class F>
  double Frame(F before) {
    const double t0 = ThreadSeconds();
    before();
    runtime.Step(kFrame);
    return ThreadSeconds() - t0;
  }
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  // The truck put at rest on `spot`, facing as it does.
  void Place(const char* spot) {
    GameObject* truck = runtime.FindWithTag("Player");
    GameObject* at = runtime.Find(spot);
    if (!truck || !at) return;
    truck->transform().SetPositionAndRotation(at->transform().position() + glm::vec3(0, 0.2f, 0), at->transform().rotation());
    if (auto* body = truck->GetComponent<Rigidbody>()) {
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
    }
  }
  Runtime runtime;
};

void BM_JobStartAndCoupling(benchmark::State& state) {
  double stop = 0, accept = 0, couple = 0, longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    game::GameController* hub = game::GameController::instance.get();
    jobs::MissionButton* row = hub && !hub->missionButArray.empty() ? hub->missionButArray[0].get() : nullptr;
    GameObject* parked = hub && !hub->PlayerTrailer.empty() ? hub->PlayerTrailer[0].get() : nullptr;
    if (!row || !parked) {
      state.SkipWithError("the driving scene has no job board or pick-up point");
      return;
    }
    // Settled in the station zone: the stop opens the board within the next frames.
    game.Place("/Markers/Cities/Frankfurt/Station");
    double s = 0;
    for (int i = 0; i < 180 && !hub->JobPanel->activeSelf(); ++i)
      s = game.Frame([] {});
    stop = s;
    for (int i = 0; i < 60; ++i) game.runtime.Step(kFrame);  // the rows refresh their locks
    state.ResumeTiming();
    accept = game.Frame([&] { row->AcceptClickButton(); });
    state.PauseTiming();
    for (int i = 0; i < 30; ++i) game.runtime.Step(kFrame);
    game.Place("/Markers/Cities/Frankfurt/PlayerTrailer/PickUp");
    state.ResumeTiming();
    couple = 0;
    // The trigger's frame and the few after it, in which the shown trailer's body joins the world.
    for (int i = 0, after = 0; i < 30 && after < 5; ++i) {
      couple = std::max(couple, game.Frame([] {}));
      if (!parked->activeSelf()) ++after;
    }
    state.PauseTiming();
    if (parked->activeSelf() || !hub->MissionActive) {
      state.SkipWithError("the job did not start or the trailer did not couple");
      return;
    }
    longest = std::max({longest, stop, accept, couple});
    state.ResumeTiming();
  }
  state.counters["stop_frame_ms"] = stop * 1e3;
  state.counters["accept_frame_ms"] = accept * 1e3;
  state.counters["couple_frame_ms"] = couple * 1e3;
  state.counters["longest_frame_ms"] = longest * 1e3;
}
BENCHMARK(BM_JobStartAndCoupling)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
