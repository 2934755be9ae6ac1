/*
 * Start settles which truck is driven: it reads the stored index, switches the other trucks off
 * and records the chosen one in playerIns. SpawnOnStart relies on playerIns being set, then moves
 * that truck to the stored spawn point; it is also registered by name, so it can be run again
 * later.
 */
#include "game/player_spawn.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "game/pref_keys.h"

namespace game {

namespace {

template <typename T>
const T* At(const std::vector<T>& list, int index) {
  // Null means an empty list; an index of 5 or -1 in a list of 3 gives entry 0. The pointer leads
  // into the list, which must not change while it is used.
  if (list.empty()) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return &list.front();
  return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void PlayerSpawn::Start() {
  CurrentTruck = prefs::ReadOrWriteDefault(runtime().prefs(), prefs::kThisTruck);
  const auto* chosen = At(playerTruck, CurrentTruck);
  // Compares refs, not positions, so a chosen truck that is listed twice is not switched off by
  // its second entry.
  for (const auto& truck : playerTruck)
    if (truck && (!chosen || truck != *chosen)) truck->SetActive(false);
  if (chosen && *chosen) {
    (*chosen)->SetActive(true);
    playerIns = *chosen;
  } else {
    engine::Log::Warning("PlayerSpawn: no truck to drive");
  }
  SpawnOnStart();
}

void PlayerSpawn::SpawnOnStart() {
  const int index = prefs::ReadOrWriteDefault(runtime().prefs(), prefs::kSpawnPoint);
  const auto* point = At(SpawnPoints, index);
  if (!playerIns || !point || !*point) return;
  const engine::Transform& at = (*point)->transform();
  playerIns->transform().SetPositionAndRotation(at.position(), at.rotation());
  if (auto* body = playerIns->GetComponent<engine::Rigidbody>()) {
    // Otherwise the truck would carry its old motion on from the new place.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
}

void PlayerSpawn::Describe(engine::TypeBuilder<PlayerSpawn>& t) {
  t.Name("PlayerSpawn");
  t.Field("playerTruck", &PlayerSpawn::playerTruck);
  t.Field("SpawnPoints", &PlayerSpawn::SpawnPoints);
  t.Field("CurrentTruck", &PlayerSpawn::CurrentTruck);
  t.Field("playerIns", &PlayerSpawn::playerIns);
  t.Method("SpawnOnStart", &PlayerSpawn::SpawnOnStart);
}

}  // namespace game
