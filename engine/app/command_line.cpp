/*
 * Turns the program's arguments into a CommandLine, stopping at the first one it cannot use.
 * ParseCommandLine walks the list once, taking the word after a flag where the flag needs a value.
 * Only the form of a value is checked here; whether a file or scene exists, and which flags go
 * together, is left to the caller. Usage repeats the flags as plain text and has to be kept in
 * step by hand.
 */
#include "engine/app/command_line.h"

#include <charconv>

namespace engine {

const char* Usage() {
  return "usage: haulway [--headless] [--scene NAME] [--frames N] [--scenario FILE] [--seed N]\n"
         "               [--data-dir DIR] [--content DIR] [--size WxH] [--fullscreen] [--screenshot FILE]\n"
         "  --headless        no window and no GL; frames step at a fixed 1/60 s\n"
         "  --scene NAME      start in this scene instead of the first of the build order\n"
         "  --frames N        stop after N frames\n"
         "  --scenario FILE   drive the game from a scenario file (exit 0 pass, 1 fail, 2 malformed)\n"
         "  --seed N          seed of the game's random numbers\n"
         "  --data-dir DIR    where the preference store lives (default: $XDG_DATA_HOME/haulway)\n"
         "  --content DIR     the content folder to run (default: the one built in)\n"
         "  --size WxH        window size (default 1280x720)\n"
         "  --fullscreen      start fullscreen (F11 or Alt+Enter toggles; F12 saves a screenshot)\n"
         "  --screenshot FILE render the first frames (--frames, default 30, at 1/60 s), save a PNG, exit\n"
         "                    (SDL_VIDEODRIVER=offscreen renders without a display)\n";
}

namespace {
// The whole text must be the number: "12a", "" and " 5" fail, and so does a value too large for T.
// An unsigned T takes no minus sign, so --seed -1 is an error and does not wrap round.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  // A flag given twice keeps its last value, since each one simply overwrites its field.
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Moves i past the value so the loop does not read it as a flag. The next word is taken
    // whatever it looks like: "--scene --headless" asks for a scene called "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Parsing goes on after --help, so a bad flag later on the line still gives an error in place
    // of the help text.
    if (flag == "--help" || flag == "-h") {
      cl.help = true;
    } else if (flag == "--headless") {
      cl.headless = true;
    } else if (flag == "--scene") {
      if (!value(cl.scene)) return std::nullopt;
    } else if (flag == "--data-dir") {
      if (!value(cl.dataDir)) return std::nullopt;
    } else if (flag == "--content") {
      if (!value(cl.contentDir)) return std::nullopt;
    } else if (flag == "--scenario") {
      if (!value(cl.scenario)) return std::nullopt;
    } else if (flag == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number of frames, got \"" + v + "\"";
        return std::nullopt;
      }
      cl.frames = n;
    } else if (flag == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n)) {
        error = "--seed needs a whole number, got \"" + v + "\"";
        return std::nullopt;
      }
      cl.seed = n;
    } else if (flag == "--size") {
      if (!value(v)) return std::nullopt;
      // Split at the first small x: "1280x720" gives 1280 and 720, while "1280x720x2" fails
      // because "720x2" is not wholly a number.
      const auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w <= 0 || h <= 0) {
        error = "--size needs WIDTHxHEIGHT in pixels, got \"" + v + "\"";
        return std::nullopt;
      }
      cl.size = std::make_pair(w, h);
    } else if (flag == "--fullscreen") {
      cl.fullscreen = true;
    } else if (flag == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else {
      error = "unknown flag \"" + flag + "\"";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace engine
