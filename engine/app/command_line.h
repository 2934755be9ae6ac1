#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct CommandLine {
  std::string scene;         // empty: the first scene of the build order
  std::string dataDir;       // empty: the user's data directory
  std::string contentDir;    // empty: the content the game was built with
  std::string scenario;
  std::optional<uint64_t> seed;
  std::optional<long long> frames;
  std::optional<std::pair<int, int>> size;  // --size WxH: window size in screen coordinates
  std::string screenshot;    // --screenshot FILE: render the first frames, write a PNG, exit
  bool fullscreen = false;
  bool headless = false;
  bool help = false;
};

// Parses argv[1..]. On a bad or unavailable flag, returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace engine
