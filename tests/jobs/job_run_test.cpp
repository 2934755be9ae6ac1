// A job on the hub from its start to its pay-out: what the start sets up, and what the delivery
// stores, together.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "engine/ui/slider.h"
#include "game/hub_fixture.h"
#include "jobs/job_run.h"
#include "jobs/mission_timer.h"

namespace {

// Plays whole jobs on a hub with two cities of six jobs each. StartJob() reads the current city
// and job from progress, sizes the gauges and starts the countdown. Simulated seconds then pass,
// and CompleteJob() works out the pay from the time left and the goods bar, stores it and ends the
// job. City and job must be chosen before the start, and the bar changed after it.
struct JobHub : haulway_test::Hub {
  jobs::MissionTimer* timer = nullptr;
  jobs::MissionProgress* progress = nullptr;
  JobHub() {
    timer = scene->CreateObject("Timer")->AddComponent<jobs::MissionTimer>();
    progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    for (int c = 0; c < 2; ++c) {
      jobs::CityMissions city;
      for (int j = 0; j < 6; ++j) {
        jobs::Missions m;
        m._timers = 300;
        // Pay differs from job to job, so paying for the wrong one would show in the gold: index 2
        // pays 1200.
        m._cashPoints = 1000 + 100 * j;
        m._expPoints = 75;
        m._keyIndex = jobs::KeyIndexFor(c, j);
        city._missions.push_back(m);
      }
      progress->_gmMissionsLevels.cities.push_back(city);
    }
    Frames(1);
  }
};

TEST(JobRun, StartSizesTheGaugesAndRunsTheCountdown) {
  JobHub hub;
  hub.gc->CurrentTruck = 2;
  hub.progress->_currMissionIndex = 1;
  ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
  EXPECT_TRUE(hub.gc->MissionActive);
  EXPECT_TRUE(hub.timer->startCounter);
  EXPECT_FLOAT_EQ(hub.timer->Remaining(), 300);
  EXPECT_FLOAT_EQ(hub.gc->FuelSlider->maxValue, 300);
  EXPECT_FLOAT_EQ(hub.gc->FuelSlider->value, 0);
  // The goods bar takes its size from the truck, 140 for truck 2, and starts full, while the fuel
  // gauge takes the job's 300 seconds and starts at zero.
  EXPECT_FLOAT_EQ(hub.gc->GoodsDamageSlider->maxValue, 140);
  EXPECT_FLOAT_EQ(hub.gc->GoodsDamageSlider->value, 140);
  EXPECT_TRUE(hub.Shown(hub.gc->QualityPanel));
  // Each city has six jobs, so index 9 is out of range and the start must refuse it.
  hub.progress->_currMissionIndex = 9;
  EXPECT_FALSE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
}

TEST(JobRun, DeliveryPaysAndUnlocksInOneGo) {
  const struct {
    const char* what;
    int city, job;
    // xpShare is the part of the experience withheld: 0.5 of 75 leaves 37.
    float bar, xpShare;
    int gold, xp;
    const char* key;  // "" for none
  } cases[] = {
      {"first job of city 0", 0, 0, 100, 0, 200 + 120 + 200 + 1000, 75, "12"},
      {"damaged cargo", 1, 2, 90, 0, 200 + 120 + 200 + 1200 - 120, 75, "24"},
      {"half the experience withheld", 0, 3, 100, 0.5f, 200 + 120 + 200 + 1300, 37, "15"},
      {"job index 4 opens nothing", 1, 4, 100, 0, 200 + 120 + 200 + 1400, 75, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new hub for each case, so no gold or keys carry over from the one before.
    JobHub hub;
    hub.rt.prefs().SetInt("MyMoney", 200);
    hub.gc->xp = c.xpShare;
    hub.progress->_currentCityNo = c.city;
    hub.progress->_currMissionIndex = c.job;
    ASSERT_TRUE(jobs::StartJob(*hub.gc, *hub.progress, *hub.timer));
    hub.Seconds(120.0);
    // A bar at 90 of 100 costs a tenth of the pay, which is 120 for the job worth 1200.
    hub.gc->GoodsDamageSlider->SetValue(c.bar);
    // Taken after the start, so any difference later comes from the completion alone.
    const std::vector<std::string> before = hub.rt.prefs().Keys();
    const auto done = jobs::CompleteJob(*hub.gc, *hub.progress, *hub.timer);
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(hub.gc->MissionActive);
    EXPECT_FALSE(hub.timer->startCounter);
    EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), c.gold);
    EXPECT_EQ(hub.gc->Gold, c.gold);
    EXPECT_EQ(hub.rt.prefs().GetInt("xpPoints"), c.xp);
    if (*c.key) {
      EXPECT_EQ(hub.rt.prefs().GetInt(c.key, -1), 1);
    } else {
      std::vector<std::string> after = hub.rt.prefs().Keys();
      // The pay-out stores the level under a key that was not there before; with it removed, the
      // lists match only if no job was opened.
      std::erase(after, "curLvl");
      EXPECT_EQ(after, before);
    }
    // Delivered once: a second call pays nothing.
    EXPECT_FALSE(jobs::CompleteJob(*hub.gc, *hub.progress, *hub.timer).has_value());
    EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), c.gold);
  }
}

}  // namespace
