#pragma once
// Puts the chosen truck on the chosen spawn point when the driving scene starts: exactly one of
// `playerTruck` is active ("ThisTruck"), placed at `SpawnPoints`["SpawnPoint"]. Both keys are
// read with write-back. An index past the end of a list falls back to entry 0, so a store from
// a larger scene never leaves the player without a vehicle.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerSpawn : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> playerTruck;
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  int CurrentTruck = 0;
  engine::Ref<engine::GameObject> playerIns;  // the truck placed, once started

  // Moves the active truck back onto the stored spawn point, at rest.
  void SpawnOnStart();

  void Start() override;
  static void Describe(engine::TypeBuilder<PlayerSpawn>& t);
};

}  // namespace game
