/*
 * Registers the scenario commands that start and stop the virtual driver. Arguments are checked
 * before anything is driven, and a refusal by the driver is reported with its own reason.
 */
#include "vehicle/driving_commands.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app/scenario.h"
#include "vehicle/virtual_driver.h"

namespace game {

void AddDrivingCommands(engine::ScenarioRunner& runner) {
  using Args = engine::ScenarioRunner::Args;
  runner.AddCommand("drive", [](engine::ScenarioRunner& r, const Args& a) {
    if (a.empty() || a.size() > 2) r.Malformed("usage: drive ROUTE [SPEED]");
    float speed = 60.0f;
    if (a.size() == 2) {
      char* end = nullptr;
      // strtof sets errno on overflow but does not clear it on success, so a stale value would
      // reject a good number. The test below turns down "abc", "60x", "1e99", "nan" and "-5"
      // alike.
      errno = 0;
      speed = std::strtof(a[1].c_str(), &end);
      if (end == a[1].c_str() || *end != '\0' || errno != 0 || !std::isfinite(speed) || speed <= 0.0f)
        r.Malformed("drive: SPEED must be a number above 0, got \"" + a[1] + "\"");
    }
    engine::GameObject& route = r.ResolveObject(a[0]);
    std::string why;
    if (!VirtualDriver::Drive(r.runtime(), route, speed, &why)) r.Malformed("drive: " + why);
  });
  runner.AddCommand("stop-driving", [](engine::ScenarioRunner& r, const Args& a) {
    if (!a.empty()) r.Malformed("usage: stop-driving");
    VirtualDriver::StopAll(r.runtime());
  });
}

}  // namespace game
