// The result page: the pay-out is stored whole before the page shows a line, the lines come in
// one after another with their values, and continuing gives the drive back.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/hub_fixture.h"
#include "game/reward_counter_text.h"
#include "jobs/job_result.h"
#include "jobs/job_run.h"
#include "jobs/mission_timer.h"

namespace {

using game::RewardRow;

// Takes a delivered job through its result page, from the stored pay-out to the drive going on.
// The hub wires six counters and seven lines to the page, and JobDoneTrigger() pays the running
// job and opens it. Frames then bring the lines in and count the total up, so tests read the store
// right after the trigger and the counters only after stepping frames. MissionContinue() closes
// the page, and a later job must find it reset.
struct ResultHub : haulway_test::Hub {
  jobs::MissionTimer* timer = nullptr;
  jobs::MissionProgress* progress = nullptr;
  jobs::JobResultController* page = nullptr;
  std::vector<game::RewardCounterText*> counters;  // time, distance, job, damage, traffic, total
  engine::GameObject* station = nullptr;

  ResultHub() {
    timer = scene->CreateObject("Timer")->AddComponent<jobs::MissionTimer>();
    progress = scene->CreateObject("Jobs")->AddComponent<jobs::MissionProgress>();
    jobs::CityMissions city;
    for (int j = 0; j < 6; ++j) {
      jobs::Missions m;
      m._timers = 300;
      m._cashPoints = 1000;
      m._expPoints = 200;
      m._keyIndex = jobs::KeyIndexFor(0, j);
      m.CityName = "Frankfurt";
      m.CouriorCity = "Warsaw";
      m.ShowDistance = "17 km";
      city._missions.push_back(m);
    }
    progress->_gmMissionsLevels.cities = {city};
    player->AddComponent<engine::Rigidbody>();
    page = scene->CreateObject("JobResult")->AddComponent<jobs::JobResultController>();
    // This order fixes the indexes used below and in the tests: counters[3] is the damage row and
    // counters[5] the total.
    for (RewardRow row : {RewardRow::TimeBonus, RewardRow::DistanceBonus, RewardRow::JobBonus, RewardRow::GoodsDamage,
                          RewardRow::TrafficFine, RewardRow::Total}) {
      engine::GameObject* line = scene->CreateObject("Line");
      line->AddComponent<engine::Text>();
      auto* c = line->AddComponent<game::RewardCounterText>();
      c->row = row;
      counters.push_back(c);
    }
    using C = jobs::JobResultController::Counter;
    page->_toytymBonus = C(counters[0]);
    page->_dstb = C(counters[1]);
    page->_jbInst = C(counters[2]);
    page->_gdch = C(counters[3]);
    page->_traffcVic = C(counters[4]);
    page->_totalrvnInst = C(counters[5]);
    // The page's lines: time, distance, experience, job, damage, traffic, total.
    for (int i = 0; i < 7; ++i) {
      engine::GameObject* line = i == 2 ? scene->CreateObject("XpLine") : &counters[static_cast<std::size_t>(i < 2 ? i : i - 1)]->gameObject();
      page->lines.emplace_back(line);
    }
    page->_distancetakentext = Text("Distance");
    page->_timetakentextminutes = Text("TimeTaken");
    page->_levelText = Text("Level");
    station = scene->CreateObject("Station");
    gc->currentMissionTrigger = game::GameController::ObjectRef(station);
    rt.prefs().SetInt("MyMoney", 200);
    Frames(1);
  }

  // The index is set first because the start reads the current job from progress. A failed ASSERT
  // here leaves only this helper, and the calling test goes on. The station is hidden so that a
  // test can see continuing show it again.
  void StartJob(int job) {
    progress->_currMissionIndex = job;
    ASSERT_TRUE(jobs::StartJob(*gc, *progress, *timer));
    station->SetActive(false);
  }
  int Lines() const {
    int n = 0;
    for (const auto& l : page->lines) n += l->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST(JobResult, PaysFirstThenBringsTheLinesInOneByOne) {
  ResultHub hub;
  hub.StartJob(1);
  hub.Seconds(150);
  ASSERT_TRUE(hub.page->JobDoneTrigger());
  // Stored whole before anything shows: gold, experience, level, the next job.
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), 200 + 150 + 200 + 1000);
  EXPECT_EQ(hub.rt.prefs().GetInt("xpPoints"), 200);
  // 200 points lie between 100, where level 1 begins, and 300, where level 2 does.
  EXPECT_EQ(hub.rt.prefs().GetInt("curLvl"), 1);
  // Finishing job 1 of city 0 opens job 2, whose key is 13.
  EXPECT_EQ(hub.rt.prefs().GetInt("13", -1), 1);
  EXPECT_TRUE(hub.Shown(hub.gc->CompletePanel));
  EXPECT_FALSE(hub.Shown(hub.gc->PlayPanel));
  EXPECT_FALSE(hub.Shown(hub.gc->MiniMap));
  EXPECT_EQ(hub.Lines(), 0);
  EXPECT_EQ(hub.page->_distancetakentext->text, "17 km");
  // 150 seconds are two and a half minutes, and the text drops the half.
  EXPECT_EQ(hub.page->_timetakentextminutes->text, "2 mins");

