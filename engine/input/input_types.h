#pragma once
// The plain data of input: touches, controls, and the events that real devices and injection
// both turn into before the input service applies them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <SDL.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

std::string_view TouchPhaseName(TouchPhase phase);

// One finger (or the mouse acting as one) as the frame sees it. Positions are pixels with the
// origin at the bottom-left of the screen.
struct Touch {
  int fingerId = 0;           // smallest id free when the finger went down; stable until it lifts
  glm::vec2 position{};       // pixels
  glm::vec2 rawPosition{};    // pixels, where the finger went down
  glm::vec2 deltaPosition{};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;  // 2 for the second quick tap at the same place, and so on
};

// Mouse buttons as the engine numbers them (SDL numbers left 1, middle 2, right 3).
enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4 };
inline constexpr int kMouseButtonCount = 5;

// Something that is either held or not: a key, a mouse button or a game-pad button.
struct Control {
  enum class Kind : uint8_t { Key, Mouse, Pad };
  Kind kind = Kind::Key;
  int32_t code = 0;  // SDL_Keycode, MouseButton, or SDL_GameControllerButton
  bool operator==(const Control&) const = default;
};

// "W", "Left Shift", "AC Back" (SDL key names, any case); "mouse 0" … "mouse 4";
// "pad a", "pad leftshoulder", "pad dpleft" (SDL game-controller button names).
std::optional<Control> ParseControl(std::string_view name);

// Analogue values a named axis can follow. Pad sticks read −1…1 (SDL's signs: right and down
// are positive), triggers 0…1; mouse sources are pixels moved (wheel: steps) this frame.
enum class AnalogSource : uint8_t {
  PadLeftX,
  PadLeftY,
  PadRightX,
  PadRightY,
  PadLeftTrigger,
  PadRightTrigger,
  MouseX,
  MouseY,
  MouseWheel
};

// Where an acceleration reading came from; a higher one hides the lower ones while it has a value.
enum class AccelerationSource : uint8_t { Injected, Device, Pad };

// ---- events: what a frame applies, in order ----------------------------------------------------

struct KeyEvent {
  SDL_Keycode key = SDLK_UNKNOWN;
  bool down = false;
};
struct MouseMoveEvent {
  glm::vec2 position{};  // pixels, origin bottom-left
};
struct MouseButtonEvent {
  MouseButton button = MouseButton::Left;
  bool down = false;
  std::optional<glm::vec2> position;  // moves the mouse there first; empty: where it is
};
struct MouseWheelEvent {
  glm::vec2 delta{};  // steps; +y away from the user
};
enum class FingerAction : uint8_t { Down, Move, Up };
struct FingerEvent {
  int64_t device = 0;  // touch device, with `finger` naming one finger for as long as it is down
  int64_t finger = 0;
  FingerAction action = FingerAction::Down;
  glm::vec2 position{};  // pixels, origin bottom-left
};
struct PadConnectionEvent {
  int pad = 0;  // SDL joystick instance id; virtual pads are negative
  bool connected = false;
};
struct PadAxisEvent {
  int pad = 0;
  SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_LEFTX;
  float value = 0.0f;  // sticks −1…1, triggers 0…1
};
struct PadButtonEvent {
  int pad = 0;
  SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_A;
  bool down = false;
};
struct AccelerationEvent {
  AccelerationSource source = AccelerationSource::Injected;
  int pad = 0;                 // for AccelerationSource::Pad
  std::optional<glm::vec3> g;  // in units of gravity, screen axes; empty clears the source
};
// The window lost focus or the app went to the background: fingers are cancelled and every
// held key and button is let go.
struct FocusLostEvent {};

// SDL's accelerometer reading (m/s², the reaction to gravity, in the device's own axes, which
// for a phone are those of portrait) as acceleration in units of gravity along the screen's
// axes for the display's orientation.
glm::vec3 AccelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation);

using InputEvent = std::variant<KeyEvent, MouseMoveEvent, MouseButtonEvent, MouseWheelEvent, FingerEvent,
                                PadConnectionEvent, PadAxisEvent, PadButtonEvent, AccelerationEvent, FocusLostEvent>;

}  // namespace engine
