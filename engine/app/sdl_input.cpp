/*
 * Feeds the input service from SDL, one event at a time. HandleEvent opens the sensors on first
 * use when allowed, maps SDL's codes through the small conversion functions, drops whatever has no
 * engine counterpart and injects the rest into the Input. Mouse positions rest on state that
 * TrackWindow keeps, the pixel scale here and the screen size in the Input, so it runs before
 * FromWindow. Pads are opened when SDL announces them and closed on removal or in the destructor;
 * sensors stay open until the destructor.
 */
#include "engine/app/sdl_input.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

namespace {

struct SdlKey {
  SDL_Keycode sdl;
  Key key;
};

// Searched in order by KeyFromSdl. A key outside SDL's character range needs a row here, or its
// events are dropped.
constexpr SdlKey kSdlKeys[] = {
    {SDLK_F1, Key::F1},          {SDLK_F2, Key::F2},           {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},          {SDLK_F5, Key::F5},           {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},          {SDLK_F8, Key::F8},           {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},        {SDLK_F11, Key::F11},         {SDLK_F12, Key::F12},
    {SDLK_UP, Key::Up},          {SDLK_DOWN, Key::Down},       {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},    {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl}, {SDLK_RCTRL, Key::RightCtrl}, {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},  {SDLK_LGUI, Key::LeftGui},    {SDLK_RGUI, Key::RightGui},
    {SDLK_INSERT, Key::Insert},  {SDLK_HOME, Key::Home},       {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},  {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_CAPSLOCK, Key::CapsLock},
    {SDLK_KP_ENTER, Key::KeypadEnter}, {SDLK_AC_BACK, Key::AcBack},
};

// The raw range is lopsided: -32768 / 32767 falls just below -1, so the clamp is needed at that
// end. 16384 gives about 0.5, and a trigger's negative reading becomes 0.
float PadAxisValue(PadAxis axis, Sint16 raw) {
  const float v = static_cast<float>(raw) / 32767.0f;
  return std::clamp(v, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
}

std::optional<MouseButton> FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_X1:
      return MouseButton::X1;
    case SDL_BUTTON_X2:
      return MouseButton::X2;
    default:
      return std::nullopt;
  }
}

}  // namespace

// SDLK_a is 97 and is cast straight to Key 97; SDLK_F1 lies far above 127 and goes through the
// table.
std::optional<Key> KeyFromSdl(SDL_Keycode key) {
  // SDL codes printable keys by their character, as the engine does.
  if (key > 0 && key < 128) {
    // The cast can yield a value that names no key, such as an unused control code; an empty
    // KeyName filters those out.
    const auto k = static_cast<Key>(key);
    if (!KeyName(k).empty()) return k;
    return std::nullopt;
  }
  for (const SdlKey& e : kSdlKeys)
    if (e.sdl == key) return e.key;
  return std::nullopt;
}

// The engine's pad layout is SDL's, in the same order.
static_assert(SDL_CONTROLLER_BUTTON_MAX == kPadButtonCount && SDL_CONTROLLER_BUTTON_TOUCHPAD == 20);
// The plain casts below rely on these checks: if SDL's count or its last checked entry stops
// matching, the build fails instead of events reaching the wrong button or axis.
static_assert(SDL_CONTROLLER_AXIS_MAX == kPadAxisCount && SDL_CONTROLLER_AXIS_TRIGGERRIGHT == 5);

// SDL's invalid button is -1, so the range is checked at both ends before the cast.
std::optional<PadButton> PadButtonFromSdl(SDL_GameControllerButton button) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return std::nullopt;
  return static_cast<PadButton>(button);
}

std::optional<PadAxis> PadAxisFromSdl(SDL_GameControllerAxis axis) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return std::nullopt;
  return static_cast<PadAxis>(axis);
}

// A phone upright in portrait reads about (0, 9.8, 0) at rest; the negative scale makes that (0,
// -1, 0), a pull down the screen. With the right side up it reads (9.8, 0, 0), d is (-1, 0, 0),
// and the landscape case again gives y = -1. The turn is about z, which therefore keeps its value.
// An unknown orientation counts as portrait.
glm::vec3 AccelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation) {
  const glm::vec3 d = glm::vec3(data[0], data[1], data[2]) * (-1.0f / SDL_STANDARD_GRAVITY);
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:
      return {-d.y, d.x, d.z};  // the device's right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
      return {d.y, -d.x, d.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return {-d.x, -d.y, d.z};
    default:
      return d;
  }
}

SdlInput::SdlInput(Input& input) : input_(input) {}

// SDL may have been shut down before this runs, so each group of handles is closed only while its
// subsystem is up. Handles go first, then just the subsystems that OpenDevices started; those the
// host started are left running.
SdlInput::~SdlInput() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (SDL_WasInit(SDL_INIT_SENSOR))
    for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
  if (initialized_ && SDL_WasInit(initialized_)) SDL_QuitSubSystem(initialized_);
}

// SDL measures window points down from the top, the engine pixels up from the bottom. With a scale
// of 2 and a screen 1200 pixels high, (100, 50) becomes (200, 1100).
glm::vec2 SdlInput::FromWindow(float x, float y) const {
  return {x * pointScale_.x, static_cast<float>(input_.screenSize().y) - y * pointScale_.y};
}

