#include "engine/app/input_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/app/scenario.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/format.h"

namespace engine {

namespace {

using Args = ScenarioRunner::Args;

double Number(ScenarioRunner& r, const std::string& text, const char* what) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
    r.Malformed(std::string("expected ") + what + ", got \"" + text + "\"");
  return v;
}

// A hold of S seconds covers this many frames; every press lasts at least one.
long long HoldFrames(ScenarioRunner& r, const std::string& text) {
  const double s = r.Seconds(text);
  return std::max(1LL, static_cast<long long>(std::ceil(s / r.frameSeconds() - 1e-6)));
}

Key NamedKey(ScenarioRunner& r, const std::string& name) {
  const std::optional<Key> key = KeyFromName(name);
  if (!key) r.Malformed("no key named \"" + name + "\" (key names: W, Up, Space, Escape, Left Shift, …)");
  return *key;
}

glm::vec2 Point(ScenarioRunner& r, const std::string& x, const std::string& y) {
  return {static_cast<float>(Number(r, x, "a pixel x")), static_cast<float>(Number(r, y, "a pixel y"))};
}

void Usage(ScenarioRunner& r, const Args& a, std::size_t count, const char* usage) {
  if (a.size() != count) r.Malformed(std::string("usage: ") + usage);
}

}  // namespace

void AddInputScenarioCommands(ScenarioRunner& runner, Input& input) {
  Input* in = &input;
  // Each scenario finger is a new finger of the injected touch device.
  auto nextFinger = std::make_shared<int64_t>(0);

  // Held for S seconds of frames, then let go in one more frame, so the release is seen too.
  runner.AddCommand("key", [in](ScenarioRunner& r, const Args& a) {
    Usage(r, a, 2, "key NAME S");
    const Key key = NamedKey(r, a[0]);
    const long long frames = HoldFrames(r, a[1]);
    in->InjectKey(key, true);
    for (long long i = 0; i < frames; ++i) r.StepFrame();
    in->InjectKey(key, false);
    r.StepFrame();
  });
  runner.AddCommand("tap", [in](ScenarioRunner& r, const Args& a) {
    Usage(r, a, 1, "tap NAME");
    const Key key = NamedKey(r, a[0]);
    in->InjectKey(key, true);
    r.StepFrame();
    in->InjectKey(key, false);
    r.StepFrame();
  });
  runner.AddCommand("touch", [in, nextFinger](ScenarioRunner& r, const Args& a) {
    Usage(r, a, 3, "touch X Y S");
    const glm::vec2 p = Point(r, a[0], a[1]);
    const long long frames = HoldFrames(r, a[2]);
    const int64_t finger = ++*nextFinger;
    in->InjectFinger(FingerAction::Down, finger, p);
    for (long long i = 0; i < frames; ++i) r.StepFrame();
    in->InjectFinger(FingerAction::Up, finger, p);
    r.StepFrame();
  });
  // Down at the first point in one frame, then S seconds of frames moving evenly to the second,
  // then up there in one more frame.
  runner.AddCommand("drag", [in, nextFinger](ScenarioRunner& r, const Args& a) {
    Usage(r, a, 5, "drag X1 Y1 X2 Y2 S");
    const glm::vec2 from = Point(r, a[0], a[1]);
    const glm::vec2 to = Point(r, a[2], a[3]);
    const long long frames = HoldFrames(r, a[4]);
    const int64_t finger = ++*nextFinger;
    in->InjectFinger(FingerAction::Down, finger, from);
    r.StepFrame();
    for (long long i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      in->InjectFinger(FingerAction::Move, finger, from + (to - from) * t);
      r.StepFrame();
    }
    in->InjectFinger(FingerAction::Up, finger, to);
    r.StepFrame();
  });
  // Takes effect from the next frame and holds until the next `tilt`; `tilt off` hands
  // acceleration back to the devices.
  runner.AddCommand("tilt", [in](ScenarioRunner& r, const Args& a) {
    Usage(r, a, 1, "tilt X|off");
    if (a[0] == "off") {
      in->InjectAcceleration(std::nullopt);
      return;
    }
    const float x = static_cast<float>(Number(r, a[0], "an acceleration x (in g) or off"));
    in->InjectAcceleration(glm::vec3(x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))));
  });

  auto axisName = [in](ScenarioRunner& r, const std::string& name) {
    if (!in->HasAxis(name)) r.Malformed("no input axis or button named \"" + name + "\"");
  };
  runner.AddSubject("axis", 1, [in, axisName](ScenarioRunner& r, const Args& a) {
    axisName(r, a[0]);
    return FormatNumber(in->GetAxis(a[0]));
  });
  runner.AddSubject("button", 1, [in, axisName](ScenarioRunner& r, const Args& a) -> std::string {
    axisName(r, a[0]);
    return in->GetButton(a[0]) ? "true" : "false";
  });
  runner.AddSubject("key", 1, [in](ScenarioRunner& r, const Args& a) -> std::string {
    return in->GetKey(NamedKey(r, a[0])) ? "true" : "false";
  });
  runner.AddSubject("touch-count", 0, [in](ScenarioRunner&, const Args&) { return FormatNumber(in->touchCount()); });
  runner.AddSubject("acceleration", 0, [in](ScenarioRunner&, const Args&) {
    const glm::vec3 g = in->acceleration();
    return FormatNumber(g.x) + " " + FormatNumber(g.y) + " " + FormatNumber(g.z);
  });
}

void AddInputScenarioCommands(ScenarioRunner& runner) { AddInputScenarioCommands(runner, Input::Of(runner.runtime())); }

}  // namespace engine
