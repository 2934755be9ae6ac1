/*
 * Turns the command line into one run of the game and an exit code. RunUntilClosed builds the
 * window, the runtime, the subsystems and the content source in that order, then takes one of four
 * paths: a scenario, a headless loop, a fixed-step screenshot run or the played window loop.
 * Window and runtime are its locals, so they are gone when it returns, and RunApp can then ask
 * whether the preference store left values unwritten.
 */
#include "engine/app/app.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "engine/app/app_lifecycle.h"
#include "engine/app/command_line.h"
#include "engine/app/engine_types.h"
#include "engine/app/input_commands.h"
#include "engine/app/scenario.h"
#include "engine/app/sdl_input.h"
#include "engine/app/ui_scenario.h"
#include "engine/app/view_commands.h"
#include "engine/app/window.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/gl_device.h"
#include "engine/render/image_io.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {

namespace {
// The step of runs without a player: fixed, so a frame advances the game by the same time however
// fast the machine is.
constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr long long kScreenshotFrames = 30;
// Kept apart from the 1, 2 and 3 returned below, so a caller can tell lost preferences from a
// failed start.
constexpr int kExitUnsavedPrefs = 4;

// F12: haulway-YYYYMMDD-HHMMSS.png under the data directory's screenshots/.
std::filesystem::path ScreenshotPath(const std::filesystem::path& dataDir) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path path = dataDir / "screenshots" / (std::string("haulway-") + stamp + ".png");
  // Shots within the same second share a stamp: the second gets -2, the third -3, so no earlier
  // picture is overwritten.
  for (int i = 2; std::filesystem::exists(path); ++i)
    path = dataDir / "screenshots" / (std::string("haulway-") + stamp + "-" + std::to_string(i) + ".png");
  return path;
}

// Call it after a step and before Present, while the finished frame is still in the back buffer. A
// failure is logged and returned, so each caller decides whether it ends the run.
bool SaveScreen(const Window& window, const std::filesystem::path& path) {
  std::string error;
  if (!WritePng(path, *ReadScreenPixels(window.drawableSize()), &error)) {
    Log::Error("screenshot: " + error);
    return false;
  }
  Log::Info("screenshot: " + path.string());
  return true;
}
}

// A variable set to nothing counts as unset. With neither variable the data goes under the working
// directory.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "haulway";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "haulway";
  return std::filesystem::current_path() / "haulway-data";
}