// Returns true only when the sizes were read anew. False also covers the window already tracked,
// so pointer events ignore the result; `again` forces a new reading after a resize, when the id is
// unchanged.
bool SdlInput::TrackWindow(uint32_t windowId, bool again) {
  if (windowId == 0 || (windowId == windowId_ && !again) || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return false;
  glm::ivec2 points, pixels;
  SDL_GetWindowSize(w, &points.x, &points.y);
  SDL_GL_GetDrawableSize(w, &pixels.x, &pixels.y);
  // Guards the division below; the previous scale and screen size stay in force.
  if (points.x <= 0 || points.y <= 0) return false;
  input_.SetScreenSize(pixels);
  pointScale_ = glm::vec2(pixels) / glm::vec2(points);
  // Stored last, so a window that could not be measured is tried again at its next event.
  windowId_ = windowId;
  return true;
}

void SdlInput::OpenDevices() {
  // Set before anything can fail, so a failure is logged once and not retried at every event.
  opened_ = true;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  const uint32_t wanted = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
  // Only the bits not yet running are started and remembered, which is what lets the destructor
  // leave the host's subsystems alone.
  const uint32_t missing = wanted & ~SDL_WasInit(wanted);
  if (missing) {
    if (SDL_InitSubSystem(missing) != 0) {
      Log::Warning(std::string("Input: game controllers and sensors are unavailable: ") + SDL_GetError());
      return;
    }
    initialized_ = missing;
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    if (SDL_Sensor* s = SDL_SensorOpen(i)) {
      sensors_.push_back(s);
      // Sensor events carry the instance id, not the device index used to open it, so the id is
      // what HandleEvent looks up.
      accelerometers_.insert(SDL_SensorGetInstanceID(s));
    }
  }
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  if (openDevices_ && !opened_) OpenDevices();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;  // held keys are state, not a stream of presses
      const std::optional<Key> key = KeyFromSdl(e.key.keysym.sym);
      if (!key) return;
      input_.Inject(KeyEvent{*key, e.type == SDL_KEYDOWN});
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger, which we have already
      // Must come before FromWindow, which would otherwise use the scale of the previous window.
      TrackWindow(e.motion.windowID);
      input_.Inject(MouseMoveEvent{FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const std::optional<MouseButton> b = FromSdlButton(e.button.button);
      if (!b) return;
      TrackWindow(e.button.windowID);
      input_.Inject(MouseButtonEvent{*b, e.type == SDL_MOUSEBUTTONDOWN,
                                     FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL marks a reversed wheel instead of correcting it; the flip brings both directions to
      // one sign.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input_.Inject(MouseWheelEvent{glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse, which is finger 0 already
      TrackWindow(e.tfinger.windowID);
      const FingerAction action = e.type == SDL_FINGERDOWN ? FingerAction::Down
                                  : e.type == SDL_FINGERUP ? FingerAction::Up
                                                           : FingerAction::Move;
      // Finger positions are fractions of the window from its top left, so they scale by the
      // screen size and need no point scale. On 800 x 600, (0.25, 0.25) becomes (200, 450).
      const glm::vec2 size(input_.screenSize());
      input_.Inject(FingerEvent{
          e.tfinger.touchId, e.tfinger.fingerId, action, {e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y}});
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);  // `which` is a device index here
      if (!pad) {
        Log::Warning(std::string("Input: a game controller could not be opened: ") + SDL_GetError());
        return;
      }
      // Later axis, button, sensor and removal events name the pad by instance id, so that is the
      // key; device indices shift as pads come and go.
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (pads_.contains(id)) {
        // SDL counts opens of the same pad, so this undoes only the open above and the held handle
        // stays valid.
        SDL_GameControllerClose(pad);  // a repeated announcement of a pad we hold
        return;
      }
      pads_[id] = pad;
      if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE);
      Log::Info(std::string("Input: game controller \"") +
                (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") + "\" connected");
      input_.Inject(PadConnectionEvent{id, true});
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = e.cdevice.which;  // an instance id here
      if (auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // Sent even when the pad was not in the map, for instance because it failed to open.
      input_.Inject(PadConnectionEvent{id, false});
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const std::optional<PadAxis> axis = PadAxisFromSdl(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      if (!axis) return;
      input_.Inject(PadAxisEvent{e.caxis.which, *axis, PadAxisValue(*axis, e.caxis.value)});
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::optional<PadButton> button = PadButtonFromSdl(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!button) return;
      input_.Inject(PadButtonEvent{e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN});
      return;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      if (e.csensor.sensor != SDL_SENSOR_ACCEL) return;
      // A pad's axes are already the screen's when it is held in front of the player.
      input_.Inject(AccelerationEvent{AccelerationSource::Pad, e.csensor.which,
                                      AccelerationFromSensor(e.csensor.data, SDL_ORIENTATION_PORTRAIT)});
      return;
    case SDL_SENSORUPDATE:
      // Drops updates from sensors that OpenDevices did not open as accelerometers.
      if (!accelerometers_.contains(e.sensor.which)) return;
      // The display's orientation is read at each update, so turning the device takes effect at
      // once. Every device accelerometer reports under id 0.
      input_.Inject(AccelerationEvent{AccelerationSource::Device, 0,
                                      AccelerationFromSensor(e.sensor.data, SDL_GetDisplayOrientation(0))});
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (!TrackWindow(e.window.windowID, true)) input_.SetScreenSize({e.window.data1, e.window.data2});
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input_.Inject(FocusLostEvent{});
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      input_.Inject(FocusLostEvent{});
      return;
    default:
      return;
  }
}

}  // namespace engine
