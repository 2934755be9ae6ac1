#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// Handles SDL gives us; only touched when SDL itself is running.
struct Input::SdlDevices {
  std::map<int, SDL_GameController*> pads;  // by joystick instance id
  std::vector<SDL_Sensor*> sensors;
  std::unordered_set<SDL_SensorID> accelerometers;
  uint32_t initialized = 0;  // subsystems this service started
  bool opened = false;
};

namespace {

float PadAxisValue(SDL_GameControllerAxis axis, Sint16 raw) {
  const float v = static_cast<float>(raw) / 32767.0f;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
    return std::clamp(v, 0.0f, 1.0f);
  return std::clamp(v, -1.0f, 1.0f);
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

float DeadZoned(float v, float deadZone) {
  const float a = std::fabs(v);
  if (a < deadZone) return 0.0f;
  if (deadZone >= 1.0f) return 0.0f;
  return std::copysign((a - deadZone) / (1.0f - deadZone), v);
}

}  // namespace

Input::Input() : sdl_(std::make_unique<SdlDevices>()) {
  for (const AxisSettings& a : AxisMap::Defaults()) axes_.Define(a);
}

Input::~Input() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (auto& [id, pad] : sdl_->pads) SDL_GameControllerClose(pad);
  if (SDL_WasInit(SDL_INIT_SENSOR))
    for (SDL_Sensor* s : sdl_->sensors) SDL_SensorClose(s);
  if (sdl_->initialized && SDL_WasInit(sdl_->initialized)) SDL_QuitSubSystem(sdl_->initialized);
}

Input& Input::Of(Runtime& runtime) {
  if (Input* input = runtime.GetSubsystem<Input>()) return *input;
  return runtime.AddSubsystem(std::make_unique<Input>());
}

// ---- feeding -----------------------------------------------------------------------------------

glm::vec2 Input::FromWindow(float x, float y) const {
  return {x * pointScale_.x, static_cast<float>(screenSize_.y) - y * pointScale_.y};
}

