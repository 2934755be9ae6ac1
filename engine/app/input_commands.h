#pragma once
// The scenario commands that play input through the input service's event queue, as a device
// would: `key NAME S`, `tap NAME`, `touch X Y S`, `drag X1 Y1 X2 Y2 S`, `tilt X|off`; and the
// subjects `axis NAME`, `button NAME`, `key NAME`, `touch-count`, `acceleration`.
namespace engine {

class Input;
class ScenarioRunner;

void AddInputScenarioCommands(ScenarioRunner& runner, Input& input);
// The same with the runner's runtime's input service (added if it has none yet).
void AddInputScenarioCommands(ScenarioRunner& runner);

}  // namespace engine
