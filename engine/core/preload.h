#pragma once

namespace engine {

// A component with long set-up work to do while its scene is still being loaded, before anything
// in the scene wakes (a component type derives from it beside Component). The scene manager
// calls Preload until it returns true: a slice of a few tens of milliseconds a call, several
// calls a frame within a budget for a background load, so that the screen shown meanwhile keeps
// moving. A component added to a live scene never gets the call and does the work when it wakes.
class Preloaded {
 public:
  virtual ~Preloaded() = default;
  virtual bool Preload() = 0;
};

}  // namespace engine
