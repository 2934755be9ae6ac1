// Prefabs made at run time: any input gives a new object or null with one logged error.
#include <cstddef>
#include <cstdint>

#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/scene_builder.h"
#include "fuzz/fuzz_support.h"

// Writes the bytes unparsed as prefab p, so that broken JSON reaches the loader too, then makes p
// in a small running scene. Nothing is caught here: an exception that gets out ends the process,
// and the fuzzer counts that as a find.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const fuzz::Folder& folder = fuzz::Folder::Get();
  folder.Write("build.json", R"({ "scenes": ["s"] })");
  folder.Write("scenes/s.scene.json", R"({ "objects": [ { "name": "Root" } ] })");
  folder.Write("prefabs/p.prefab.json", data, size);
  engine::Runtime rt;
  fuzz::AddSubsystems(rt);
  auto content = std::make_shared<engine::Content>(folder.path());
  // The build order is read here, so build.json has to be written before.
  rt.scenes().SetSource(std::make_unique<engine::ContentScenes>(rt, content, content->LoadBuildOrder()));
  rt.scenes().LoadScene("s");
  rt.Step(1.0 / 60.0);
  engine::Instantiate(rt, engine::Prefab{"p"}, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  rt.Step(1.0 / 60.0);
  return 0;
}
