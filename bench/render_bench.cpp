// CPU time to build and submit one frame: the gallery scene, and a city block of 2,000 static
// meshes. "build" culls, sorts and merges without GL; "submit" also issues the GL calls to an
// offscreen context. Mesa's llvmpipe rasterises on its own threads; the swap that waits for it is
// not timed, so the figure is the CPU cost of building and submitting.
// Counters: draw_calls, visible renderers, static batches.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/offscreen_window.h"
#include "engine/app/window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/app/engine_types.h"
#include "engine/prefs/pref_store.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/gl_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"

namespace {

using namespace engine;

const std::filesystem::path kContent = HAULWAY_CONTENT_DIR;

using haulway_bench::SharedWindow;

struct Bench {
  explicit Bench(bool gl) {
    Log::SetEcho(false);
    RegisterEngineTypes();
    runtime.SetPrefs(PrefStore::InMemory());
    std::unique_ptr<RenderDevice> device;
    if (gl) {
      if (!SharedWindow()) return;
      device = GlDevice::Create(nullptr);
      if (!device) return;
    }
    render = &runtime.AddSubsystem(std::make_unique<RenderSubsystem>(runtime, std::move(device)));
    render->SetScreenSize({1280, 720});
    ready = true;
  }
  void LoadGallery() {
    auto content = std::make_shared<Content>(kContent);
    content->LoadLayers(runtime.layers());
    runtime.scenes().SetSource(std::make_unique<ContentScenes>(runtime, content, content->LoadBuildOrder()));
    runtime.scenes().LoadScene("gallery");
    runtime.Step(1.0 / 60.0);
    runtime.Step(1.0 / 60.0);
  }
  // A 400 x 400 m block: 2,000 static boxes (buildings, kerbs, posts) in 8 materials, a street-level
  // camera looking down the main street, a shadowed sun.
  void BuildCityBlock() {
    Scene& scene = runtime.scenes().CreateScene("city");
    auto cube = Mesh::Cube();
    std::vector<std::shared_ptr<Material>> materials;
    for (int m = 0; m < 8; ++m) {
      auto mat = std::make_shared<Material>("City " + std::to_string(m));
      mat->SetMainTexture(TextureLibrary::Get(m % 2 ? "windows" : "concrete"));
      mat->color = {0.7f + 0.04f * static_cast<float>(m), 0.8f, 0.9f - 0.05f * static_cast<float>(m), 1};
      materials.push_back(mat);
    }
    for (int i = 0; i < 2000; ++i) {
      GameObject* o = scene.CreateObject("Block " + std::to_string(i));
      const float x = static_cast<float>(i % 50) * 8.0f - 200.0f, z = static_cast<float>(i / 50) * 10.0f - 200.0f;
      const float h = 4.0f + static_cast<float>((i * 7919) % 23);
      o->transform().SetPosition({x, h * 0.5f, z});
      o->transform().SetLocalScale({6.0f, h, 7.0f});
      o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
      MeshRenderer* r = o->AddComponent<MeshRenderer>();
      r->materials = {materials[static_cast<std::size_t>(i) % materials.size()]};
      r->isStatic = true;
    }
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetRotation(Euler(40, 60, 0));
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    GameObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({4, 2, -220});
    cam->transform().SetRotation(Euler(3, 0, 0));
    cam->AddComponent<Camera>()->farClipPlane = 1500;
    runtime.Step(1.0 / 60.0);
  }
  void Frame() { render->Render(runtime); }
  // Swapping waits for llvmpipe to rasterise: outside the timed part.
  void Present() {
    if (render->device()) SharedWindow()->Present();
  }
  void Report(benchmark::State& state) {
    const FrameStats& s = render->lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["batches"] = s.staticBatches;
    state.counters["shadow_casters"] = s.shadowCasters;
  }

  Runtime runtime;
  RenderSubsystem* render = nullptr;
  bool ready = false;
};

void RunFrames(benchmark::State& state, Bench& b) {
  for (int i = 0; i < 3; ++i) {  // uploads and programs happen once
    b.Frame();
    b.Present();
  }
  for (auto _ : state) {
    b.Frame();
    if (b.render->device()) {
      state.PauseTiming();
      b.Present();
      state.ResumeTiming();
    }
  }
  b.Report(state);
}

void BM_GalleryBuild(benchmark::State& state) {
  Bench b(false);
  b.LoadGallery();
  RunFrames(state, b);
}
BENCHMARK(BM_GalleryBuild)->Unit(benchmark::kMicrosecond);

void BM_GallerySubmit(benchmark::State& state) {
  Bench b(true);
  if (!b.ready) {
    state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)");
    return;
  }
  b.LoadGallery();
  RunFrames(state, b);
}
BENCHMARK(BM_GallerySubmit)->Unit(benchmark::kMicrosecond);

void BM_CityBlock2000Build(benchmark::State& state) {
  Bench b(false);
  b.BuildCityBlock();
  RunFrames(state, b);
}
BENCHMARK(BM_CityBlock2000Build)->Unit(benchmark::kMicrosecond);

void BM_CityBlock2000Submit(benchmark::State& state) {
  Bench b(true);
  if (!b.ready) {
    state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs EGL + Mesa)");
    return;
  }
  b.BuildCityBlock();
  RunFrames(state, b);
}
BENCHMARK(BM_CityBlock2000Submit)->Unit(benchmark::kMicrosecond);

// The same block with nothing marked static: 2,000 separately culled and drawn meshes.
void BM_CityBlock2000Dynamic(benchmark::State& state) {
  Bench b(false);
  b.BuildCityBlock();
  for (MeshRenderer* r : b.runtime.FindObjectsOfType<MeshRenderer>()) r->isStatic = false;
  RunFrames(state, b);
}
BENCHMARK(BM_CityBlock2000Dynamic)->Unit(benchmark::kMicrosecond);

}  // namespace
