#pragma once
// The indicator lamps of a player vehicle, for the drive monitoring's blinker routine: the
// amber lamp objects on each side (shown and hidden as they blink).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class IndicatorLamps : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> LightLeft;
  std::vector<engine::Ref<engine::GameObject>> LightRight;
  static void Describe(engine::TypeBuilder<IndicatorLamps>& t);
};

}  // namespace game
