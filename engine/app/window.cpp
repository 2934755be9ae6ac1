/*
 * Owns SDL's video subsystem, one window and its GL context, and paces the loop that draws into
 * it. Open builds them in a fixed order: attributes, window, context, then the settings that need
 * a current context; the destructor tears down in reverse. The window's own event handling leaves
 * quit and screenshot requests as flags for the loop to read, while fullscreen switches at once.
 * FrameClock stands apart and knows nothing of the window.
 */
#include "engine/app/window.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/gl_device.h"

namespace engine {
namespace {

// Mesa unloads its driver with the last context; leak checkers then take the driver's
// still-referenced allocations for lost memory. Pinning the loaded driver keeps them reachable.
void PinGlDrivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const char* name = info->dlpi_name;
        // RTLD_NOLOAD matches only a library that is already loaded, and RTLD_NODELETE then marks
        // it never to be unmapped, so the returned handle need not be kept.
        if (name && std::strstr(name, "/dri/") && std::strstr(name, "_dri.so")) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video (set SDL_VIDEODRIVER=offscreen to render without a display)");
  std::unique_ptr<Window> w(new Window());
#ifdef HAULWAY_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before either exists.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.size.x, 1), std::max(options.size.y, 1), flags);
  if (!w->window_) {
    // The destructor quits the video subsystem only when there is a window, so this path has to
    // balance the init itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot open a window");
  }
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  // The message is built before `w` goes out of scope, whose destructor then closes the window and
  // quits video.
  if (!w->context_) return fail("cannot make a GL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  PinGlDrivers();
  // True only if V-sync was asked for and the driver accepted it. A refusal leaves it false, so
  // frameCap() gives 60 rather than 240.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  w->context_description_ = GlDevice::ContextDescription();
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int Window::AddEventListener(EventListener listener) {
  listeners_.push_back({nextListener_, std::move(listener)});
  return nextListener_++;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A copy: a listener may add or remove listeners.
    const std::vector<Listener> listeners = listeners_;
    // Because of the copy, a listener removed during this event may still be called for it, and
    // one added now first hears the next event.
    for (const Listener& l : listeners) l.fn(e);
    HandleEvent(e);
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == id()) quit_ = true;
      break;
    case SDL_KEYDOWN:
      // Without this, holding F11 would flip fullscreen back and forth at the key repeat rate.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11 ||
          ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
        ToggleFullscreen();
      else if (e.key.keysym.sym == SDLK_F12)
        screenshot_ = true;
      break;
    default: break;
  }
}

bool Window::TakeScreenshotRequest() {
  // Reading clears the flag, so several presses between two calls count as one request.
  const bool r = screenshot_;
  screenshot_ = false;
  return r;
}

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // Clamped to at least 1 × 1, unlike size(), so an aspect ratio taken from it never divides by
  // zero.
  return {std::max(w, 1), std::max(h, 1)};
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("window: fullscreen cannot be switched: ") + SDL_GetError());
    // The flag keeps its old value, so it still tells the real mode and a later call can try
    // again.
    return;
  }
  fullscreen_ = on;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

FrameClock::FrameClock(int cap) : minSeconds_(1.0 / std::max(cap, 1)) {}

double FrameClock::Tick() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (last_ == 0) {
    last_ = now;
    return minSeconds_;
  }
  double elapsed = static_cast<double>(now - last_) / frequency;
  // At a cap of 60 a frame may not be shorter than about 16.7 ms: after 5 ms of work this sleeps
  // about 11.7 ms. The clock is then read again, because a sleep can overrun and the caller needs
  // the true time.
  if (elapsed < minSeconds_) {
    std::this_thread::sleep_for(std::chrono::duration<double>(minSeconds_ - elapsed));
    now = SDL_GetPerformanceCounter();
    elapsed = static_cast<double>(now - last_) / frequency;
  }
  last_ = now;
  return elapsed;
}

}  // namespace engine
