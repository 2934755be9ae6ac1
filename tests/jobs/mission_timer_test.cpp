// The countdown in a hub scene: its display while a job runs, the time-out layout opened once at
// zero, and the extra time of the time-out panel restarting it.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/hub_fixture.h"
#include "jobs/mission_progress.h"
#include "jobs/mission_timer.h"

namespace {

struct TimerHub : haulway_test::Hub {
  jobs::MissionTimer* timer = nullptr;
  engine::Text* text = nullptr;
  TimerHub() {
    engine::GameObject* o = scene->CreateObject("Timer");
    text = o->AddComponent<engine::Text>();
    timer = o->AddComponent<jobs::MissionTimer>();
    auto* progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    jobs::CityMissions city;
    city._missions.resize(1);
    city._missions[0]._timers = 200;
    progress->_gmMissionsLevels.cities = {city};
    Frames(1);
  }
  void Run(float seconds) {
    gc->MissionActive = true;
    gc->FuelSlider->maxValue = seconds + 60;  // the tank outlasts the countdown, as at a job start
    timer->ConvertSecondsToMinutes(seconds);
    timer->startCounter = true;
  }
};

TEST(MissionTimer, CountsDownAndShowsTheRemainingTime) {
  TimerHub hub;
  hub.Run(125.9f);
  hub.Frames(1);
  EXPECT_EQ(hub.text->text, "02 : 05");
  hub.Seconds(5.0);
  EXPECT_EQ(hub.text->text, "02 : 00");
  EXPECT_NEAR(hub.timer->_thetimetaken, 5.0f, 0.05f);
  hub.Seconds(0.6);
  EXPECT_EQ(hub.text->text, "01 : 59");
  EXPECT_FALSE(hub.Shown(hub.gc->TimeOutPanel));
}

TEST(MissionTimer, TimeOutOpensOnceAndExtraTimeRestarts) {
  TimerHub hub;
  hub.Run(2);
  hub.Seconds(2.5);
  EXPECT_EQ(hub.text->text, "00 : 00");
  EXPECT_TRUE(hub.Shown(hub.gc->TimeOutPanel));
  EXPECT_EQ(hub.TimeScale(), 0.0f);
  EXPECT_FALSE(hub.timer->startCounter);
  // Hidden by hand: a second opening would show it again.
  hub.gc->TimeOutPanel->SetActive(false);
  hub.Frames(30);
  EXPECT_FALSE(hub.Shown(hub.gc->TimeOutPanel));

  hub.gc->PanelSettings(23);  // extra time: a quarter of the job's 200 s
  EXPECT_EQ(hub.TimeScale(), 1.0f);
  hub.Frames(1);
  EXPECT_TRUE(hub.timer->startCounter);
  EXPECT_EQ(hub.text->text, "00 : 50");
}

TEST(MissionTimer, WithoutAJobItStopsAndShowsZero) {
  TimerHub hub;
  hub.Run(90);
  hub.gc->MissionActive = false;
  hub.Frames(2);
  EXPECT_FALSE(hub.timer->startCounter);
  EXPECT_EQ(hub.text->text, "00 : 00");
  EXPECT_FALSE(hub.Shown(hub.gc->TimeOutPanel));
}

}  // namespace
