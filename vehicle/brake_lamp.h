#pragma once
// A brake-light object that reads as a dim tail lamp while the vehicle rolls and lights up while
// the brake is applied: its lens brightens and a halo around it shows, so that the chase view
// sees the truck brake from behind its trailer.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace game {

class VehicleController;

class BrakeLamp : public engine::Component {
 public:
  engine::Color tailColor{0.42f, 0.03f, 0.02f, 1.0f};
  engine::Color brakeColor{1.0f, 0.1f, 0.05f, 1.0f};
  engine::Ref<engine::GameObject> glow;  // shown while braking
  bool lit = false;

  // Whether a vehicle with these inputs shows its brake lights.
  static bool Braking(float brakeInput, float handbrakeInput, bool reversing);

  void Start() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<BrakeLamp>& t);

 private:
  void Show(bool on);
  engine::Ref<VehicleController> vehicle_;
  engine::Material* lens_ = nullptr;  // this renderer's own material
};

}  // namespace game
