#pragma once
// The scenario commands that work the UI as a player's finger would: `click PATH`,
// `hold PATH S`, `press PATH`, `release PATH`; and the subjects `text PATH` and
// `interactable PATH`. A click on an object that is hidden, not interactable, off the screen or
// covered by another is malformed (exit 2) and the message names the reason (the covering
// object, the inactive parent, the canvas group).
namespace engine {

class ScenarioRunner;

void AddUiScenarioCommands(ScenarioRunner& runner);

}  // namespace engine
