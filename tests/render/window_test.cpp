// The window's event path offscreen: listeners see every event first, F12 asks for a
// screenshot once, F11 and Alt+Enter toggle fullscreen, quit ends the loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/app/window.h"

namespace engine {
namespace {

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

TEST(Window, HandsEventsToListenersAndActsOnItsKeys) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  WindowOptions options;
  options.size = {320, 200};
  auto window = Window::Open(options, &error);
  if (!window) GTEST_SKIP() << "no GL context can be created on this machine: " << error;
  EXPECT_EQ(window->drawableSize(), glm::ivec2(320, 200));
  EXPECT_NE(window->contextDescription().find("Core"), std::string::npos) << window->contextDescription();

  window->PumpEvents();  // the driver's own window events
  std::vector<SDL_Keycode> seen;
  const int id = window->AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) seen.push_back(e.key.keysym.sym);
  });
  SDL_Event f12 = Key(SDLK_F12);
  SDL_PushEvent(&f12);
  window->PumpEvents();
  EXPECT_EQ(seen, std::vector<SDL_Keycode>{SDLK_F12});
  EXPECT_TRUE(window->TakeScreenshotRequest());
  EXPECT_FALSE(window->TakeScreenshotRequest());

  const bool before = window->fullscreen();
  window->HandleEvent(Key(SDLK_F11));
  const bool toggled = window->fullscreen();
  window->HandleEvent(Key(SDLK_RETURN, KMOD_LALT));
  EXPECT_EQ(window->fullscreen(), before);
  if (toggled == before) GTEST_LOG_(INFO) << "this video driver keeps its window size; fullscreen not switched";
  window->HandleEvent(Key(SDLK_RETURN));  // Enter alone does nothing
  EXPECT_EQ(window->fullscreen(), before);

  window->RemoveEventListener(id);
  EXPECT_FALSE(window->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_PushEvent(&f12);
  window->PumpEvents();
  EXPECT_TRUE(window->quitRequested());
  EXPECT_EQ(seen.size(), 1u);  // the removed listener heard nothing more
}

}  // namespace
}  // namespace engine