  // Each line comes after the one before it, never all at once.
  int seen = 0;
  // The frame limit makes a page that never finishes fail the check after the loop instead of
  // hanging the test.
  for (int frame = 0; frame < 60 * 4 && !hub.page->finished; ++frame) {
    hub.Frames(1);
    const int now = hub.Lines();
    EXPECT_LE(now, seen + 1) << "frame " << frame;
    seen = now;
  }
  EXPECT_TRUE(hub.page->finished);
  EXPECT_EQ(seen, 7);
  // In the order of the counters. The total is 150 + 200 + 1000 and leaves out the 200 gold held
  // before.
  const float shown[] = {150, 200, 1000, 0, 0, 1350};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(hub.counters[i]->_rewards, shown[i]) << i;
  EXPECT_EQ(hub.page->_levelText->text, "Level 1");
  EXPECT_EQ(hub.page->_xpthisMission, 200);
}

TEST(JobResult, TheTotalCountsUpOverFramesToTheGoldPaid) {
  ResultHub hub;
  hub.StartJob(0);
  // Set after the start, because starting a job fills the bar again.
  hub.gc->GoodsDamageSlider->SetValue(90);  // a tenth of the cargo lost: 100 charged
  hub.Seconds(120);
  ASSERT_TRUE(hub.page->JobDoneTrigger());
  game::RewardCounterText& total = *hub.counters[5];
  // The total begins to count only after a number of frames, so the test waits for its flag, again
  // with a limit.
  for (int frame = 0; frame < 600 && !total._startCounter; ++frame) hub.Frames(1);
  ASSERT_TRUE(total._startCounter);
  const float first = total._rewards;
  hub.Frames(1);
  EXPECT_GT(total._rewards, first);
  // Still short of the end after one more frame, so the value climbs in steps and does not jump.
  EXPECT_LT(total._rewards, 1220);
  hub.Seconds(1);
  // 120 for time, 200 for distance and 1000 for the job, less 100 for damage.
  EXPECT_FLOAT_EQ(total._rewards, 1220);
  // The row shows the charge as a negative number, while PayLines holds it as a positive amount to
  // subtract.
  EXPECT_FLOAT_EQ(hub.counters[3]->_rewards, -100);
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), 200 + 1220);
}

TEST(JobResult, WithoutARunningJobNothingIsPaidOrShown) {
  ResultHub hub;
  EXPECT_FALSE(hub.page->JobDoneTrigger());
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), 200);
  EXPECT_FALSE(hub.Shown(hub.gc->CompletePanel));
  // Delivered once; the same delivery again pays nothing more.
  hub.StartJob(0);
  ASSERT_TRUE(hub.page->JobDoneTrigger());
  const int paid = hub.rt.prefs().GetInt("MyMoney");
  // The first call ended the job, so this one is refused just like the call made before any job
  // ran.
  EXPECT_FALSE(hub.page->JobDoneTrigger());
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), paid);
}

TEST(JobResult, ContinueDrivesOnWithTheStationZoneArmed) {
  ResultHub hub;
  engine::GameObject* parked = hub.scene->CreateObject("ParkedTrailer");
  hub.gc->PlayerTrailer = {game::GameController::ObjectRef(parked)};
  hub.StartJob(0);
  ASSERT_TRUE(hub.page->JobDoneTrigger());
  hub.gc->PlayerHolt();
  // Gives the page time to bring lines in, so that the zero count after the next delivery proves
  // they were hidden again.
  hub.Seconds(4);
  hub.gc->MissionContinue();
  EXPECT_FALSE(hub.Shown(hub.gc->CompletePanel));
  EXPECT_TRUE(hub.Shown(hub.gc->PlayPanel));
  EXPECT_TRUE(hub.Shown(hub.gc->MiniMap));
  EXPECT_FALSE(hub.Shown(hub.gc->QualityPanel));
  EXPECT_TRUE(hub.station->activeSelf());
  EXPECT_FALSE(parked->activeSelf());
  EXPECT_FALSE(hub.player->GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_FALSE(hub.gc->MissionActive);
  // The next delivery starts its page afresh.
  hub.StartJob(1);
  ASSERT_TRUE(hub.page->JobDoneTrigger());
  EXPECT_EQ(hub.Lines(), 0);
  EXPECT_FALSE(hub.page->finished);
}

// Below 60 the text gives seconds, and from 60 on whole minutes rounded down, so 119.9 is still "1
// mins". The unit stays plural even for one.
TEST(JobResult, TimeTakenText) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0, "0 secs"}, {42.4f, "42 secs"}, {59.4f, "59 secs"}, {60, "1 mins"}, {119.9f, "1 mins"}, {185, "3 mins"}};
  for (const auto& c : cases) EXPECT_EQ(jobs::TimeTakenText(c.seconds), c.text) << c.seconds;
}

}  // namespace
