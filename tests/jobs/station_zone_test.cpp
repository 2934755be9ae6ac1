// The station zone: its wheel count and stop flag, the speeds that count as stopped, the board
// it opens (never during a job) and the re-arm 10 s after a decline.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/hub_fixture.h"
#include "jobs/mission_progress.h"
#include "jobs/station_zone.h"

namespace {

// The hub with one station zone in it, a MissionProgress and two tagged colliders that stand in
// for the truck's parts. No test drives a truck: each calls OnTriggerEnter, OnTriggerStay or
// OnTriggerExit itself and passes one of these colliders.
struct ZoneHub : haulway_test::Hub {
  jobs::CityBusStopZone* zone = nullptr;
  jobs::MissionProgress* progress = nullptr;
  engine::Collider* wheel = nullptr;
  engine::Collider* body = nullptr;
  ZoneHub() {
    engine::GameObject* z = scene->CreateObject("Station");
    zone = z->AddComponent<jobs::CityBusStopZone>();
    // Must differ from 0, the city number expected while the board stays shut, or a copied city
    // could not be told from an untouched one.
    zone->_currentCityIndex = 2;
    progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    wheel = Part("Wheel", "WheelObj");
    body = Part("Body", "mainTruck");
    Frames(1);
  }
  engine::Collider* Part(const char* name, const char* tag) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    return o->AddComponent<engine::BoxCollider>();
  }
};

TEST(StationZone, WheelsInsideSetTheStop) {
  // Two wheels entering set the flag, but an exit keeps it only with 4 still inside: 5 in and 1
  // out gives true, 4 in and 1 out leaves 3 and gives false.
  const struct {
    int in, out;
    bool stop;
  } cases[] = {{1, 0, false}, {2, 0, true}, {2, 1, false}, {4, 1, false}, {5, 1, true}, {6, 2, true}, {6, 3, false}};
  for (const auto& c : cases) {
    ZoneHub hub;
    for (int i = 0; i < c.in; ++i) hub.zone->OnTriggerEnter(*hub.wheel);
    for (int i = 0; i < c.out; ++i) hub.zone->OnTriggerExit(*hub.wheel);
    EXPECT_EQ(hub.zone->StopBus, c.stop) << c.in << " in, " << c.out << " out";
    EXPECT_EQ(hub.zone->WheelCount, c.in - c.out);
  }
  ZoneHub hub;
  hub.zone->OnTriggerEnter(*hub.body);
  EXPECT_EQ(hub.zone->WheelCount, 0) << "only wheels count";
}

TEST(StationZone, StoppingOpensTheBoardOfItsCity) {
  const struct {
    float speed;
    bool job, opens;
  } cases[] = {{0, false, true}, {0.5f, false, true}, {-0.5f, false, true}, {0.51f, false, false},
               {3, false, false}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    ZoneHub hub;
    // Start from the opposite of the opened state, so that both changes must come from the zone.
    hub.gc->MiniMap->SetActive(true);
    hub.gc->JobPanel->SetActive(false);
    hub.gc->MissionActive = c.job;
    hub.zone->OnTriggerEnter(*hub.wheel);
    hub.zone->OnTriggerEnter(*hub.wheel);
    hub.gc->speed = c.speed;
    hub.zone->OnTriggerStay(*hub.wheel);  // not the truck's body
    EXPECT_TRUE(hub.zone->gameObject().activeSelf());
    hub.zone->OnTriggerStay(*hub.body);
    EXPECT_EQ(hub.Shown(hub.gc->JobPanel), c.opens);
    EXPECT_EQ(hub.Shown(hub.gc->MiniMap), !c.opens);
    EXPECT_EQ(hub.zone->gameObject().activeSelf(), !c.opens);
    EXPECT_EQ(hub.progress->_currentCityNo, c.opens ? 2 : 0);
    // Compared by address: the controller must hold this very zone once the board opens, and must
    // not hold it otherwise.
    EXPECT_EQ(hub.gc->currentMissionTrigger.get() == &hub.zone->gameObject(), c.opens);
  }
}

TEST(StationZone, DeclineRearmsTenSecondsLater) {
  ZoneHub hub;
  hub.zone->OnTriggerEnter(*hub.wheel);
  hub.zone->OnTriggerEnter(*hub.wheel);
  hub.zone->OnTriggerStay(*hub.body);
  ASSERT_TRUE(hub.Shown(hub.gc->JobPanel));
  hub.gc->DeclineMission();
  EXPECT_FALSE(hub.Shown(hub.gc->JobPanel));
  EXPECT_TRUE(hub.Shown(hub.gc->MiniMap));
  // 9.9 s and then 10.1 s bracket the delay, so the test does not hang on the exact frame.
  hub.Seconds(9.9);
  EXPECT_FALSE(hub.zone->gameObject().activeSelf());
  hub.Seconds(0.2);
  EXPECT_TRUE(hub.zone->gameObject().activeSelf());
}

}  // namespace
