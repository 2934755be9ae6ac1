/*
 * Hands the engine the default content directory, type registration and driving commands, and
 * returns RunApp's result as exit code.
 */
#include "engine/app/app.h"
#include "game/game_types.h"
#include "vehicle/driving_commands.h"

int main(int argc, char** argv) {
  engine::AppSetup setup;
  setup.defaultContent = HAULWAY_CONTENT_DIR;
  setup.registerTypes = game::RegisterGameTypes;
  setup.addScenarioCommands = game::AddDrivingCommands;
  return engine::RunApp(argc, argv, setup);
}
