#pragma once
// `view PATH`: from now on the main camera (tag "MainCamera") takes the world pose of the object
// at PATH at the end of every frame, after everything that moves cameras; `view off` lets go.
// Screenshot scenarios use it to look from authored view points.
namespace engine {

class ScenarioRunner;

void AddViewScenarioCommands(ScenarioRunner& runner);

}  // namespace engine
