#pragma once
// Named axes and buttons. A digital axis eases toward the held direction: a held key moves the
// value by `sensitivity` per second toward ±1, and with nothing held `gravity` per second brings
// it back to 0; with `snap`, pressing the opposite direction jumps to 0 first. With the defaults
// (3 and 3) a held key takes 1/3 s to reach 1 and a released one 1/3 s to return. Analogue
// sources (sticks, triggers, the mouse) are not eased. GetAxis reads whichever of the two is
// further from 0. A button is an axis read as held / pressed / released through its positive
// controls; its edges belong to the whole button, so a second control pressed while the first
// is held raises no second "down".
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_types.h"

namespace engine {

struct AnalogBinding {
  AnalogSource source = AnalogSource::PadLeftX;
  float scale = 1.0f;
};

struct AxisSettings {
  std::string name;
  std::vector<std::string> positive;  // control names, see ParseControl
  std::vector<std::string> negative;
  std::vector<AnalogBinding> analog;  // summed
  float sensitivity = 3.0f;           // per second, toward a held direction
  float gravity = 3.0f;               // per second, back to 0 when nothing is held
  float deadZone = 0.19f;             // pad values nearer 0 read 0; the rest is rescaled to fill 0…1
  bool snap = true;
};

// What the axes read each frame.
class ControlState {
 public:
  virtual bool Held(Control control) const = 0;
  // Pads: the value furthest from 0 over all connected pads, after the dead zone.
  virtual float Analog(AnalogSource source, float deadZone) const = 0;

 protected:
  ~ControlState() = default;
};

class AxisMap {
 public:
  // Horizontal: Left/A −, Right/D +, pad d-pad, pad left stick x.
  // Vertical: Down/S −, Up/W +, pad d-pad, right trigger + and left trigger − (gas and brake).
  // Jump: Space, pad A.  Fire2: Left Alt, mouse 1 (right), pad B.
  // KDRShiftUp: Left Shift, pad right shoulder.  KDRShiftDown: Left Ctrl, pad left shoulder.
  // Tilt: Z −, X + (the desktop's stand-in for tilting the device).
  // Back: Escape, AC Back (Android's back key), pad Back.
  // Mouse X / Mouse Y / Mouse ScrollWheel: 0.1 per pixel (per wheel step).
  // Buttons use sensitivity and gravity 1000, so their axis value is 0 or 1 at once.
  static std::vector<AxisSettings> Defaults();

  // Adds the axis, or replaces the one of the same name; false (and logged) when a control
  // name is unknown, leaving the map as it was.
  bool Define(const AxisSettings& settings);
  bool Has(std::string_view name) const;
  void Update(float dt, const ControlState& state);

  // An unknown name reads 0 / false and is logged once.
  float Get(std::string_view name) const;
  float GetRaw(std::string_view name) const;  // −1, 0 or 1 from controls; analogue values unsmoothed
  bool Held(std::string_view name) const;
  bool Down(std::string_view name) const;
  bool Up(std::string_view name) const;

 private:
  struct Axis {
    AxisSettings settings;
    std::vector<Control> positive, negative;
    float value = 0.0f;   // eased digital value
    float target = 0.0f;  // −1, 0 or 1
    float analog = 0.0f;
    bool held = false, wasHeld = false;
  };
  const Axis* Find(std::string_view name) const;

  std::vector<Axis> axes_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
