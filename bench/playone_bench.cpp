// The driving scene "PlayOne" as the game runs it: load time headless and with rendering,
// resident memory after the load, and the CPU cost of a frame while truck 0 drives down the
// road, split into the physics step, the rest of the frame (input, components, routines,
// sound) and building the rendered frame (cull, sort, batch; "submit" adds the GL calls to an
// offscreen Mesa context). Counters: rss_mb, draw_calls, visible renderers. Beside them the
// physics step alone: truck 0 and its trailer driving in "PlayOne" against the same truck on the
// flat ground of the vehicle tests (their ratio says what the map's static world costs), and
// "PlayOne" with 0, 20, 60 and 100 more trucks parked on its roads; and the frame of a camera
// view change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <memory>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/game_runtime.h"
#include "bench/offscreen_window.h"
#include "camera/camera_manager.h"
#include "camera/route_guide.h"
#include "engine/app/window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/data/content.h"
#include "engine/data/scene_builder.h"
#include "engine/prefs/pref_store.h"
#include "engine/math/rotation.h"
#include "engine/render/gl_device.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"
#include "vehicle/traffic_spawner.h"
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
  long steps = 0;
  Clock::time_point started;
  double PerStep() const { return steps > 0 ? seconds / static_cast<double>(steps) : 0.0; }
};
class ClockStart : public Subsystem {
 public:
  explicit ClockStart(PhysicsClock& c) : c_(c) {}
  void FixedStep(Runtime&, float) override {
    c_.started = Clock::now();
    ++c_.steps;
  }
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
    content = haulway_bench::SetUpGameRuntime(runtime, std::make_unique<ClockStart>(physicsClock),
                                              std::make_unique<ClockStop>(physicsClock));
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
    ready = true;
  }
  // The load as the player waits for it: the scene, its first frame, and the first picture.
  // `traffic` false: the roads are emptied in the first frames, for the benches that time the
  // player's rig against the world rather than the traffic (traffic_bench times that).
  void Load(bool traffic = true) {
    runtime.scenes().LoadScene("PlayOne");
    // The load takes effect at the end of a frame, once the scene's preload work is done.
    while (runtime.scenes().loading()) runtime.Step(kFrame);
    runtime.Step(kFrame);
    if (!traffic)
      if (auto* spawner = runtime.FindAnyOfType<game::TrafficSpawner>()) {
        spawner->traffic = false;
        for (int i = 0; i < 120; ++i) runtime.Step(kFrame);
      }
    if (runtime.rendering()) SharedWindow()->Present();
  }
  // The vehicle tests' flat ground (a 4 km square) in a scene of its own, truck 0 on it, and a
  // straight route of 3.8 km along it for the virtual driver.
  void LoadFlat() {
    Scene& scene = runtime.scenes().CreateScene("flat");
    const std::string fixture = std::string(HAULWAY_CONTENT_DIR) + "/../tests/fixtures/vehicle/test_ground.json";
    std::ifstream in(fixture);
    const Json ground = Json::parse(in);
    LoadContext ctx;
    ctx.file = fixture;
    ctx.runtime = &runtime;
    ObjectBuilder builder(*content, ctx);
    for (const Json& entry : ground["objects"]) builder.Build(entry, scene, nullptr);
    ctx.RunFixups();
    constexpr float kX = -500.0f, kFrom = -1900.0f, kTo = 1900.0f;
    GameObject* truck = Instantiate(runtime, Prefab{"vehicles/truck0"}, {kX, 0.2f, kFrom}, glm::quat(1, 0, 0, 0));
    if (truck) truck->SetTag("Player");
    GameObject* route = scene.CreateObject("Route");
    for (float z = kFrom + 30.0f; z <= kTo; z += 50.0f)
      scene.CreateObject("P", route)->transform().SetPosition({kX, 0.0f, z});
    runtime.Step(kFrame);
  }
  // `count` trucks parked along the lanes of a route, engine off, none within 50 m of the route
  // that truck 0 drives.
  void ParkTrucks(int count, const char* parkRoute, const char* driveRoute) {
    GameObject* park = runtime.Find(parkRoute);
    GameObject* drive = runtime.Find(driveRoute);
    if (!park || !drive) return;
    std::vector<GameObject*> points;
    for (const auto& p : park->children()) {
      bool clear = true;
      for (const auto& d : drive->children())
        clear = clear && glm::distance(p->transform().position(), d->transform().position()) > 50.0f;
      if (clear) points.push_back(p.get());
    }
    for (int i = 0; i < count && !points.empty(); ++i) {
      const std::size_t at = static_cast<std::size_t>(i) * points.size() / static_cast<std::size_t>(count);
      const glm::vec3 p = points[at]->transform().position();
      const glm::vec3 next = points[std::min(at + 1, points.size() - 1)]->transform().position();
      const glm::quat facing = glm::length(next - p) > 0.1f ? LookRotation(next - p) : glm::quat(1, 0, 0, 0);
      GameObject* truck = Instantiate(runtime, Prefab{"vehicles/truck1"}, p + glm::vec3(0, 0.3f, 0), facing);
      if (!truck) continue;
      truck->SetTag("Untagged");
      // Off the pad that the virtual driver holds: only truck 0 drives.
      if (auto* v = truck->GetComponent<game::VehicleController>()) v->mobileController = true;
    }
    runtime.Step(kFrame);
  }
  game::VehicleController* Player() {
    GameObject* p = runtime.FindWithTag("Player");
    return p ? p->GetComponent<game::VehicleController>() : nullptr;
  }

  Runtime runtime;
  std::shared_ptr<Content> content;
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

