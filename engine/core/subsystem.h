#pragma once

namespace engine {

class Runtime;
class Scene;

// A service that joins the frame at fixed points (input, physics, rendering). Registered on the
// runtime in the order its phases should run.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame(Runtime&) {}               // gather input
  virtual void FixedStep(Runtime&, float /*dt*/) {}  // one physics step
  virtual void AfterFixedStep(Runtime&) {}           // trigger and collision events
  virtual void LateFrame(Runtime&) {}                // after LateUpdate, headless too (sound)
  virtual void Render(Runtime&) {}                   // skipped headless
  virtual void SceneUnloading(Runtime&, Scene&) {}
};

}  // namespace engine
