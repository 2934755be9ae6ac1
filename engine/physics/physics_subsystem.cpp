/*
 * Ties the physics worlds of the active and the persistent scene to the runtime's frame. A frame
 * starts by putting bodies in the pose to show; each fixed step then advances the worlds, delivers
 * their events and, after the last step, shows a blend between steps. The one settings object goes
 * into each step, and its layer table is filled once from layers.json, as soon as there is content
 * to read.
 */
#include "engine/physics/physics_subsystem.h"

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Both rows are changed so that the table stays symmetric: ignoring 3 and 5 clears bit 5 of row 3
// and bit 3 of row 5. Layers outside 0 to 31 are passed over silently.
void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || b < 0 || a > 31 || b > 31) return;
  auto& ma = layerMasks[static_cast<std::size_t>(a)];
  auto& mb = layerMasks[static_cast<std::size_t>(b)];
  if (ignore) {
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  } else {
    ma |= 1u << b;
    mb |= 1u << a;
  }
}

// Pairs take effect as they are read, so an error in a later pair leaves the earlier ones applied.
// A document without the field changes nothing.
void PhysicsSettings::LoadLayerCollisions(const Json& doc, const Layers& names, const std::string& file) {
  if (!doc.is_object() || !doc.contains("collisions")) return;
  const Json& c = doc["collisions"];
  const auto fail = [&](const std::string& what) { throw DataError(file + ": field \"collisions\": " + what); };
  if (!c.is_object()) fail("expected { \"ignore\": [[\"LayerA\", \"LayerB\"], ...] }");
  for (const auto& [key, value] : c.items())
    if (key != "ignore") fail("unknown key \"" + key + "\" (only \"ignore\")");
  if (!c.contains("ignore")) return;
  if (!c["ignore"].is_array()) fail("\"ignore\" must be a list of layer pairs");
  // Takes a number or a name; a value of another type leaves the index at -1 and fails like an
  // unknown layer.
  const auto layer = [&](const Json& j) {
    int index = -1;
    if (j.is_number_integer()) index = j.get<int>();
    else if (j.is_string()) index = names.NameToLayer(j.get<std::string>());
    if (index < 0 || index > 31) fail("no layer " + j.dump());
    return index;
  };
  for (const Json& pair : c["ignore"]) {
    if (!pair.is_array() || pair.size() != 2) fail("expected a pair of layers, got " + pair.dump());
    IgnoreLayerCollision(layer(pair[0]), layer(pair[1]), true);
  }
}

void PhysicsSubsystem::ForEachWorld(Runtime& runtime, const std::function<void(PhysicsWorld&)>& fn) {
  if (Scene* active = runtime.scenes().active())
    if (PhysicsWorld* w = active->FindExtension<PhysicsWorld>()) fn(*w);
  if (PhysicsWorld* w = runtime.scenes().persistent().FindExtension<PhysicsWorld>()) fn(*w);
}

// Where the frame stands between two steps: 0 just after a step, towards 1 before the next.
namespace {
float StepFraction(const Time& t) {
  // Subtracted as doubles, since floats would lose the small difference once the times grow large.
  // A step of 0.02 last taken at 1.00 and a frame at 1.015 give 0.75.
  const double h = t.fixedDeltaTime();
  return static_cast<float>((t.frameTime() - t.fixedTime()) / h);
}
}  // namespace

void PhysicsSubsystem::ShowPoses(Runtime& runtime, bool afterStep) {
  const float alpha = StepFraction(runtime.time());
  // A fraction of 1 or more means a step is still due; the margin catches one that rounding left
  // just short. With 2.5 steps due, the frame starts at the simulated pose, the call after the
  // first step returns, and the one after the second shows 0.5.
  const bool stepsFollow = alpha + 1e-6f >= 1.0f;
  // Before steps (and between them) bodies stand where they were simulated; only after the
  // frame's last step do interpolating bodies show a blend.
  const float show = stepsFollow ? 1.0f : alpha;
  if (afterStep && stepsFollow) return;
  ForEachWorld(runtime, [&](PhysicsWorld& w) { w.ShowPoses(show); });
}

void PhysicsSubsystem::LoadLayerMatrix(Runtime& runtime) {
  Content* content = ContentOf(runtime);
  if (loadedMatrix_ || !content) return;
  // Set before reading, so a missing or faulty file is not tried again each frame. Without content
  // the flag stays clear and BeginFrame tries again.
  loadedMatrix_ = true;
  if (!content->Exists("layers.json")) return;
  try {
    settings.LoadLayerCollisions(content->Document("layers.json"), runtime.layers(), (content->root() / "layers.json").string());
  } catch (const DataError& e) {
    runtime.Fail(e.what());
  }
}

void PhysicsSubsystem::BeginFrame(Runtime& runtime) {
  LoadLayerMatrix(runtime);  // the content may have been set after the subsystem was added
  ShowPoses(runtime, false);
}

void PhysicsSubsystem::FixedStep(Runtime& runtime, float dt) {
  ForEachWorld(runtime, [&](PhysicsWorld& w) { w.Step(dt, settings); });
}

void PhysicsSubsystem::AfterFixedStep(Runtime& runtime) {
  // Events go out before ShowPoses puts the frame's blend on the transforms.
  ForEachWorld(runtime, [&](PhysicsWorld& w) { w.DeliverEvents(); });
  ShowPoses(runtime, true);
}

// Calling it again returns the subsystem already there, with its settings kept.
PhysicsSubsystem& AddPhysics(Runtime& runtime) {
  if (auto* existing = runtime.GetSubsystem<PhysicsSubsystem>()) return *existing;
  PhysicsSubsystem& physics = runtime.AddSubsystem(std::make_unique<PhysicsSubsystem>());
  physics.LoadLayerMatrix(runtime);
  return physics;
}

}  // namespace engine
