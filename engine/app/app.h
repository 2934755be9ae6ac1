#pragma once
// The program around the engine: command line, data directory, content, main loop, scenarios.
#include <filesystem>
#include <functional>

namespace engine {

class Runtime;

struct AppSetup {
  std::filesystem::path defaultContent;   // used when --content is not given
  std::function<void()> registerTypes;    // every component type the content may name
};

int RunApp(int argc, char** argv, const AppSetup& setup);

// $XDG_DATA_HOME/haulway, else ~/.local/share/haulway.
std::filesystem::path DefaultDataDir();

}  // namespace engine
