#pragma once
// On a player truck: shows or hides its trailer (a child object with its own body) and picks
// the trailer variant: which cargo model is shown, which wheel set, which centre of mass.
// Before the first frame the current variant is applied and the trailer hidden. A variant's
// cargo sets the trailer's mass when the data gives one for it.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class TrailerHitch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Trailer;                    // carries TrailerController
  std::vector<engine::Ref<engine::GameObject>> PlayerLoader;  // cargo model per variant
  std::vector<engine::Ref<engine::GameObject>> wheelsActive1;  // wheel set of variant 0
  std::vector<engine::Ref<engine::GameObject>> wheelsActive2;  // wheel set of the others
  engine::Ref<engine::GameObject> Com1, Com2;                  // centre-of-mass markers
  std::vector<float> loaderMasses;  // the trailer's mass per variant, cargo included, kg
  int CurrentTrailer = 0;                                      // variant, 0-based

  // Shows the trailer straight behind the truck at the truck's speed, however it was left.
  void TrailerOn();
  void TrailerOff();
  void GetTrailer(int num);
  void TrailerActive();

  void Awake() override;
  void Start() override;
  static void Describe(engine::TypeBuilder<TrailerHitch>& t);

 private:
  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
