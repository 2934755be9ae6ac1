#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/app/scenario.h"
#include "game/game_types.h"
#include "vehicle/virtual_driver.h"

namespace {

// drive ROUTE [SPEED] and stop-driving: the virtual driver at the player's pad.
void AddDrivingCommands(engine::ScenarioRunner& runner) {
  using Args = engine::ScenarioRunner::Args;
  runner.AddCommand("drive", [](engine::ScenarioRunner& r, const Args& a) {
    if (a.empty() || a.size() > 2) r.Malformed("usage: drive ROUTE [SPEED]");
    float speed = 60.0f;
    if (a.size() == 2) {
      char* end = nullptr;
      errno = 0;
      speed = std::strtof(a[1].c_str(), &end);
      if (end == a[1].c_str() || *end != '\0' || errno != 0 || !std::isfinite(speed) || speed <= 0.0f)
        r.Malformed("drive: SPEED must be a number above 0, got \"" + a[1] + "\"");
    }
    engine::GameObject& route = r.ResolveObject(a[0]);
    std::string why;
    if (!game::VirtualDriver::Drive(r.runtime(), route, speed, &why)) r.Malformed("drive: " + why);
  });
  runner.AddCommand("stop-driving", [](engine::ScenarioRunner& r, const Args& a) {
    if (!a.empty()) r.Malformed("usage: stop-driving");
    game::VirtualDriver::StopAll(r.runtime());
  });
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppSetup setup;
  setup.defaultContent = HAULWAY_CONTENT_DIR;
  setup.registerTypes = game::RegisterGameTypes;
  setup.addScenarioCommands = AddDrivingCommands;
  return engine::RunApp(argc, argv, setup);
}
