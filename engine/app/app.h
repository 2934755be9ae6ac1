#pragma once
// The program around the engine: command line, data directory, content, main loop, scenarios.
#include <filesystem>
#include <functional>

namespace engine {

class Runtime;
class ScenarioRunner;

struct AppSetup {
  std::filesystem::path defaultContent;   // used when --content is not given
  std::function<void()> registerTypes;    // every component type the content may name
  std::function<void(ScenarioRunner&)> addScenarioCommands;  // the game's own scenario commands
};

int RunApp(int argc, char** argv, const AppSetup& setup);

// $XDG_DATA_HOME/haulway, else ~/.local/share/haulway.
std::filesystem::path DefaultDataDir();

}  // namespace engine
