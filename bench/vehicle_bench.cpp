// The vehicle controller's cost: its frame pass and its fixed-step pass alone, the ground check
// within the frame pass, a whole frame of the runtime with one driven 10 t truck (physics
// included), the ten-minute mixed drive that the tests run for one minute (it fails the benchmark
// on a NaN or a body below the ground), and a frame of the skid-mark ring with four sliding
// wheels: its CPU (sections, mesh rebuild, the renderer's frame build) and its draw calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>


#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"
#include "tests/fixtures/vehicle/vehicle_world.h"
#include "vehicle/skidmarks.h"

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

// The ground check alone, on the same cruise: its share of the frame pass is this over that.
void BM_GroundCheck(benchmark::State& state) {
  VehicleWorld w;
  game::VehicleController* v = Cruising(w);
  for (auto _ : state) v->GroundPhysicsMaterial();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroundCheck)->Unit(benchmark::kNanosecond);

// Four wheels sliding in a full ring of 1,024 sections: each frame adds a section a wheel, the
// ring's mesh is rebuilt once and the renderer builds its frame (no GL). Counters: draw_calls of
// the whole frame (the ring is the only renderer), live quads.
void BM_SkidmarkRingFrame(benchmark::State& state) {
  VehicleWorld w;
  auto& render = w.rt.AddSubsystem(std::make_unique<engine::RenderSubsystem>(w.rt, nullptr));
  render.SetScreenSize({1280, 720});
  engine::GameObject* cam = w.scene->CreateObject("Camera");
  cam->transform().SetPosition({0, 30, -40});
  cam->transform().SetRotation(engine::Euler(37.0f, 0.0f, 0.0f));  // down onto the trails
  cam->AddComponent<engine::Camera>();
  engine::GameObject* o = w.scene->CreateObject("KDRSkidmarksManager");
  auto* marks = o->AddComponent<game::Skidmarks>();
  o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
      std::make_shared<engine::Material>("Skidmarks", engine::ShaderKind::VertexColorDecal));
  int last[4] = {-1, -1, -1, -1};
  float z = 0.0f;
  const auto slide = [&] {
    for (int wheel = 0; wheel < 4; ++wheel) {
      const glm::vec3 at{(wheel % 2 ? 1.0f : -1.0f) + std::sin(z * 0.05f) * 4.0f, 0.0f, z + (wheel / 2) * 4.0f};
      last[wheel] = marks->AddSkidMark(at, {0, 1, 0}, 0.7f, last[wheel], wheel < 2 ? game::Skidmarks::RubberTint()
                                                                                    : game::Skidmarks::EarthTint());
    }
    z = std::fmod(z + 0.3f, 60.0f);
  };
  while (marks->numMarks < marks->maxMarks) slide();
  w.rt.Step(kStep);
  for (auto _ : state) {
    slide();
    marks->LateUpdate();
    render.Render(w.rt);
  }
  state.counters["draw_calls"] = render.lastFrameStats().drawCalls;
  state.counters["quads"] = static_cast<double>(marks->mesh()->triangles().size() / 6);
}
BENCHMARK(BM_SkidmarkRingFrame)->Unit(benchmark::kMicrosecond);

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
