#pragma once
// Hands the driving scene's vehicle to the player. Until then every listed vehicle stands with
// its engine off and no control, and the main camera drifts towards the chosen one; the hand-over
// gives it control, starts its engine and puts the camera on the chase view. Sits on the main
// camera next to the CameraManager; one per scene (`instance`).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class VehicleController;

class VehicleSelector : public engine::Component {
 public:
  static inline engine::Ref<VehicleSelector> instance;

  std::vector<engine::Ref<VehicleController>> vehicles;  // the player's is entry 0
  std::vector<engine::Ref<engine::GameObject>> objects;  // their objects
  int activeObjectIdx = 0;
  bool selectScreen = true;  // no vehicle handed over yet
  engine::Ref<engine::Camera> mainCamera;
  glm::vec3 cameraOffset{0.0f, 1.0f, 0.0f};

  // Hands the active vehicle over (or, called again, takes it back).
  void SelectClick();
  VehicleController* Active() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<VehicleSelector>& t);

 private:
  void Rebuild();
};

}  // namespace game
