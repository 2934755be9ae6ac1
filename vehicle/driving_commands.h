#pragma once

namespace engine {
class ScenarioRunner;
}

namespace game {

// drive ROUTE [SPEED] and stop-driving: the virtual driver at the player's pad.
void AddDrivingCommands(engine::ScenarioRunner& runner);

}  // namespace game
