// The driving scene "PlayOne" as the game runs it: load time headless and with rendering,
// resident memory after the load, and the CPU cost of a frame while truck 0 drives down the
// road, split into the physics step, the rest of the frame (input, components, routines,
// sound) and building the rendered frame (cull, sort, batch; "submit" adds the GL calls to an
// offscreen Mesa context). Counters: rss_mb, draw_calls, visible renderers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "bench/offscreen_window.h"
#include "engine/app/window.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/data/content.h"
#include "engine/app/engine_types.h"
#include "engine/prefs/pref_store.h"
#include "engine/input/input.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"
#include "game/game_types.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/virtual_driver.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

using haulway_bench::SharedWindow;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Brackets the physics subsystem's step: one stopwatch before it, one after.
struct PhysicsClock {
  double seconds = 0;
  Clock::time_point started;
};
class ClockStart : public Subsystem {
 public:
  explicit ClockStart(PhysicsClock& c) : c_(c) {}
  void FixedStep(Runtime&, float) override { c_.started = Clock::now(); }
  PhysicsClock& c_;
};
class ClockStop : public Subsystem {
 public:
  explicit ClockStop(PhysicsClock& c) : c_(c) {}
  void FixedStep(Runtime&, float) override {
    c_.seconds += std::chrono::duration<double>(Clock::now() - c_.started).count();
  }
  PhysicsClock& c_;
};

struct Game {
  explicit Game(bool gl) {
    static const bool registered = [] {
      Log::SetEcho(false);
      RegisterEngineTypes();
      game::RegisterGameTypes();
      return true;
    }();
    (void)registered;
    runtime.SetPrefs(PrefStore::InMemory());
    Input::Of(runtime);
    runtime.AddSubsystem(std::make_unique<ClockStart>(physicsClock));
    AddPhysics(runtime);
    runtime.AddSubsystem(std::make_unique<ClockStop>(physicsClock));
    AddAudio(runtime, AudioBackendKind::Silent);
    std::unique_ptr<RenderDevice> device;
    if (gl) {
      if (!SharedWindow()) return;
      device = GlDevice::Create(nullptr);
      if (!device) return;
      TextureLibrary::MakeAll();
    }
    render = &runtime.AddSubsystem(std::make_unique<RenderSubsystem>(runtime, std::move(device)));
    render->SetScreenSize({1280, 720});
    runtime.SetRendering(gl);
    auto content = std::make_shared<Content>(HAULWAY_CONTENT_DIR);
    content->LoadLayers(runtime.layers());
    runtime.scenes().SetSource(std::make_unique<ContentScenes>(runtime, content, content->LoadBuildOrder()));
    ready = true;
  }
  // The load as the player waits for it: the scene, its first frame, and the first picture.
  void Load() {
    runtime.scenes().LoadScene("PlayOne");
    runtime.Step(kFrame);
    if (runtime.rendering()) SharedWindow()->Present();
  }
  game::VehicleController* Player() {
    GameObject* p = runtime.FindWithTag("Player");
    return p ? p->GetComponent<game::VehicleController>() : nullptr;
  }

  Runtime runtime;
  RenderSubsystem* render = nullptr;
  PhysicsClock physicsClock;
  bool ready = false;
};

void LoadBench(benchmark::State& state, bool gl) {
  double rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(gl);
    if (!game->ready) {
      state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)");
      return;
    }
    state.ResumeTiming();
    game->Load();
    state.PauseTiming();
    rss = ResidentMegabytes();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["rss_mb"] = rss;
}

void BM_LoadPlayOneHeadless(benchmark::State& state) { LoadBench(state, false); }
BENCHMARK(BM_LoadPlayOneHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadPlayOneRendered(benchmark::State& state) { LoadBench(state, true); }
BENCHMARK(BM_LoadPlayOneRendered)->Unit(benchmark::kMillisecond)->Iterations(5);

// Truck 0 with its trailer coupled, driven by the scenario's virtual driver (through the pad's
// controls) along the Frankfurt-Warsaw route: 20 s to get going, then the frames are timed
// while it keeps driving through town and onto the highway.
void DriveBench(benchmark::State& state, bool gl, bool timeRender) {
  Game game(gl);
  if (!game.ready) {
    state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)");
    return;
  }
  game.Load();
  game::VehicleController* truck = game.Player();
  GameObject* route = game.runtime.Find("/World/CityRoutes/Frankfurt-Warsaw");
  if (!truck || !route) {
    state.SkipWithError("PlayOne has no Player vehicle or no Frankfurt-Warsaw route");
    return;
  }
  if (auto* hitch = truck->gameObject().GetComponent<game::TrailerHitch>()) {
    hitch->TrailerOn();
    hitch->GetTrailer(1);
  }
  std::string why;
  if (!game::VirtualDriver::Drive(game.runtime, *route, 60.0f, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (int i = 0; i < 20 * 60; ++i) {
    game.runtime.Step(kFrame);
    // Present as the game does: unpresented frames pile up inside the GL driver.
    if (gl) SharedWindow()->Present();
  }
  game.physicsClock.seconds = 0;
  long frames = 0;
  double frameSeconds = 0, renderSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.runtime.Step(kFrame);
    const auto t1 = Clock::now();
    if (timeRender) game.render->Render(game.runtime);
    const auto t2 = Clock::now();
    if (gl) {
      state.PauseTiming();
      SharedWindow()->Present();
      state.ResumeTiming();
    }
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    renderSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++frames;
  }
  const double n = static_cast<double>(std::max(frames, 1L));
  state.counters["physics_us"] = game.physicsClock.seconds / n * 1e6;
  state.counters["frame_pass_us"] = (frameSeconds - game.physicsClock.seconds) / n * 1e6;
  if (timeRender) state.counters["render_us"] = renderSeconds / n * 1e6;
  state.counters["speed"] = truck->speed;
  const FrameStats& s = game.render->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["rss_mb"] = ResidentMegabytes();
}

// Headless: physics and the frame pass only.
void BM_DriveFrameHeadless(benchmark::State& state) { DriveBench(state, false, false); }
BENCHMARK(BM_DriveFrameHeadless)->Unit(benchmark::kMicrosecond);

// The frame plus building the picture without GL: the renderer's own CPU work.
void BM_DriveFrameRenderBuild(benchmark::State& state) { DriveBench(state, false, true); }
BENCHMARK(BM_DriveFrameRenderBuild)->Unit(benchmark::kMicrosecond);

// Everything the game does per frame at a window, GL calls included (Mesa llvmpipe).
void BM_DriveFrameRendered(benchmark::State& state) { DriveBench(state, true, false); }
BENCHMARK(BM_DriveFrameRendered)->Unit(benchmark::kMicrosecond);

}  // namespace