namespace {
int RunUntilClosed(int argc, char** argv, const AppSetup& setup) {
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
  if (cl->headless && !cl->screenshot.empty()) {
    std::cerr << "haulway: --screenshot needs rendering; drop --headless (SDL_VIDEODRIVER=offscreen renders without a display)\n";
    return 2;
  }
  // Declared before the runtime, so the GL context outlives everything that draws with it.
  std::unique_ptr<Window> window;
  if (!cl->headless) {
    WindowOptions options;
    if (cl->size) options.size = {cl->size->first, cl->size->second};
    options.fullscreen = cl->fullscreen;
    // A screenshot run takes its time from fixed steps, so waiting for the display would only slow
    // it down.
    options.vsync = cl->screenshot.empty();
    window = Window::Open(options, &error);
    if (!window) {
      std::cerr << "haulway: " << error << "\n  without a display: SDL_VIDEODRIVER=offscreen, or --headless\n";
      return 1;
    }
  }

  // Before any content is read: scenes name their components by type name, and the names must be
  // known by then.
  RegisterEngineTypes();
  if (setup.registerTypes) setup.registerTypes();

  Runtime runtime;
  runtime.SetPrefs(PrefStore::Open(cl->dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl->dataDir)));
  // With --seed the random numbers repeat from run to run; without it the clock's tick count is
  // the seed.
  runtime.random().Seed(cl->seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  // The subsystems in the order their phases run: input first, so every later one reads this
  // frame's input (the window feeds it); then physics, sound, the 3D view and the UI over it.
  Input& input = runtime.AddSubsystem(std::make_unique<Input>());
  // Destroyed before the runtime and the window: it closes SDL's pads and sensors.
  std::unique_ptr<SdlInput> sdlInput;
  if (window) {
    sdlInput = std::make_unique<SdlInput>(input);
    // The listener borrows sdlInput through a bare pointer, so events may be pumped only while
    // sdlInput lives, as in the loops below.
    window->AddEventListener([edge = sdlInput.get()](const SDL_Event& e) { edge->HandleEvent(e); });
  }
  if (window)
    window->AddEventListener([&runtime](const SDL_Event& e) { SavePrefsOnLifecycleEvent(runtime.prefs(), e); });
  AddPhysics(runtime);
  // Sound out of the speakers only for a player at a window; runs and screenshots stay silent.
  AddAudio(runtime, window && cl->screenshot.empty() ? AudioBackendKind::OpenAL : AudioBackendKind::Silent);

  RenderSubsystem* render = nullptr;
  if (window) {
    // Only made with a window, whose GL context it needs. Headless runs leave render null, so
    // every later use of render sits on a path that has a window.
    std::unique_ptr<GlDevice> device = GlDevice::Create(&error);
    if (!device) {
      std::cerr << "haulway: " << error << "\n";
      return 1;
    }
    render = &runtime.AddSubsystem(std::make_unique<RenderSubsystem>(runtime, std::move(device)));
    render->SetScreenSize(window->drawableSize());
    runtime.SetRendering(true);
    TextureLibrary::MakeAll();
    Log::Info("render: " + window->contextDescription());
  }
  runtime.AddSubsystem(std::make_unique<UiSubsystem>(runtime));

  const std::filesystem::path contentDir = cl->contentDir.empty() ? setup.defaultContent : std::filesystem::path(cl->contentDir);
  // A DataError from the content folder or its build order ends the run here with 3, before a
  // scene is loaded.
  try {
    auto content = std::make_shared<Content>(contentDir);
    std::vector<std::string> order = content->LoadBuildOrder();
    runtime.scenes().SetSource(std::make_unique<ContentScenes>(runtime, content, std::move(order)));
  } catch (const DataError& e) {
    Log::Error(e.what());
    return 3;
  }

  // Checked up front, so a mistyped --scene is reported as a usage error and not as a game that
  // stopped on broken data.
  if (!cl->scene.empty() && runtime.scenes().IndexOf(cl->scene) < 0) {
    std::cerr << "haulway: no scene \"" << cl->scene << "\" in " << (contentDir / "build.json").string() << "\n";
    return 2;
  }

  if (!cl->scenario.empty()) {
    if (!cl->scene.empty()) {
      runtime.scenes().LoadScene(cl->scene);
      // A load takes effect at the end of a frame, so one step runs before the scenario's first
      // line. If the game quits in it, its own exit code is returned.
      runtime.Step(kHeadlessFrame);
      if (runtime.quitRequested()) return runtime.exitCode();
    }
    ScenarioRunner runner(runtime, cl->scenario, std::cout, std::cerr);
    if (window) {
      // StepFrame calls this ahead of each step. A closed window becomes a runtime quit with code
      // 0, which StepFrame still reports as a failed scenario, since the script did not reach its
      // end.
      runner.SetBeforeFrame([&window, &runtime, render] {
        window->PumpEvents();
        if (window->quitRequested() && !runtime.quitRequested()) runtime.Quit(0);
        render->SetScreenSize(window->drawableSize());
      });
      runner.AddCommand("screenshot", [&window](ScenarioRunner& r, const ScenarioRunner::Args& a) {
        if (a.size() != 1) r.Malformed("usage: screenshot FILE");
        // The last stepped frame is still in the back buffer: scenarios never swap.
        if (!SaveScreen(*window, a[0])) r.Failed("screenshot: " + a[0] + " cannot be written");
      });
    }
    // The runner's constructor has already filled its table with built-in entries, and adding a
    // name again replaces the entry. The order therefore matters: the game's own commands come
    // last and win over the engine's.
    AddInputScenarioCommands(runner);
    AddUiScenarioCommands(runner);
    AddViewScenarioCommands(runner);
    if (setup.addScenarioCommands) setup.addScenarioCommands(runner);
    return runner.Run();
  }

  if (runtime.scenes().sceneCountInBuildSettings() == 0) {
    std::cerr << "haulway: the build order is empty\n";
    return 3;
  }
  if (cl->scene.empty()) runtime.scenes().LoadScene(0);
  else runtime.scenes().LoadScene(cl->scene);
  if (!window) {
    // Without --frames this runs until the game quits; --frames 0 steps nothing and returns the
    // runtime's exit code as it stands.
    for (long long frame = 0; !runtime.quitRequested() && (!cl->frames || frame < *cl->frames); ++frame)
      runtime.Step(kHeadlessFrame);
    return runtime.exitCode();
  }

  if (!cl->screenshot.empty()) {
    // Fixed steps, so the same scene gives the same picture.
    const long long frames = std::max(cl->frames.value_or(kScreenshotFrames), 1LL);
    for (long long frame = 0; frame < frames && !runtime.quitRequested(); ++frame) {
      window->PumpEvents();
      render->SetScreenSize(window->drawableSize());
      runtime.Step(kHeadlessFrame);
      // The last frame is not presented: after a swap the back buffer's contents are undefined,
      // and SaveScreen has yet to read them.
      if (frame + 1 < frames) window->Present();
    }
    // A game that quit with code 0 still gets its picture saved; a failing code is passed on
    // without one.
    if (runtime.quitRequested() && runtime.exitCode() != 0) return runtime.exitCode();
    return SaveScreen(*window, cl->screenshot) ? 0 : 1;
  }

  const std::filesystem::path dataDir = cl->dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl->dataDir);
  FrameClock clock(window->frameCap());
  for (long long frame = 0; !runtime.quitRequested() && (!cl->frames || frame < *cl->frames); ++frame) {
    window->PumpEvents();
    if (window->quitRequested()) break;
    render->SetScreenSize(window->drawableSize());
    // Here the step's length comes from the clock, not from the fixed 1/60 s of the other paths.
    runtime.Step(clock.Tick());
    if (window->TakeScreenshotRequest()) SaveScreen(*window, ScreenshotPath(dataDir));
    window->Present();
  }
  return runtime.exitCode();
}
}  // namespace

int RunApp(int argc, char** argv, const AppSetup& setup) {
  // The count is not tied to one store, so it is compared before and after: only values lost
  // during this run matter. A failing code from the run itself is kept; only a 0 is replaced.
  const int64_t unsavedBefore = PrefStore::UnsavedAtCloseCount();
  const int code = RunUntilClosed(argc, argv, setup);
  // The store closed with the runtime; a value it could not write is a run that lost data.
  if (code == 0 && PrefStore::UnsavedAtCloseCount() > unsavedBefore) return kExitUnsavedPrefs;
  return code;
}

}  // namespace engine
