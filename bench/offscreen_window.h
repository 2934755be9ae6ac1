#pragma once
// One offscreen window for a whole benchmark program: GL contexts are costly to make.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/window.h"

namespace haulway_bench {

inline engine::Window* SharedWindow() {
  static std::unique_ptr<engine::Window> window = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    engine::WindowOptions o;
    o.size = {1280, 720};
    o.vsync = false;
    return engine::Window::Open(o, &error);
  }();
  return window.get();
}

}  // namespace haulway_bench
