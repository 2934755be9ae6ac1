#pragma once
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

// Turns its object steadily (loading spinners, fans, wheels of parked trailers).
class Spin : public Component {
 public:
  glm::vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};  // about the local axes
  bool unscaledTime = false;                      // keep turning while the game is paused

  void Update() override;
  void SetSpeed(float degreesPerSecondY) { degreesPerSecond = {0.0f, degreesPerSecondY, 0.0f}; }
  static void Describe(TypeBuilder<Spin>& t);
};

}  // namespace engine
