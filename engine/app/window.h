#pragma once
// The desktop window: SDL2 with a GL 3.3 core context (GLES 3.0 when built for it), V-sync, a
// frame cap, fullscreen toggling (F11, Alt+Enter) and a screenshot key (F12). Every SDL event
// goes to the listeners first (the input layer hooks in there). With SDL_VIDEODRIVER=offscreen
// it renders through EGL without a display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

namespace engine {

struct WindowOptions {
  std::string title = "Haulway";
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  // Null with `error` set when SDL, the window or a GL 3.3 context cannot be had.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);
  // Hands every pending event to the listeners, then acts on quit, resize, F11, Alt+Enter, F12.
  void PumpEvents();
  // The window's own reaction to an event (after the listeners); PumpEvents calls it.
  void HandleEvent(const SDL_Event& event);

  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // True once per F12 press.
  bool TakeScreenshotRequest();

  glm::ivec2 size() const;          // in screen coordinates
  glm::ivec2 drawableSize() const;  // in pixels: what GL draws into
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool vsync() const { return vsync_; }
  // Frames per second the loop is held to when V-sync does not hold it.
  int frameCap() const { return vsync_ ? 240 : 60; }

  void Present();
  SDL_Window* handle() const { return window_; }
  uint32_t id() const { return SDL_GetWindowID(window_); }
  // "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe (LLVM 15.0.6, 256 bits)"
  const std::string& contextDescription() const { return context_description_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  struct Listener {
    int id;
    EventListener fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  bool quit_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool screenshot_ = false;
  std::string context_description_;
};

// Real frame time for the loop, held to at most `cap` frames per second.
class FrameClock {
 public:
  explicit FrameClock(int cap);
  // Seconds since the previous call (the first call gives 1 / cap), after waiting out the cap.
  double Tick();

 private:
  uint64_t last_ = 0;
  double minSeconds_;
};

}  // namespace engine
