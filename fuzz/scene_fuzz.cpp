// Scene files: any input builds a scene or stops the load with one error; nothing crashes.
#include <cstddef>
#include <cstdint>

#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const fuzz::Folder& folder = fuzz::Folder::Get();
  folder.Write("build.json", R"({ "scenes": ["s"] })");
  folder.Write("scenes/s.scene.json", data, size);
  engine::Runtime rt;
  fuzz::AddSubsystems(rt);
  try {
    auto content = std::make_shared<engine::Content>(folder.path());
    rt.scenes().SetSource(std::make_unique<engine::ContentScenes>(rt, content, content->LoadBuildOrder()));
  } catch (const engine::DataError&) {
    return 0;
  }
  rt.scenes().LoadScene("s");
  rt.Step(1.0 / 60.0);
  return 0;
}