// Couples truck 0's trailer and sets the virtual driver going along `routePath`, then gives it
// 20 s to get going (the benchmarks then time a fixed 30 s of the drive, the same stretch of road
// however fast a run is); false (the benchmark skipped) when the scene lacks either.
bool StartDriving(Game& game, const char* routePath, benchmark::State& state) {
  game::VehicleController* truck = game.Player();
  GameObject* route = game.runtime.Find(routePath);
  if (!truck || !route) {
    state.SkipWithError("no Player vehicle or no route to drive");
    return false;
  }
  if (auto* hitch = truck->gameObject().GetComponent<game::TrailerHitch>()) {
    hitch->TrailerOn();
    hitch->GetTrailer(1);
  }
  std::string why;
  if (!game::VirtualDriver::Drive(game.runtime, *route, 60.0f, &why)) {
    state.SkipWithError(why.c_str());
    return false;
  }
  for (int i = 0; i < 20 * 60; ++i) {
    game.runtime.Step(kFrame);
    // Present as the game does: unpresented frames pile up inside the GL driver.
    if (game.runtime.rendering()) SharedWindow()->Present();
  }
  return true;
}

constexpr const char* kPlayOneRoute = "/World/CityRoutes/Frankfurt-Warsaw";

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
  if (!StartDriving(game, kPlayOneRoute, state)) return;
  game::VehicleController* truck = game.Player();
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
BENCHMARK(BM_DriveFrameHeadless)->Iterations(30 * 60)->Unit(benchmark::kMicrosecond);

// The frame plus building the picture without GL: the renderer's own CPU work.
void BM_DriveFrameRenderBuild(benchmark::State& state) { DriveBench(state, false, true); }
BENCHMARK(BM_DriveFrameRenderBuild)->Iterations(30 * 60)->Unit(benchmark::kMicrosecond);

// Everything the game does per frame at a window, GL calls included (Mesa llvmpipe).
void BM_DriveFrameRendered(benchmark::State& state) { DriveBench(state, true, false); }
BENCHMARK(BM_DriveFrameRendered)->Iterations(30 * 60)->Unit(benchmark::kMicrosecond);

// The physics step alone (the subsystem's fixed step, per step), one frame of each game in turn: truck 0
// and its trailer driving in "PlayOne", and the same on the flat ground.
void BM_PhysicsStepPlayOneOverFlat(benchmark::State& state) {
  Game map(false), flat(false);
  map.Load(false);
  flat.LoadFlat();
  if (!StartDriving(map, kPlayOneRoute, state) || !StartDriving(flat, "/Route", state)) return;
  map.physicsClock = flat.physicsClock = PhysicsClock{};
  // A fixed stretch of the drive, as for the added trucks below.
  for (auto _ : state) {
    map.runtime.Step(kFrame);
    flat.runtime.Step(kFrame);
  }
  const double playone = map.physicsClock.PerStep(), onFlat = flat.physicsClock.PerStep();
  state.counters["playone_us"] = playone * 1e6;
  state.counters["flat_us"] = onFlat * 1e6;
  state.counters["ratio"] = onFlat > 0 ? playone / onFlat : 0.0;
  state.counters["playone_speed"] = map.Player()->speed;
  state.counters["flat_speed"] = flat.Player()->speed;
}
BENCHMARK(BM_PhysicsStepPlayOneOverFlat)->Iterations(30 * 60)->Unit(benchmark::kMicrosecond);