bool Input::TrackWindow(uint32_t windowId, bool again) {
  if (windowId == 0 || (windowId == windowId_ && !again) || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return false;
  glm::ivec2 points, pixels;
  SDL_GetWindowSize(w, &points.x, &points.y);
  SDL_GL_GetDrawableSize(w, &pixels.x, &pixels.y);
  if (points.x <= 0 || points.y <= 0) return false;
  screenSize_ = pixels;
  pointScale_ = glm::vec2(pixels) / glm::vec2(points);
  windowId_ = windowId;
  return true;
}

void Input::HandleEvent(const SDL_Event& e) {
  sawSdl_ = true;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;  // held keys are state, not a stream of presses
      Inject(KeyEvent{e.key.keysym.sym, e.type == SDL_KEYDOWN});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger, which we have already
      TrackWindow(e.motion.windowID);
      Inject(MouseMoveEvent{FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const std::optional<MouseButton> b = FromSdlButton(e.button.button);
      if (!b) return;
      TrackWindow(e.button.windowID);
      Inject(MouseButtonEvent{*b, e.type == SDL_MOUSEBUTTONDOWN,
                              FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Inject(MouseWheelEvent{glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip});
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
      const glm::vec2 size(screenSize_);
      Inject(FingerEvent{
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
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (sdl_->pads.contains(id)) {
        SDL_GameControllerClose(pad);  // a repeated announcement of a pad we hold
        return;
      }
      sdl_->pads[id] = pad;
      if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE);
      Log::Info(std::string("Input: game controller \"") +
                (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") + "\" connected");
      Inject(PadConnectionEvent{id, true});
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = e.cdevice.which;  // an instance id here
      if (auto it = sdl_->pads.find(id); it != sdl_->pads.end()) {
        SDL_GameControllerClose(it->second);
        sdl_->pads.erase(it);
      }
      Inject(PadConnectionEvent{id, false});
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
      if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
      Inject(PadAxisEvent{e.caxis.which, axis, PadAxisValue(axis, e.caxis.value)});
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
      Inject(PadButtonEvent{e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN});
      return;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      if (e.csensor.sensor != SDL_SENSOR_ACCEL) return;
      // A pad's axes are already the screen's when it is held in front of the player.
      Inject(AccelerationEvent{AccelerationSource::Pad, e.csensor.which,
                               AccelerationFromSensor(e.csensor.data, SDL_ORIENTATION_PORTRAIT)});
      return;
    case SDL_SENSORUPDATE:
      if (!sdl_->accelerometers.contains(e.sensor.which)) return;
      Inject(AccelerationEvent{AccelerationSource::Device, 0,
                               AccelerationFromSensor(e.sensor.data, SDL_GetDisplayOrientation(0))});
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (!TrackWindow(e.window.windowID, true)) screenSize_ = {e.window.data1, e.window.data2};
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Inject(FocusLostEvent{});
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      Inject(FocusLostEvent{});
      return;
    default:
      return;
  }
}

void Input::Inject(const InputEvent& event) { queue_.push_back(event); }

SDL_Keycode Input::KeyFromName(std::string_view name) {
  const std::optional<Control> c = ParseControl(name);
  return c && c->kind == Control::Kind::Key ? static_cast<SDL_Keycode>(c->code) : SDLK_UNKNOWN;
}

bool Input::InjectKey(std::string_view name, bool down) {
  const SDL_Keycode key = KeyFromName(name);
  if (key == SDLK_UNKNOWN) return false;
  InjectKey(key, down);
  return true;
}

void Input::InjectKey(SDL_Keycode key, bool down) { Inject(KeyEvent{key, down}); }
void Input::InjectMouseMove(glm::vec2 position) { Inject(MouseMoveEvent{position}); }
void Input::InjectMouseButton(MouseButton button, bool down) { Inject(MouseButtonEvent{button, down, std::nullopt}); }
void Input::InjectMouseWheel(glm::vec2 delta) { Inject(MouseWheelEvent{delta}); }

void Input::InjectFinger(FingerAction action, int64_t finger, glm::vec2 position, int64_t device) {
  Inject(FingerEvent{device, finger, action, position});
}

void Input::InjectAcceleration(std::optional<glm::vec3> g) {
  Inject(AccelerationEvent{AccelerationSource::Injected, 0, g});
}

int Input::AddVirtualPad() {
  const int id = nextVirtualPad_--;
  Inject(PadConnectionEvent{id, true});
  return id;
}

void Input::RemovePad(int pad) { Inject(PadConnectionEvent{pad, false}); }

void Input::InjectPadAxis(int pad, SDL_GameControllerAxis axis, float value) { Inject(PadAxisEvent{pad, axis, value}); }

void Input::InjectPadButton(int pad, SDL_GameControllerButton button, bool down) {
  Inject(PadButtonEvent{pad, button, down});
}

// ---- the frame ---------------------------------------------------------------------------------

void Input::OpenSdlDevices() {
  sdl_->opened = true;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  const uint32_t wanted = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;
  const uint32_t missing = wanted & ~SDL_WasInit(wanted);
  if (missing) {
    if (SDL_InitSubSystem(missing) != 0) {
      Log::Warning(std::string("Input: game controllers and sensors are unavailable: ") + SDL_GetError());
      return;
    }
    sdl_->initialized = missing;
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    if (SDL_Sensor* s = SDL_SensorOpen(i)) {
      sdl_->sensors.push_back(s);
      sdl_->accelerometers.insert(SDL_SensorGetInstanceID(s));
    }
  }
}

void Input::BeginFrame(Runtime& runtime) {
  if (sawSdl_ && openDevices_ && !sdl_->opened) OpenSdlDevices();
  Update(runtime.time().unscaledDeltaTime());
}

bool Input::ReleasesPressedThisFrame(const InputEvent& event) const {
  if (const auto* k = std::get_if<KeyEvent>(&event)) return !k->down && keysDown_.contains(k->key);
  if (const auto* m = std::get_if<MouseButtonEvent>(&event)) return !m->down && mouseDown_[Index(m->button)];
  if (const auto* p = std::get_if<PadButtonEvent>(&event)) {
    auto it = pads_.find(p->pad);
    return !p->down && it != pads_.end() && it->second.down[static_cast<std::size_t>(p->button)];
  }
  if (const auto* f = std::get_if<FingerEvent>(&event))
    return f->action == FingerAction::Up && touches_.BeganThisFrame(f->device, f->finger);
  return false;
}

void Input::Update(float unscaledDeltaTime) {
  clock_ += unscaledDeltaTime;
  keysDown_.clear();
  keysUp_.clear();
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  mouseDelta_ = mouseWheel_ = glm::vec2(0.0f);
  for (auto& [id, pad] : pads_) {
    pad.down.fill(false);
    pad.up.fill(false);
  }
  touches_.BeginFrame(clock_);

  std::size_t applied = 0;
  while (applied < queue_.size() && !ReleasesPressedThisFrame(queue_[applied])) Apply(queue_[applied++]);
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));

  axes_.Update(unscaledDeltaTime, *this);
  touches_.EndFrame();
}

void Input::Apply(const InputEvent& event) {
  std::visit(
      [this](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyEvent>) {
          ApplyKey(e);
        } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
          ApplyMouseMove(e.position);
        } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
          ApplyMouseButton(e);
        } else if constexpr (std::is_same_v<E, MouseWheelEvent>) {
          mouseWheel_ += e.delta;
        } else if constexpr (std::is_same_v<E, FingerEvent>) {
          switch (e.action) {
            case FingerAction::Down:
              touches_.Down(e.device, e.finger, e.position);
              break;
            case FingerAction::Move:
              touches_.Move(e.device, e.finger, e.position);
              break;
            case FingerAction::Up:
              touches_.Up(e.device, e.finger, e.position);
              break;
          }
        } else if constexpr (std::is_same_v<E, PadConnectionEvent>) {
          if (e.connected)
            pads_.try_emplace(e.pad);
          else
            pads_.erase(e.pad);
        } else if constexpr (std::is_same_v<E, PadAxisEvent>) {
          if (e.axis < 0 || e.axis >= SDL_CONTROLLER_AXIS_MAX) return;
          const bool trigger = e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
          pads_[e.pad].axes[static_cast<std::size_t>(e.axis)] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
        } else if constexpr (std::is_same_v<E, PadButtonEvent>) {
          ApplyPadButton(e);
        } else if constexpr (std::is_same_v<E, AccelerationEvent>) {
          switch (e.source) {
            case AccelerationSource::Injected:
              injectedAcceleration_ = e.g;
              break;
            case AccelerationSource::Device:
              deviceAcceleration_ = e.g;
              break;
            case AccelerationSource::Pad:
              pads_[e.pad].acceleration = e.g;
              break;
          }
        } else if constexpr (std::is_same_v<E, FocusLostEvent>) {
          ApplyFocusLost();
        }
      },
      event);
}

void Input::ApplyKey(const KeyEvent& e) {
  if (e.down) {
    if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
  } else if (keysHeld_.erase(e.key)) {
    keysUp_.insert(e.key);
  }
}

void Input::ApplyMouseMove(glm::vec2 position) {
  if (mouseKnown_) mouseDelta_ += position - mousePosition_;
  mousePosition_ = position;
  mouseKnown_ = true;
  touches_.Move(kMouseTouchDevice, 0, position);
}

void Input::ApplyMouseButton(const MouseButtonEvent& e) {
  if (e.position) ApplyMouseMove(*e.position);
  const std::size_t i = Index(e.button);
  if (e.down == mouseHeld_[i]) return;
  mouseHeld_[i] = e.down;
  (e.down ? mouseDown_ : mouseUp_)[i] = true;
  if (e.button != MouseButton::Left) return;
  if (e.down && mouseIsFinger_)
    touches_.Down(kMouseTouchDevice, 0, mousePosition_);
  else if (!e.down)
    touches_.Up(kMouseTouchDevice, 0, mousePosition_);
}

void Input::ApplyPadButton(const PadButtonEvent& e) {
  if (e.button < 0 || e.button >= SDL_CONTROLLER_BUTTON_MAX) return;
  Pad& pad = pads_[e.pad];
  const auto b = static_cast<std::size_t>(e.button);
  if (e.down == pad.held[b]) return;
  pad.held[b] = e.down;
  (e.down ? pad.down : pad.up)[b] = true;
}

void Input::ApplyFocusLost() {
  touches_.CancelAll();
  for (SDL_Keycode k : keysHeld_) keysUp_.insert(k);
  keysHeld_.clear();
  for (std::size_t i = 0; i < mouseHeld_.size(); ++i) {
    if (mouseHeld_[i]) mouseUp_[i] = true;
    mouseHeld_[i] = false;
  }
}

// ---- reading -----------------------------------------------------------------------------------

bool Input::Held(Control control) const {
  switch (control.kind) {
    case Control::Kind::Key:
      return keysHeld_.contains(control.code);
    case Control::Kind::Mouse:
      return control.code >= 0 && control.code < kMouseButtonCount &&
             mouseHeld_[static_cast<std::size_t>(control.code)];
    case Control::Kind::Pad:
      return control.code >= 0 && control.code < SDL_CONTROLLER_BUTTON_MAX &&
             std::any_of(pads_.begin(), pads_.end(),
                         [&](const auto& p) { return p.second.held[static_cast<std::size_t>(control.code)]; });
  }
  return false;
}

float Input::Analog(AnalogSource source, float deadZone) const {
  SDL_GameControllerAxis axis;
  switch (source) {
    case AnalogSource::MouseX:
      return mouseDelta_.x;
    case AnalogSource::MouseY:
      return mouseDelta_.y;
    case AnalogSource::MouseWheel:
      return mouseWheel_.y;
    case AnalogSource::PadLeftX:
      axis = SDL_CONTROLLER_AXIS_LEFTX;
      break;
    case AnalogSource::PadLeftY:
      axis = SDL_CONTROLLER_AXIS_LEFTY;
      break;
    case AnalogSource::PadRightX:
      axis = SDL_CONTROLLER_AXIS_RIGHTX;
      break;
    case AnalogSource::PadRightY:
      axis = SDL_CONTROLLER_AXIS_RIGHTY;
      break;
    case AnalogSource::PadLeftTrigger:
      axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
      break;
    case AnalogSource::PadRightTrigger:
      axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      break;
    default:
      return 0.0f;
  }
  float best = 0.0f;
  for (const auto& [id, pad] : pads_) {
    const float v = DeadZoned(pad.axes[static_cast<std::size_t>(axis)], deadZone);
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool Input::GetKey(SDL_Keycode key) const { return keysHeld_.contains(key); }
bool Input::GetKeyDown(SDL_Keycode key) const { return keysDown_.contains(key); }
bool Input::GetKeyUp(SDL_Keycode key) const { return keysUp_.contains(key); }

namespace {
SDL_Keycode CachedKey(std::unordered_map<std::string, SDL_Keycode>& cache, std::string_view name) {
  std::string text(name);
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  const SDL_Keycode key = Input::KeyFromName(name);
  if (key == SDLK_UNKNOWN) Log::Warning("Input: no key named \"" + text + "\"");
  cache.emplace(std::move(text), key);
  return key;
}
}  // namespace

bool Input::GetKey(std::string_view name) const { return GetKey(CachedKey(keyNames_, name)); }
bool Input::GetKeyDown(std::string_view name) const { return GetKeyDown(CachedKey(keyNames_, name)); }
bool Input::GetKeyUp(std::string_view name) const { return GetKeyUp(CachedKey(keyNames_, name)); }

float Input::GetPadAxis(SDL_GameControllerAxis axis) const {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0.0f;
  float best = 0.0f;
  for (const auto& [id, pad] : pads_) {
    const float v = pad.axes[static_cast<std::size_t>(axis)];
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool Input::GetPadButton(SDL_GameControllerButton button) const { return Held(Control{Control::Kind::Pad, button}); }

glm::vec3 Input::acceleration() const {
  if (injectedAcceleration_) return *injectedAcceleration_;
  if (deviceAcceleration_) return *deviceAcceleration_;
  for (const auto& [id, pad] : pads_)
    if (pad.acceleration) return *pad.acceleration;
  const float x = axes_.Has("Tilt") ? axes_.Get("Tilt") : 0.0f;
  return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

}  // namespace engine
