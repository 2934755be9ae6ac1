#pragma once
// The input service: keys, named axes and buttons, the mouse, touches, game pads, acceleration
// and the back key. Events from the platform layer (SdlInput at the window) and injected ones
// (Inject*, from tests and scenarios) become the same InputEvent in one queue; BeginFrame applies the queue in order
// and everything read during the frame comes from that. Headless, only injected events arrive.
//
// Every press lasts at least one frame: a release of a key, button or finger that was pressed
// earlier in the same batch, and every event after it, wait for the next frame. A tap shorter
// than a frame is therefore seen as down in one frame and up in the next.
// Axes ease with the unscaled frame time, so they still move while the game is paused.
//
// Positions are pixels with the origin at the bottom-left of the screen. The mouse is finger 0
// on desktop (its left button puts the finger down) unless a real finger already holds id 0.
//
// Acceleration is in units of gravity along the screen's axes (x right, y up, z out of the
// screen; a device lying face up reads (0, 0, −1)). It comes from the first of these that has a
// value: an injected reading (`tilt` in scenarios; held until replaced), the device's
// accelerometer, a game pad's accelerometer, and otherwise the keys of the axis "Tilt" (Z / X
// ease x toward −1 / +1).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/input/axis_map.h"
#include "engine/input/input_types.h"
#include "engine/input/touch_tracker.h"

namespace engine {

class Runtime;

class Input : public Subsystem, private ControlState {
 public:
  // The touch device id that injected fingers use unless the caller names another.
  static constexpr int64_t kInjectedTouchDevice = -1000;

  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The runtime's input service. The app adds it first of all; a runtime put together without
  // it (a test) gets it on first use, which code running in subsystem phases must not be.
  static Input& Of(Runtime& runtime);

  // ---- feeding ----
  void Inject(const InputEvent& event);
  bool InjectKey(std::string_view name, bool down);  // false for an unknown key name
  void InjectKey(Key key, bool down);
  void InjectMouseMove(glm::vec2 position);
  void InjectMouseButton(MouseButton button, bool down);  // at the mouse's last position
  void InjectMouseWheel(glm::vec2 delta);
  void InjectFinger(FingerAction action, int64_t finger, glm::vec2 position, int64_t device = kInjectedTouchDevice);
  // Sets the injected reading, which wins over every device until cleared (nullopt).
  void InjectAcceleration(std::optional<glm::vec3> g);

  // A game pad driven from code, through the same path as a real one. Ids are negative.
  int AddVirtualPad();
  void RemovePad(int pad);
  void InjectPadAxis(int pad, PadAxis axis, float value);  // sticks −1…1, triggers 0…1
  void InjectPadButton(int pad, PadButton button, bool down);

  // ---- the frame ----
  void BeginFrame(Runtime& runtime) override;  // Update with the frame's unscaled time
  void Update(float unscaledDeltaTime);        // applies the queue, eases axes, settles touches

  // ---- reading: keys (by name, any case: "W", "Up", "Space", "Left Shift") ----
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;  // pressed this frame
  bool GetKeyUp(Key key) const;    // released this frame
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKey() const { return !keysHeld_.empty(); }
  bool anyKeyDown() const { return !keysDown_.empty(); }

  // ---- named axes and buttons (AxisMap::Defaults lists them) ----
  float GetAxis(std::string_view name) const { return axes_.Get(name); }
  float GetAxisRaw(std::string_view name) const { return axes_.GetRaw(name); }
  bool GetButton(std::string_view name) const { return axes_.Held(name); }
  bool GetButtonDown(std::string_view name) const { return axes_.Down(name); }
  bool GetButtonUp(std::string_view name) const { return axes_.Up(name); }
  bool DefineAxis(const AxisSettings& settings) { return axes_.Define(settings); }
  bool HasAxis(std::string_view name) const { return axes_.Has(name); }

  // ---- the back key: Escape, Android's back (AC Back) or a pad's Back button ----
  bool GetBack() const { return axes_.Held(kBack); }
  bool GetBackDown() const { return axes_.Down(kBack); }

  // ---- mouse ----
  glm::vec2 mousePosition() const { return mousePosition_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }
  glm::vec2 mouseScrollDelta() const { return mouseWheel_; }
  bool GetMouseButton(MouseButton button) const { return mouseHeld_[Index(button)]; }
  bool GetMouseButtonDown(MouseButton button) const { return mouseDown_[Index(button)]; }
  bool GetMouseButtonUp(MouseButton button) const { return mouseUp_[Index(button)]; }
  bool mouseIsFinger() const { return mouseIsFinger_; }
  void SetMouseIsFinger(bool on) { mouseIsFinger_ = on; }

  // ---- touches: this frame's fingers, in the order they went down; the UI reads these ----
  int touchCount() const { return static_cast<int>(touches_.touches().size()); }
  const Touch& GetTouch(int index) const { return touches_.touches().at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_.touches(); }

  // ---- game pads ----
  int padCount() const { return static_cast<int>(pads_.size()); }
  // The value furthest from 0 over all pads, without dead zone.
  float GetPadAxis(PadAxis axis) const;
  bool GetPadButton(PadButton button) const;

  // ---- acceleration ----
  glm::vec3 acceleration() const;

  // The screen's size in pixels, which the platform layer keeps up to date (it turns event
  // positions into pixels from the bottom-left with it); 1920 × 1080 until then.
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

 private:
  static constexpr std::string_view kBack = "Back";
  static constexpr int64_t kMouseTouchDevice = -2000;
  struct Pad {
    std::array<float, kPadAxisCount> axes{};
    std::array<bool, kPadButtonCount> held{}, down{}, up{};
    std::optional<glm::vec3> acceleration;
  };

  static std::size_t Index(MouseButton b) { return static_cast<std::size_t>(b); }
  bool Held(Control control) const override;
  float Analog(AnalogSource source, float deadZone) const override;
  // True for a release of something pressed earlier in this frame's batch.
  bool ReleasesPressedThisFrame(const InputEvent& event) const;
  void Apply(const InputEvent& event);
  void ApplyKey(const KeyEvent& e);
  void ApplyMouseMove(glm::vec2 position);
  void ApplyMouseButton(const MouseButtonEvent& e);
  void ApplyPadButton(const PadButtonEvent& e);
  void ApplyFocusLost();

  std::vector<InputEvent> queue_;
  AxisMap axes_;
  TouchTracker touches_;
  double clock_ = 0.0;  // unscaled seconds, for tap counting

  std::unordered_set<Key> keysHeld_, keysDown_, keysUp_;
  mutable std::unordered_map<std::string, Key> keyNames_;

  glm::vec2 mousePosition_{}, mouseDelta_{}, mouseWheel_{};
  bool mouseKnown_ = false;
  std::array<bool, kMouseButtonCount> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  bool mouseIsFinger_ = true;

  std::map<int, Pad> pads_;
  int nextVirtualPad_ = -1;

  std::optional<glm::vec3> injectedAcceleration_, deviceAcceleration_;

  glm::ivec2 screenSize_{1920, 1080};
};

}  // namespace engine
