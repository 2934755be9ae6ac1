#pragma once
// The plain data of input: touches, controls, and the events that real devices and injection
// both turn into before the input service applies them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// Mouse buttons as the engine numbers them.
enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4 };
inline constexpr int kMouseButtonCount = 5;

// Keys as the engine numbers them: a printable key by its (lower-case) character, the others
// from 0x100 up. The platform layer translates its own key codes into these.
enum class Key : int32_t {
  Unknown = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = ' ',
  Quote = '\'',
  Comma = ',',
  Minus = '-',
  Period = '.',
  Slash = '/',
  D0 = '0', D1, D2, D3, D4, D5, D6, D7, D8, D9,
  Semicolon = ';',
  Equals = '=',
  LeftBracket = '[',
  Backslash = '\\',
  RightBracket = ']',
  Backquote = '`',
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  F1 = 0x100, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftGui, RightGui,
  Insert, Home, End, PageUp, PageDown, CapsLock,
  KeypadEnter,
  AcBack,  // Android's back key
};

// "W", "Left Shift", "AC Back", "F11", "Return" (any case); nullopt for a name no key has.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);  // "" for Key::Unknown

// Game-pad buttons and axes in the common pad layout (A at the bottom of the face buttons).
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad
};
inline constexpr int kPadButtonCount = 21;
// "a", "leftshoulder", "dpleft", … (any case); nullopt for an unknown name.
std::optional<PadButton> PadButtonFromName(std::string_view name);

// Sticks read −1…1 with right and down positive; triggers 0…1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
inline constexpr int kPadAxisCount = 6;
inline bool IsTrigger(PadAxis a) { return a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight; }

// Something that is either held or not: a key, a mouse button or a game-pad button.
struct Control {
  enum class Kind : uint8_t { Key, Mouse, Pad };
  Kind kind = Kind::Key;
  int32_t code = 0;  // Key, MouseButton or PadButton
  bool operator==(const Control&) const = default;
};

// "W", "Left Shift", "AC Back" (key names, any case); "mouse 0" … "mouse 4";
// "pad a", "pad leftshoulder", "pad dpleft" (pad button names).
std::optional<Control> ParseControl(std::string_view name);

// Analogue values a named axis can follow. Pad sticks read −1…1 (right and down are
// positive), triggers 0…1; mouse sources are pixels moved (wheel: steps) this frame.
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
  Key key = Key::Unknown;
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
  int pad = 0;  // the device's id; virtual pads are negative
  bool connected = false;
};
struct PadAxisEvent {
  int pad = 0;
  PadAxis axis = PadAxis::LeftX;
  float value = 0.0f;  // sticks −1…1, triggers 0…1
};
struct PadButtonEvent {
  int pad = 0;
  PadButton button = PadButton::A;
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

using InputEvent = std::variant<KeyEvent, MouseMoveEvent, MouseButtonEvent, MouseWheelEvent, FingerEvent,
                                PadConnectionEvent, PadAxisEvent, PadButtonEvent, AccelerationEvent, FocusLostEvent>;

}  // namespace engine
