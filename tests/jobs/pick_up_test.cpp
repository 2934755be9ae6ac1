// The pick-up points on the hub: which ones a job shows, the parked trailer wearing the job's
// variant, and the trigger that hides only that trailer and couples the same variant behind the
// truck.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/minimap.h"
#include "game/hub_fixture.h"
#include "jobs/job_run.h"
#include "jobs/mission_timer.h"
#include "jobs/pick_up_trigger.h"
#include "vehicle/trailer_hitch.h"

namespace {

using Obj = engine::GameObject;

// Follows a trailer from its pick point to the truck. Each of four cities has a point with a
// parked trailer, which carries a trigger and its own hitch, while the truck's hitch shows the
// coupled trailer. StartJob() leaves only the job's city visible and dresses its parked trailer in
// the job's variant. The trigger's OnTriggerEnter() then hides that trailer and shows the same
// variant behind the truck, so a job must be running before a trigger is called.
struct Hitched {
  game::TrailerHitch* hitch = nullptr;
  std::vector<Obj*> loaders;
};

// A hitch on `owner` with four cargo models; with `trailer`, the coupled trailer it shows.
Hitched AddHitch(engine::Scene& scene, Obj& owner, Obj* trailer) {
  Hitched h{owner.AddComponent<game::TrailerHitch>(), {}};
  if (trailer) h.hitch->Trailer = engine::Ref<Obj>(trailer);
  for (int i = 0; i < 4; ++i) {
    Obj* cargo = scene.CreateObject("Cargo" + std::to_string(i));
    // The cargo hangs under the coupled trailer if there is one, otherwise under the owner, which
    // for a parked trailer is the trailer itself.
    cargo->transform().SetParent(trailer ? &trailer->transform() : &owner.transform());
    h.hitch->PlayerLoader.emplace_back(cargo);
    h.loaders.push_back(cargo);
  }
  return h;
}

// Gives the index of the one active cargo model, -1 when none is active and -2 when several are,
// so a variant left on by mistake cannot pass for the right one.
int ShownVariant(const Hitched& h) {
  int shown = -1;
  for (std::size_t i = 0; i < h.loaders.size(); ++i)
    if (h.loaders[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
  return shown;
}

struct PickUpHub : haulway_test::Hub {
  jobs::MissionTimer* timer = nullptr;
  jobs::MissionProgress* progress = nullptr;
  std::vector<Obj*> points, parked;
  std::vector<Hitched> parkedHitches;
  std::vector<jobs::BusStopSpawner*> triggers;
  Hitched truck;
  Obj* trailer = nullptr;
  engine::Collider* hull = nullptr;
  engine::Collider* wheel = nullptr;
  engine::Rigidbody* body = nullptr;

  PickUpHub() {
    // Turns the bus mode off, so the hub starts with a truck that has to fetch a trailer.
    gc->CoachBusActive = false;
    timer = scene->CreateObject("Timer")->AddComponent<jobs::MissionTimer>();
    progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    for (int c = 0; c < 4; ++c) {
      jobs::CityMissions city;
      for (int j = 0; j < 6; ++j) {
        jobs::Missions m;
        m._timers = 300;
        // Shifted by the city, so that the variant depends on both city and job: city 2 with job 3
        // gives 5 % 4 = 1. Code that used the job index alone would show another model.
        m._trailerIndex = (j + c) % 4;
        m._keyIndex = jobs::KeyIndexFor(c, j);
        city._missions.push_back(m);
      }
      progress->_gmMissionsLevels.cities.push_back(city);
      Obj* point = scene->CreateObject("PickPoint" + std::to_string(c));
      point->AddComponent<engine::MinimapMarker>();
      Obj* p = scene->CreateObject("PlayerTrailer");
      p->transform().SetParent(&point->transform());
      Obj* trigger = scene->CreateObject("PickUp");
      // The trigger is a child of the parked trailer and so goes out of play with it, while the
      // point above them stays.
      trigger->transform().SetParent(&p->transform());
      triggers.push_back(trigger->AddComponent<jobs::BusStopSpawner>());
      parkedHitches.push_back(AddHitch(*scene, *p, nullptr));
      // Hidden from the beginning, so a trailer found active later was shown by the job start.
      p->SetActive(false);
      gc->PickPoints.emplace_back(point);
      gc->PlayerTrailer.emplace_back(p);
      points.push_back(point);
      parked.push_back(p);
    }
    trailer = scene->CreateObject("Trailer");
    trailer->transform().SetParent(&player->transform());
    truck = AddHitch(*scene, *player, trailer);
    body = player->AddComponent<engine::Rigidbody>();
    Obj* h = scene->CreateObject("Hull");
    // The two colliders differ in their tags: the trigger loads for the hull and must not load for
    // a wheel.
    h->SetTag("mainTruck");
    h->transform().SetParent(&player->transform());
    hull = h->AddComponent<engine::BoxCollider>();
    Obj* w = scene->CreateObject("Wheel");
    w->SetTag("WheelObj");
    w->transform().SetParent(&player->transform());
    wheel = w->AddComponent<engine::BoxCollider>();
    Frames(1);
    // Shows all four points with their markers, the state that the first test checks before a job
    // narrows it down to one.
    gc->PickPointActive(0, true);
  }

  bool MarkerShown(int c) { return points[static_cast<std::size_t>(c)]->GetComponent<engine::MinimapMarker>()->visible; }
};

TEST(PickUp, AJobShowsOnlyItsCitysPointAndParksItsTrailerVariantThere) {
  PickUpHub hub;
  EXPECT_FALSE(hub.trailer->activeSelf());
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(hub.points[c]->activeSelf() && hub.MarkerShown(c)) << c;
  hub.progress->_currentCityNo = 2;
  hub.progress->_currMissionIndex = 3;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Point, marker and parked trailer are checked apart, because a point left active with its
    // marker off, or the reverse, would be wrong too.
    EXPECT_EQ(hub.points[c]->activeSelf(), c == 2);
    EXPECT_EQ(hub.MarkerShown(c), c == 2);
    EXPECT_EQ(hub.parked[c]->activeSelf(), c == 2);
  }
  EXPECT_EQ(ShownVariant(hub.parkedHitches[2]), (3 + 2) % 4);
  EXPECT_FALSE(hub.trailer->activeSelf()) << "nothing is coupled before the pick-up";
}

TEST(PickUp, TheTruckEnteringHidesTheParkedTrailerOnlyAndCouplesItsVariant) {
  PickUpHub hub;
  hub.progress->_currentCityNo = 1;
  hub.progress->_currMissionIndex = 0;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  jobs::BusStopSpawner& trigger = *hub.triggers[1];
  // A wheel is not the truck: the variant is read, nothing loads.
  trigger.OnTriggerEnter(*hub.wheel);
  // City 1 with job 0 has variant (0 + 1) % 4 = 1.
  EXPECT_EQ(trigger.Number, 1);
  EXPECT_TRUE(hub.parked[1]->activeSelf());
  EXPECT_FALSE(hub.trailer->activeSelf());

  trigger.OnTriggerEnter(*hub.hull);
  EXPECT_FALSE(hub.parked[1]->activeSelf());
  EXPECT_TRUE(hub.points[1]->activeSelf()) << "the pick point and its marker stay";
  EXPECT_TRUE(hub.trailer->activeSelf());
  // The coupled trailer wears the variant that was parked, read from the truck's own set of
  // models.
  EXPECT_EQ(ShownVariant(hub.truck), 1);
  EXPECT_EQ(hub.gc->CurrentTrailer, 1);
  // Held while it couples, free half a second later.
  EXPECT_TRUE(hub.body->isKinematic);
  // Just longer than the half second for which the truck is held.
  hub.Seconds(0.6);
  EXPECT_FALSE(hub.body->isKinematic);

  // After the job the coupled trailer goes and the parked one stays hidden.
  hub.gc->TrailerUnload();
  EXPECT_FALSE(hub.trailer->activeSelf());
  EXPECT_FALSE(hub.parked[1]->activeSelf());
}

// The hull enters as before, but in this mode the coupled trailer must stay hidden. The parked
// object still goes, since here it only marks the stop.
TEST(PickUp, TheBusModeLoadsWithoutTouchingTrailers) {
  PickUpHub hub;
  hub.gc->CoachBusActive = true;
  hub.progress->_currentCityNo = 0;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  hub.triggers[0]->OnTriggerEnter(*hub.hull);
  EXPECT_FALSE(hub.parked[0]->activeSelf()) << "the stop marker hides";
  EXPECT_FALSE(hub.trailer->activeSelf());
}

}  // namespace
