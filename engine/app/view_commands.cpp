/*
 * Registers the `view` command, which creates one camera-pinning subsystem on first use and
 * afterwards only swaps its target. That subsystem copies the target's pose onto the tagged
 * camera, which it looks up afresh each frame.
 */
#include "engine/app/view_commands.h"

#include <memory>

#include "engine/app/scenario.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/subsystem.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Runs after LateUpdate, so a chase camera's own move is overridden every frame.
class ViewPin : public Subsystem {
 public:
  Ref<GameObject> target;
  void LateFrame(Runtime& runtime) override {
    if (!target) return;
    GameObject* camera = runtime.FindWithTag("MainCamera");
    if (!camera) return;
    const Transform& at = target->transform();
    camera->transform().SetPositionAndRotation(at.position(), at.rotation());
  }
};

}  // namespace

void AddViewScenarioCommands(ScenarioRunner& runner) {
  // The shared slot lets the copyable command closure remember the subsystem between calls: it
  // starts null and is filled on first use, while ownership of the subsystem itself is handed to
  // the runtime.
  auto pin = std::make_shared<ViewPin*>(nullptr);
  runner.AddCommand("view", [pin](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 1) r.Malformed("usage: view PATH|off");
    if (!*pin) *pin = &r.runtime().AddSubsystem(std::make_unique<ViewPin>());
    if (a[0] == "off") {
      (*pin)->target = nullptr;
      return;
    }
    if (!r.runtime().FindWithTag("MainCamera")) r.Malformed("view: no object tagged MainCamera");
    (*pin)->target = &r.ResolveObject(a[0]);
  });
}

}  // namespace engine
