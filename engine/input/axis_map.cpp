/*
 * Turns held controls and analogue readings into named axis values and button edges. Define parses
 * control names once into Control lists, so Update only has to ask the ControlState about them.
 * Update then refreshes the eased value, target, analogue sum and held flags of each axis, and the
 * getters just look the axis up by name and combine those stored results. Update must therefore
 * run exactly once per frame, after that frame's input has been applied, or the edges are lost or
 * repeated.
 */
#include "engine/input/axis_map.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/math/math.h"

namespace engine {

namespace {
AxisSettings Button(std::string name, std::vector<std::string> positive) {
  AxisSettings s;
  s.name = std::move(name);
  s.positive = std::move(positive);
  // At 1000 per second, a frame of 1 ms or longer covers the whole step from 0 to 1.
  s.sensitivity = 1000.0f;
  s.gravity = 1000.0f;
  return s;
}

AxisSettings Mouse(std::string name, AnalogSource source) {
  AxisSettings s;
  s.name = std::move(name);
  // No digital controls here, so the value is only the scaled movement: 30 pixels in a frame read
  // 3.0, with no clamp to 1.
  s.analog = {{source, 0.1f}};
  return s;
}

// On a tie in magnitude the first argument wins, which for the callers below is the digital side.
float FurtherFromZero(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

std::vector<AxisSettings> AxisMap::Defaults() {
  std::vector<AxisSettings> axes;
  AxisSettings horizontal;
  horizontal.name = "Horizontal";
  horizontal.negative = {"Left", "A", "pad dpleft"};
  horizontal.positive = {"Right", "D", "pad dpright"};
  horizontal.analog = {{AnalogSource::PadLeftX, 1.0f}};
  axes.push_back(horizontal);

  AxisSettings vertical;
  vertical.name = "Vertical";
  vertical.negative = {"Down", "S", "pad dpdown"};
  vertical.positive = {"Up", "W", "pad dpup"};
  // The two triggers are summed, so both fully pressed give 1 − 1 = 0.
  vertical.analog = {{AnalogSource::PadRightTrigger, 1.0f}, {AnalogSource::PadLeftTrigger, -1.0f}};
  axes.push_back(vertical);

  AxisSettings tilt;
  tilt.name = "Tilt";
  tilt.negative = {","};
  tilt.positive = {"."};
  axes.push_back(tilt);

  axes.push_back(Button("Jump", {"Space", "pad a"}));
  axes.push_back(Button("Fire2", {"Left Alt", "mouse 1", "pad b"}));
  axes.push_back(Button("KDRShiftUp", {"Left Shift", "pad rightshoulder"}));
  axes.push_back(Button("KDRShiftDown", {"Left Ctrl", "pad leftshoulder"}));
  axes.push_back(Button("Back", {"Escape", "AC Back", "pad back"}));
  axes.push_back(Mouse("Mouse X", AnalogSource::MouseX));
  axes.push_back(Mouse("Mouse Y", AnalogSource::MouseY));
  axes.push_back(Mouse("Mouse ScrollWheel", AnalogSource::MouseWheel));
  return axes;
}

bool AxisMap::Define(const AxisSettings& settings) {
  Axis axis;
  axis.settings = settings;
  // Both name lists are parsed into a local Axis first; a bad name returns before axes_ is
  // touched.
  for (auto [names, controls] :
       {std::pair{&settings.positive, &axis.positive}, std::pair{&settings.negative, &axis.negative}}) {
    for (const std::string& name : *names) {
      const std::optional<Control> c = ParseControl(name);
      if (!c) {
        Log::Error("Input: axis \"" + settings.name + "\" names an unknown control \"" + name + "\"");
        return false;
      }
      controls->push_back(*c);
    }
  }
  for (Axis& existing : axes_) {
    if (existing.settings.name == settings.name) {
      // Replacing also resets the eased value and held flags, since the new Axis starts from zero.
      existing = std::move(axis);
      return true;
    }
  }
  axes_.push_back(std::move(axis));
  return true;
}

bool AxisMap::Has(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.settings.name == name) return true;
  return false;
}

void AxisMap::Update(float dt, const ControlState& state) {
  auto anyHeld = [&](const std::vector<Control>& controls) {
    for (const Control& c : controls)
      if (state.Held(c)) return true;
    return false;
  };
  for (Axis& a : axes_) {
    const AxisSettings& s = a.settings;
    const bool positive = anyHeld(a.positive);
    const bool negative = anyHeld(a.negative);
    // Opposite directions held together cancel to 0, so the value then falls back by gravity.
    a.target = static_cast<float>(positive) - static_cast<float>(negative);
    if (a.target != 0.0f) {
      // With value 0.6, target −1 and a step of 0.06, snapping gives −0.06 this frame; without it
      // the value would only drop to 0.54.
      if (s.snap && a.value != 0.0f && Sign(a.value) != a.target) a.value = 0.0f;
      a.value = MoveTowards(a.value, a.target, s.sensitivity * dt);
    } else {
      a.value = MoveTowards(a.value, 0.0f, s.gravity * dt);
    }
    a.analog = 0.0f;
    for (const AnalogBinding& b : s.analog) a.analog += b.scale * state.Analog(b.source, s.deadZone);
    // Must be saved before held is overwritten, as Down and Up compare the two.
    a.wasHeld = a.held;
    a.held = positive;
  }
}

const AxisMap::Axis* AxisMap::Find(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.settings.name == name) return &a;
  // The insert succeeds only for a name not seen before, which limits the warning to one per name.
  if (warned_.insert(std::string(name)).second)
    Log::Warning("Input: no axis or button named \"" + std::string(name) + "\"");
  return nullptr;
}

float AxisMap::Get(std::string_view name) const {
  const Axis* a = Find(name);
  return a ? FurtherFromZero(a->value, a->analog) : 0.0f;
}

float AxisMap::GetRaw(std::string_view name) const {
  const Axis* a = Find(name);
  return a ? FurtherFromZero(a->target, a->analog) : 0.0f;
}

bool AxisMap::Held(std::string_view name) const {
  const Axis* a = Find(name);
  return a && a->held;
}

bool AxisMap::Down(std::string_view name) const {
  const Axis* a = Find(name);
  return a && a->held && !a->wasHeld;
}

bool AxisMap::Up(std::string_view name) const {
  const Axis* a = Find(name);
  return a && !a->held && a->wasHeld;
}

}  // namespace engine