// The physics step (per step) in "PlayOne" with truck 0 driving and `range(0)` more trucks parked on the
// roads (vehicles never sleep, so each costs its wheels every step). Every run times the same 30 s
// of the drive: with a count of frames left to the library, a costlier run would stop earlier on
// the route, where the step costs something else. Counters: the mean speed over those frames and
// the distance truck 0 covered in them (the same in every run unless something blocks it).
void BM_PhysicsStepAddedTrucks(benchmark::State& state) {
  Game game(false);
  game.Load(false);
  game.ParkTrucks(static_cast<int>(state.range(0)), "/World/CityRoutes/Vienna-Budapest", kPlayOneRoute);
  if (!StartDriving(game, kPlayOneRoute, state)) return;
  game.physicsClock = PhysicsClock{};
  game::VehicleController* truck = game.Player();
  const glm::vec3 start = truck->transform().position();
  double speed = 0;
  long frames = 0;
  for (auto _ : state) {
    game.runtime.Step(kFrame);
    speed += truck->speed;
    ++frames;
  }
  state.counters["physics_us"] = game.physicsClock.PerStep() * 1e6;
  state.counters["speed"] = speed / static_cast<double>(std::max(frames, 1L));
  state.counters["distance_m"] = glm::distance(start, truck->transform().position());
}
BENCHMARK(BM_PhysicsStepAddedTrucks)->Arg(0)->Arg(20)->Arg(60)->Arg(100)->Iterations(30 * 60)->Unit(benchmark::kMicrosecond);

// A press of the camera button as the frame it lands in: the view change (markers looked up,
// the camera moved onto or off the truck, the heads-up pieces moved) and that frame's step,
// cycling through every view while truck 0 stands after its hand-over. Counter: the longest.
void BM_ViewChangeFrameHeadless(benchmark::State& state) {
  Game game(false);
  game.Load();
  for (int i = 0; i < 3 * 60; ++i) game.runtime.Step(kFrame);
  auto* views = game.runtime.FindAnyOfType<game::CameraManager>();
  if (!views || !views->handedOver()) {
    state.SkipWithError("no CameraManager, or the truck was not handed over");
    return;
  }
  double longest = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    views->ChangeCamera();
    game.runtime.Step(kFrame);
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["longest_ms"] = longest * 1e3;
}
BENCHMARK(BM_ViewChangeFrameHeadless)->Iterations(50)->Unit(benchmark::kMillisecond);

// The satnav laying its way anew as the frame it lands in: the shortest way along the lanes from
// Frankfurt's spawn point to another city's station (alternating, so every lay is a fresh one),
// the stretch ahead drawn, and that frame's step. Counter: the longest.
void BM_RouteRelayFrameHeadless(benchmark::State& state) {
  Game game(false);
  game.Load();
  for (int i = 0; i < 60; ++i) game.runtime.Step(kFrame);
  auto* guide = game.runtime.FindAnyOfType<game::RouteGuide>();
  engine::GameObject* targets[] = {game.runtime.Find("/Markers/Cities/Vienna/Station"),
                                   game.runtime.Find("/Markers/Cities/Budapest/Station")};
  if (!guide || !targets[0] || !targets[1]) {
    state.SkipWithError("no RouteGuide or no stations");
    return;
  }
  double longest = 0;
  int i = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    guide->SetTarget(targets[i++ % 2]);
    game.runtime.Step(kFrame);
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  if (guide->noWay) state.SkipWithError("no way was found");
  state.counters["longest_ms"] = longest * 1e3;
}
BENCHMARK(BM_RouteRelayFrameHeadless)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
