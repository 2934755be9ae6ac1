#pragma once
// Steps the physics world of every loaded scene at the fixed step and raises the trigger and
// collision events after each step. The app adds it with AddPhysics; tests too.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/subsystem.h"
#include "engine/data/schema.h"

namespace engine {

class Layers;
class PhysicMaterial;
class PhysicsWorld;
class Runtime;
class Scene;

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  // Bit b of entry a: layers a and b collide. All set by default.
  std::array<uint32_t, 32> layerMasks;

  PhysicsSettings() { layerMasks.fill(~0u); }
  bool LayersCollide(int a, int b) const {
    return a < 0 || b < 0 || a > 31 || b > 31 || (layerMasks[static_cast<std::size_t>(a)] >> b & 1u) != 0;
  }
  uint32_t CollisionMask(int layer) const { return layer < 0 || layer > 31 ? ~0u : layerMasks[static_cast<std::size_t>(layer)]; }
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // The "collisions" entry of layers.json: { "ignore": [["Vehicle", "Trigger"], [9, 9]] }, layers
  // by name or number. Throws DataError naming the file for anything else.
  void LoadLayerCollisions(const Json& layersDocument, const Layers& names, const std::string& file);
};

class PhysicsSubsystem : public Subsystem {
 public:
  PhysicsSettings settings;

  void BeginFrame(Runtime& runtime) override;
  void FixedStep(Runtime& runtime, float dt) override;
  void AfterFixedStep(Runtime& runtime) override;

  // The "collisions" entry of the content's layers.json, once, when the scenes come from content;
  // bad data fails the run.
  void LoadLayerMatrix(Runtime& runtime);

  // Physic materials loaded by name, shared for the runtime's life.
  std::map<std::string, std::shared_ptr<PhysicMaterial>>& materials() { return materials_; }

  // The worlds stepped: the active scene's, then the persistent scene's (those that exist).
  static void ForEachWorld(Runtime& runtime, const std::function<void(PhysicsWorld&)>& fn);

 private:
  void ShowPoses(Runtime& runtime, bool afterStep);
  std::map<std::string, std::shared_ptr<PhysicMaterial>> materials_;
  bool loadedMatrix_ = false;
};

// Adds the physics subsystem once (later calls return the same one). The layer collision matrix
// comes from the content's layers.json, read now or at the first frame once scenes come from it.
PhysicsSubsystem& AddPhysics(Runtime& runtime);

}  // namespace engine
