/*
 * Collects input events in a queue and turns them, once per frame, into the state that game code
 * reads. The Inject calls only append; Update clears last frame's edges and deltas, applies queued
 * events in order through Apply, then lets the axes and touches settle on the result. Apply sends
 * each event to a handler that changes held state and records an edge only on a real change.
 * AxisMap reads that state back through the private ControlState interface, Held and Analog, so
 * axes must be updated after the queue.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// Rescales what lies beyond the dead zone so the output starts at 0 without a jump. With a dead
// zone of 0.19, an input of 0.595 gives 0.405 / 0.81 = 0.5, and 1 still gives 1.
float DeadZoned(float v, float deadZone) {
  const float a = std::fabs(v);
  if (a < deadZone) return 0.0f;
  // Avoids dividing by zero when the dead zone is exactly 1.
  if (deadZone >= 1.0f) return 0.0f;
  return std::copysign((a - deadZone) / (1.0f - deadZone), v);
}

}  // namespace

Input::Input() {
  for (const AxisSettings& a : AxisMap::Defaults()) axes_.Define(a);
}

Input::~Input() = default;

Input& Input::Of(Runtime& runtime) {
  if (Input* input = runtime.GetSubsystem<Input>()) return *input;
  return runtime.AddSubsystem(std::make_unique<Input>());
}

// ---- feeding -----------------------------------------------------------------------------------

void Input::Inject(const InputEvent& event) { queue_.push_back(event); }

bool Input::InjectKey(std::string_view name, bool down) {
  const std::optional<Key> key = KeyFromName(name);
  // An unknown name queues nothing.
  if (!key) return false;
  InjectKey(*key, down);
  return true;
}

void Input::InjectKey(Key key, bool down) { Inject(KeyEvent{key, down}); }
void Input::InjectMouseMove(glm::vec2 position) { Inject(MouseMoveEvent{position}); }
// No position is stored, so the press lands wherever the mouse is when the event is applied, after
// any moves queued before it.
void Input::InjectMouseButton(MouseButton button, bool down) { Inject(MouseButtonEvent{button, down, std::nullopt}); }
void Input::InjectMouseWheel(glm::vec2 delta) { Inject(MouseWheelEvent{delta}); }

void Input::InjectFinger(FingerAction action, int64_t finger, glm::vec2 position, int64_t device) {
  Inject(FingerEvent{device, finger, action, position});
}

void Input::InjectAcceleration(std::optional<glm::vec3> g) {
  // An empty g travels through the queue like a reading and clears the injected value when
  // applied.
  Inject(AccelerationEvent{AccelerationSource::Injected, 0, g});
}

int Input::AddVirtualPad() {
  // Ids count down from −1. The pad itself appears only when the queued connection is applied by
  // the next Update.
  const int id = nextVirtualPad_--;
  Inject(PadConnectionEvent{id, true});
  return id;
}

void Input::RemovePad(int pad) { Inject(PadConnectionEvent{pad, false}); }

void Input::InjectPadAxis(int pad, PadAxis axis, float value) { Inject(PadAxisEvent{pad, axis, value}); }

void Input::InjectPadButton(int pad, PadButton button, bool down) {
  Inject(PadButtonEvent{pad, button, down});
}

// ---- the frame ---------------------------------------------------------------------------------

void Input::BeginFrame(Runtime& runtime) {
  Update(runtime.time().unscaledDeltaTime());
}

// The down flags tested here are cleared at the start of Update, so a release held back in one
// frame passes in the next and cannot block the queue for good.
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
  // Edges and deltas describe a single frame and are cleared before events are applied; held state
  // carries over.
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

  // Stops at the first release that must wait and leaves everything behind it queued, which keeps
  // the order. For down, up, down, up of one key in a single batch, the first frame applies the
  // first down, the second frame the up and the next down, and the third frame the last up.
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
          // Wheel steps add up, as several events may arrive within one frame.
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
          // A repeated connection keeps the pad's present state, because try_emplace leaves an
          // existing entry alone. Removal drops the pad with its held buttons, and an axis held
          // only by that pad then sees its control released.
          if (e.connected)
            pads_.try_emplace(e.pad);
          else
            pads_.erase(e.pad);
        } else if constexpr (std::is_same_v<E, PadAxisEvent>) {
          const auto axis = static_cast<std::size_t>(e.axis);
          // Leaves only this event's visitor; the rest of the queue is still applied.
          if (axis >= kPadAxisCount) return;
          // Indexing creates the pad if no connection event came first. Triggers are limited to
          // 0…1 and sticks to −1…1.
          pads_[e.pad].axes[axis] = std::clamp(e.value, IsTrigger(e.axis) ? 0.0f : -1.0f, 1.0f);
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
    // Only a key that was not already held counts as pressed, so key repeat raises no further down
    // edge. Likewise, releasing a key that is not held raises no up edge.
    if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
  } else if (keysHeld_.erase(e.key)) {
    keysUp_.insert(e.key);
  }
}

void Input::ApplyMouseMove(glm::vec2 position) {
  // The first known position has nothing to be measured from, so it gives no delta. Later moves in
  // a frame accumulate: 5 and then 3 pixels read as 8.
  if (mouseKnown_) mouseDelta_ += position - mousePosition_;
  mousePosition_ = position;
  mouseKnown_ = true;
  touches_.Move(kMouseTouchDevice, 0, position);
}

void Input::ApplyMouseButton(const MouseButtonEvent& e) {
  // The event's own position is applied first, so the finger goes down or up where the click
  // happened. This happens even if the button state turns out to be unchanged.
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
  const auto b = static_cast<std::size_t>(e.button);
  if (b >= kPadButtonCount) return;
  Pad& pad = pads_[e.pad];
  if (e.down == pad.held[b]) return;
  pad.held[b] = e.down;
  (e.down ? pad.down : pad.up)[b] = true;
}

void Input::ApplyFocusLost() {
  touches_.CancelAll();
  // Held keys and mouse buttons get their up edge here, before the held state is cleared. A
  // release event arriving later finds nothing held and adds no second edge.
  for (Key k : keysHeld_) keysUp_.insert(k);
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
      return keysHeld_.contains(static_cast<Key>(control.code));
    case Control::Kind::Mouse:
      // The range is checked before the code is used as an index; an out-of-range code reads as
      // not held.
      return control.code >= 0 && control.code < kMouseButtonCount &&
             mouseHeld_[static_cast<std::size_t>(control.code)];
    case Control::Kind::Pad:
      return control.code >= 0 && control.code < kPadButtonCount &&
             std::any_of(pads_.begin(), pads_.end(),
                         [&](const auto& p) { return p.second.held[static_cast<std::size_t>(control.code)]; });
  }
  return false;
}

// Mouse sources return this frame's movement and ignore the dead zone. Pad sources choose an axis
// here and share the loop below.
float Input::Analog(AnalogSource source, float deadZone) const {
  PadAxis axis;
  switch (source) {
    case AnalogSource::MouseX:
      return mouseDelta_.x;
    case AnalogSource::MouseY:
      return mouseDelta_.y;
    case AnalogSource::MouseWheel:
      return mouseWheel_.y;
    case AnalogSource::PadLeftX:
      axis = PadAxis::LeftX;
      break;
    case AnalogSource::PadLeftY:
      axis = PadAxis::LeftY;
      break;
    case AnalogSource::PadRightX:
      axis = PadAxis::RightX;
      break;
    case AnalogSource::PadRightY:
      axis = PadAxis::RightY;
      break;
    case AnalogSource::PadLeftTrigger:
      axis = PadAxis::TriggerLeft;
      break;
    case AnalogSource::PadRightTrigger:
      axis = PadAxis::TriggerRight;
      break;
    default:
      return 0.0f;
  }
  float best = 0.0f;
  for (const auto& [id, pad] : pads_) {
    const float v = DeadZoned(pad.axes[static_cast<std::size_t>(axis)], deadZone);
    // The comparison is strict, so of two pads equally far from 0 the one with the lower id wins.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool Input::GetKey(Key key) const { return keysHeld_.contains(key); }
bool Input::GetKeyDown(Key key) const { return keysDown_.contains(key); }
bool Input::GetKeyUp(Key key) const { return keysUp_.contains(key); }

namespace {
// Unknown names are cached as Key::Unknown too, so each spelling is looked up, and warned about,
// only once even when polled every frame.
Key CachedKey(std::unordered_map<std::string, Key>& cache, std::string_view name) {
  std::string text(name);
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  const Key key = KeyFromName(name).value_or(Key::Unknown);
  if (key == Key::Unknown) Log::Warning("Input: no key named \"" + text + "\"");
  cache.emplace(std::move(text), key);
  return key;
}
}  // namespace

bool Input::GetKey(std::string_view name) const { return GetKey(CachedKey(keyNames_, name)); }
bool Input::GetKeyDown(std::string_view name) const { return GetKeyDown(CachedKey(keyNames_, name)); }
bool Input::GetKeyUp(std::string_view name) const { return GetKeyUp(CachedKey(keyNames_, name)); }

float Input::GetPadAxis(PadAxis axis) const {
  if (static_cast<std::size_t>(axis) >= kPadAxisCount) return 0.0f;
  float best = 0.0f;
  for (const auto& [id, pad] : pads_) {
    const float v = pad.axes[static_cast<std::size_t>(axis)];
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool Input::GetPadButton(PadButton button) const {
  // Going through Held also gives this call the range check on the button.
  return Held(Control{Control::Kind::Pad, static_cast<int32_t>(button)});
}

glm::vec3 Input::acceleration() const {
  // An injected reading hides the others, and the first pad in id order that has a reading is
  // used.
  if (injectedAcceleration_) return *injectedAcceleration_;
  if (deviceAcceleration_) return *deviceAcceleration_;
  for (const auto& [id, pad] : pads_)
    if (pad.acceleration) return *pad.acceleration;
  const float x = axes_.Has("Tilt") ? axes_.Get("Tilt") : 0.0f;
  // Completes a vector of length 1 from the sideways tilt: x = 0.6 gives z = −0.8, and x = 0 gives
  // a device lying flat. The max keeps the square root valid if the axis goes beyond ±1.
  return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

}  // namespace engine
