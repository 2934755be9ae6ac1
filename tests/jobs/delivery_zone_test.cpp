// The delivery zone: created at the job's drop point when the job starts, it delivers once when
// the vehicle stops in it, and a truck without its trailer waits.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/prefs/pref_store.h"
#include "game/hub_fixture.h"
#include "jobs/delivery_zone.h"
#include "jobs/job_run.h"
#include "jobs/mission_timer.h"

namespace {

// Runs a delivery from job start to pay-out by calling the zone's trigger callbacks directly
// instead of driving a vehicle. The hub holds a countdown, six jobs that all end at one drop
// object, and an inactive template for the zone. After StartJob and one frame, Zone() finds the
// new zone among the scene's roots, and StopIn() feeds it what a vehicle coming to rest would
// send. Both tests need that order, because there is no zone to find before the job starts.
struct DropHub : haulway_test::Hub {
  jobs::MissionTimer* timer = nullptr;
  jobs::MissionProgress* progress = nullptr;
  engine::Collider *wheel = nullptr, *body = nullptr;
  DropHub() {
    timer = scene->CreateObject("Timer")->AddComponent<jobs::MissionTimer>();
    progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    engine::GameObject* drop = scene->CreateObject("Drop");
    drop->transform().SetPosition({40, 0, -25});
    engine::GameObject* tpl = scene->CreateObject("ZoneTemplate");
    tpl->AddComponent<engine::BoxCollider>()->isTrigger = true;
    tpl->SetActive(false);
    // Two fields share this name: here it holds the zone template, while in each job it holds the
    // path of the object whose position the zone must take.
    progress->_dropPoint = engine::Ref<engine::GameObject>(tpl);
    jobs::CityMissions city;
    for (int j = 0; j < 6; ++j) {
      jobs::Missions m;
      m._timers = 300;
      m._cashPoints = 1000;
      m._expPoints = 100;
      m._keyIndex = jobs::KeyIndexFor(0, j);
      m._dropPoint = "/Drop";
      city._missions.push_back(m);
    }
    progress->_gmMissionsLevels.cities = {city};
    wheel = Part("Wheel", "WheelObj");
    body = Part("Body", "mainTruck");
    rt.prefs().SetInt("MyMoney", 200);
    Frames(1);
  }
  engine::Collider* Part(const char* name, const char* tag) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    return o->AddComponent<engine::BoxCollider>();
  }
  // Looks at root objects only and returns null when none carries the component, which is how the
  // first test sees that the zone has gone.
  jobs::BusStopZone* Zone() {
    for (const auto& o : scene->roots())
      if (auto* z = o->GetComponent<jobs::BusStopZone>()) return z;
    return nullptr;
  }
  // The wheel enters twice because a single entry is not enough to deliver. Entries and speed come
  // before the body's stay, the call expected to deliver, and 0.4 shows that the speed need not be
  // exactly zero.
  void StopIn(jobs::BusStopZone& zone) {
    zone.OnTriggerEnter(*wheel);
    zone.OnTriggerEnter(*wheel);
    gc->speed = 0.4f;
    zone.OnTriggerStay(*body);
  }
};

TEST(DeliveryZone, StartsAtTheDropPointAndDeliversOnce) {
  DropHub hub;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  hub.Frames(1);
  jobs::BusStopZone* zone = hub.Zone();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->gameObject().activeSelf());
  EXPECT_EQ(zone->transform().position(), glm::vec3(40, 0, -25));
  hub.Seconds(60);
  zone->OnTriggerEnter(*hub.wheel);
  hub.gc->speed = 0;
  zone->OnTriggerStay(*hub.body);
  EXPECT_TRUE(hub.gc->MissionActive) << "one wheel inside delivers nothing";
  hub.StopIn(*zone);
  EXPECT_FALSE(hub.gc->MissionActive);
  const int gold = hub.rt.prefs().GetInt("MyMoney");
  // 200 held before, 60 for the 60 seconds used, 200 for distance and 1000 for the job.
  EXPECT_EQ(gold, 200 + 60 + 200 + 1000);
  EXPECT_EQ(hub.rt.prefs().GetInt("12", -1), 1);
  // The zone gets another stay before the next frame runs, so it must refuse by itself and not
  // rely on being removed.
  zone->OnTriggerStay(*hub.body);
  hub.Frames(1);
  EXPECT_EQ(hub.Zone(), nullptr);
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), gold);
}

TEST(DeliveryZone, ATruckWithoutItsTrailerWaits) {
  DropHub hub;
  // With this flag off and no pick-up made, the stop that delivered in the first test must leave
  // both job and zone in place.
  hub.gc->CoachBusActive = false;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  hub.Frames(1);
  ASSERT_NE(hub.Zone(), nullptr);
  hub.StopIn(*hub.Zone());
  EXPECT_TRUE(hub.gc->MissionActive);
  hub.Frames(1);
  EXPECT_NE(hub.Zone(), nullptr);
}

}  // namespace
