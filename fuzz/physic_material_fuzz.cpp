// Physic material files: a material, or a stopped game with one error; nothing crashes.
#include <cstddef>
#include <cstdint>

#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/physics/physic_material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const fuzz::Folder& folder = fuzz::Folder::Get();
  folder.Write("build.json", R"({ "scenes": ["s"] })");
  folder.Write("scenes/s.scene.json", R"({ "objects": [] })");
  folder.Write("physics/m.json", data, size);
  engine::Runtime rt;
  auto content = std::make_shared<engine::Content>(folder.path());
  rt.scenes().SetSource(std::make_unique<engine::ContentScenes>(rt, content, content->LoadBuildOrder()));
  const auto material = engine::PhysicMaterial::Load(rt, "m");
  if (!material && !rt.quitRequested()) abort();  // the file exists: a material, or broken data
  return 0;
}
