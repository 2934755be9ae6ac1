// The driving scene's start: the stored truck is the one active, standing on the stored spawn point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/prefs/pref_store.h"
#include "game/game_types.h"
#include "game/player_spawn.h"

namespace {

using engine::GameObject;

// Starts a scene once per stored-value case and checks which truck ends up active, where it stands
// and what the preferences hold afterwards. Each case fills an in-memory store, builds three
// trucks and four spawn points, hands both lists to a PlayerSpawn and steps one frame. The store
// is filled before the component exists, so the values are there whenever it reads them. The
// marker for a missing key has to differ from every stored number used in the cases.
constexpr int kMissing = -100;

struct SpawnCase {
  const char* label;
  int storedTruck;  // kMissing: no key
  int storedSpawn;
  // Both are used directly as indices, so they must stay within the three trucks and four points.
  int expectTruck;
  int expectSpawn;
};

class PlayerSpawnTest : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(PlayerSpawnTest, ActivatesTheStoredTruckOnTheStoredPoint) {
  const SpawnCase& c = GetParam();
  engine::Log::SetEcho(false);
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  engine::Runtime rt;
  rt.SetPrefs(engine::PrefStore::InMemory());
  // A missing key is left unwritten; storing −100 would test a negative number instead.
  if (c.storedTruck != kMissing) rt.prefs().SetInt("ThisTruck", c.storedTruck);
  if (c.storedSpawn != kMissing) rt.prefs().SetInt("SpawnPoint", c.storedSpawn);

  engine::Scene& scene = rt.scenes().CreateScene("drive");
  std::vector<GameObject*> trucks, points;
  for (int i = 0; i < 3; ++i) {
    trucks.push_back(scene.CreateObject("Truck" + std::to_string(i)));
    trucks.back()->SetTag("Player");
  }
  for (int i = 0; i < 4; ++i) {
    points.push_back(scene.CreateObject("SpawnPoint" + std::to_string(i)));
    // Each point has its own place and heading, such as (200, 0, −100) turned 180 degrees for
    // point 2, so standing on the wrong one shows.
    points.back()->transform().SetPositionAndRotation({100.0f * i, 0.0f, -50.0f * i}, engine::Euler(0, 90.0f * i, 0));
  }
  auto* spawn = scene.CreateObject("PlayerSpawn")->AddComponent<game::PlayerSpawn>();
  for (GameObject* t : trucks) spawn->playerTruck.emplace_back(t);
  for (GameObject* p : points) spawn->SpawnPoints.emplace_back(p);
  rt.Step(1.0 / 60.0);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(trucks[static_cast<std::size_t>(i)]->activeSelf(), i == c.expectTruck) << "truck " << i;
  // All three trucks carry this tag, so the lookup has to pass over the ones switched off.
  GameObject* player = rt.FindWithTag("Player");
  ASSERT_EQ(player, trucks[static_cast<std::size_t>(c.expectTruck)]);
  const engine::Transform& at = points[static_cast<std::size_t>(c.expectSpawn)]->transform();
  EXPECT_NEAR(glm::distance(player->transform().position(), at.position()), 0.0f, 1e-4f);
  // A quaternion and its negative are the same turn, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(player->transform().rotation(), at.rotation())), 1.0f, 1e-5f);
  // Missing keys are written back with their defaults; stored ones are kept as they are.
  EXPECT_EQ(rt.prefs().GetInt("ThisTruck", -7), c.storedTruck != kMissing ? c.storedTruck : 0);
  // The fallback −7 tells an absent key from a stored 0.
  EXPECT_EQ(rt.prefs().GetInt("SpawnPoint", -7), c.storedSpawn != kMissing ? c.storedSpawn : 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, PlayerSpawnTest,
                         ::testing::Values(SpawnCase{"EmptyStore", kMissing, kMissing, 0, 0},
                                           SpawnCase{"Chosen", 2, 3, 2, 3},
                                           // A store written by a scene with more trucks or points.
                                           SpawnCase{"PastTheEnd", 9, 12, 0, 0},
                                           SpawnCase{"Negative", -5, -1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
