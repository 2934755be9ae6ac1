// The bus body's door: it slides from its closed pose to its open one and back at its speed,
// never past either, and the HUD button toggles which way it goes.
#include <gtest/gtest.h>

#include <cmath>

#include "bus/bus_body.h"
#include "engine/core/game_object.h"
#include "tests/vehicle/prefab_support.h"

namespace haulway_test {
namespace {

class BusDoor : public ::testing::Test {
 protected:
  PrefabWorld world;
};

float Distance(const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b) {
  return glm::distance(a->transform().position(), b->transform().position());
}

// A door of speed 1 and travel 2 opens in 2 seconds: halfway after one.
TEST_F(BusDoor, OpensAndClosesAtItsSpeed) {
  engine::GameObject* bus = world.scene->CreateObject("Bus");
  engine::GameObject* door = world.scene->CreateObject("Door", bus);
  engine::GameObject* open = world.scene->CreateObject("DoorOpen", bus);
  engine::GameObject* closed = world.scene->CreateObject("DoorClose", bus);
  open->transform().SetLocalPosition({2, 0, 0});
  auto* body = bus->AddComponent<game::BusBody>();
  EXPECT_EQ(game::BusBody::instance.get(), body);
  EXPECT_FLOAT_EQ(body->DoorSpeed, 1.0f);
  body->Door = door;
  body->DoorOpen = open;
  body->DoorClose = closed;
  body->DoorActiveCall();
  ASSERT_TRUE(body->DoorOn);
  world.Run(1.0, {}, 0.02);
  EXPECT_NEAR(door->transform().localPosition().x, 1.0f, 1e-3f);
  world.Run(0.98, {}, 0.02);
  EXPECT_LT(door->transform().localPosition().x, 2.0f);
  world.Run(0.5, {}, 0.02);
  EXPECT_NEAR(door->transform().localPosition().x, 2.0f, 1e-5f) << "not past the open pose";
  body->DoorActiveCall();
  ASSERT_FALSE(body->DoorOn);
  world.Run(0.5, {}, 0.02);
  EXPECT_NEAR(door->transform().localPosition().x, 1.5f, 1e-3f);
  world.Run(2.0, {}, 0.02);
  EXPECT_NEAR(door->transform().localPosition().x, 0.0f, 1e-5f);
}

// With several vehicles loaded, the shared one is the body that woke last, not the last built.
TEST_F(BusDoor, TheSharedBodyIsTheActiveOne) {
  engine::GameObject* a = world.scene->CreateObject("A");
  engine::GameObject* b = world.scene->CreateObject("B");
  b->SetActive(false);
  auto* first = a->AddComponent<game::BusBody>();
  auto* second = b->AddComponent<game::BusBody>();
  EXPECT_EQ(game::BusBody::instance.get(), first);
  a->SetActive(false);
  EXPECT_EQ(game::BusBody::instance.get(), nullptr);
  b->SetActive(true);
  EXPECT_EQ(game::BusBody::instance.get(), second);
}

TEST_F(BusDoor, TheBussDoorMovesBetweenItsPosesAndTheAutomaticDoorOnlyOpens) {
  engine::GameObject* bus = world.Vehicle("bus", {-300, 0.1f, 600});
  ASSERT_NE(bus, nullptr);
  auto* body = bus->GetComponent<game::BusBody>();
  ASSERT_NE(body, nullptr);
  world.Run(1.0);
  const float travel = Distance(body->DoorOpen, body->DoorClose);
  ASSERT_GT(travel, 1.0f);
  EXPECT_LT(Distance(body->Door, body->DoorClose), 1e-3f) << "closed while nobody boards";

  // The job state says a passenger is on the way in: the door opens by itself.
  body->passengerBoarding = true;
  const double opening = travel / body->DoorSpeed;
  world.Run(opening * 0.5);
  EXPECT_TRUE(body->DoorOn);
  EXPECT_NEAR(Distance(body->Door, body->DoorClose), travel * 0.5f, 0.05f);
  world.Run(opening * 0.5 + 0.2);
  EXPECT_LT(Distance(body->Door, body->DoorOpen), 1e-3f);
  // Boarding over: the automatic door stays open until something closes it.
  body->passengerBoarding = false;
  world.Run(0.5);
  EXPECT_TRUE(body->DoorOn);
  body->DoorActiveCall();
  world.Run(opening + 0.2);
  EXPECT_LT(Distance(body->Door, body->DoorClose), 1e-3f);
  // The door rides with the bus: its poses are the bus's children.
  EXPECT_LT(bus->transform().InverseTransformPoint(body->Door->transform().position()).x, 1.5f);
}

}  // namespace
}  // namespace haulway_test
