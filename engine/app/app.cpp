#include "engine/app/app.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "engine/app/command_line.h"
#include "engine/app/scenario.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/data/engine_types.h"
#include "engine/prefs/pref_store.h"

namespace engine {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "haulway";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "haulway";
  return std::filesystem::current_path() / "haulway-data";
}

int RunApp(int argc, char** argv, const AppSetup& setup) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<CommandLine> cl = ParseCommandLine(args, error);
  if (!cl) {
    std::cerr << "haulway: " << error << "\n" << Usage();
    return 2;
  }
  if (cl->help) {
    std::cout << Usage();
    return 0;
  }
  if (!cl->headless && cl->scenario.empty()) {
    std::cerr << "haulway: this build has no window yet. Run it headless:\n"
                 "  haulway --headless [--scene NAME] [--frames N]\n";
    return 2;
  }

  RegisterEngineTypes();
  if (setup.registerTypes) setup.registerTypes();

  Runtime runtime;
  runtime.SetPrefs(PrefStore::Open(cl->dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl->dataDir)));
  runtime.random().Seed(cl->seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  const std::filesystem::path contentDir = cl->contentDir.empty() ? setup.defaultContent : std::filesystem::path(cl->contentDir);
  try {
    auto content = std::make_shared<Content>(contentDir);
    content->LoadLayers(runtime.layers());
    std::vector<std::string> order = content->LoadBuildOrder();
    runtime.scenes().SetSource(std::make_unique<ContentScenes>(runtime, content, std::move(order)));
  } catch (const DataError& e) {
    Log::Error(e.what());
    return 3;
  }

  if (!cl->scene.empty() && runtime.scenes().IndexOf(cl->scene) < 0) {
    std::cerr << "haulway: no scene \"" << cl->scene << "\" in " << (contentDir / "build.json").string() << "\n";
    return 2;
  }

  if (!cl->scenario.empty()) {
    if (!cl->scene.empty()) {
      runtime.scenes().LoadScene(cl->scene);
      runtime.Step(kHeadlessFrame);
      if (runtime.quitRequested()) return runtime.exitCode();
    }
    ScenarioRunner runner(runtime, cl->scenario, std::cout, std::cerr);
    return runner.Run();
  }

  if (runtime.scenes().sceneCountInBuildSettings() == 0) {
    std::cerr << "haulway: the build order is empty\n";
    return 3;
  }
  if (cl->scene.empty()) runtime.scenes().LoadScene(0);
  else runtime.scenes().LoadScene(cl->scene);
  for (long long frame = 0; !runtime.quitRequested() && (!cl->frames || frame < *cl->frames); ++frame)
    runtime.Step(kHeadlessFrame);
  return runtime.exitCode();
}

}  // namespace engine
