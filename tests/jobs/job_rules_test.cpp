// The job loop's rules: countdown text, pay lines, level bands, unlock keys, start keys and the
// pay-out stored in one piece.
#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs/pref_store.h"
#include "game/game_controller.h"
#include "jobs/job_rules.h"
#include "jobs/mission_progress.h"

namespace {

// Checks the arithmetic of the job loop without a scene, mostly through tables of inputs and
// expected results. The pay lines give the gold, the experience gives the level, and the finished
// job gives the key to open. PayOut() then writes these to a preference store, which the tests
// keep in memory. Each table includes the edges where a result changes, so a changed rounding or
// band limit shows up as a named or numbered case.
TEST(TimerText, RoundsCarriesAndPadsTwoDigits) {
  const struct {
    // The time is rounded to a whole second before it is split, so 59.6 carries over to "01 : 00"
    // and never shows 60 seconds. Negative time shows as zero, and minutes run on past 59: 3599.5
    // becomes "60 : 00".
    float remaining;
    const char* shown;
  } cases[] = {
      {125.0f, "02 : 05"}, {59.6f, "01 : 00"}, {59.4f, "00 : 59"}, {60.0f, "01 : 00"}, {9.2f, "00 : 09"},
      {0.0f, "00 : 00"},   {0.4f, "00 : 00"},  {600.0f, "10 : 00"}, {3599.5f, "60 : 00"}, {-3.0f, "00 : 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(jobs::TimerText(c.remaining), c.shown) << c.remaining;
}

TEST(PayFor, LinesTotalAndGold) {
  // bar < 0: the truck's full bar (undamaged load).
  const struct {
    const char* what;
    int truck;
    // The time bonus is the time used, jobTime less remaining, rounded to a whole number with
    // halves going to the even one: 120.5 gives 120 and 121.5 gives 122. Each ticket costs 250, so
    // two turn 1320 into 820.
    float bar, pay, jobTime, remaining, tickets;
    float total;
    // Gold is the total rounded with halves away from zero, unlike the time bonus: 820.5 pays 821,
    // and -199.5 takes 200 away.
    int gold;
  } cases[] = {
      {"undamaged, truck 0", 0, -1, 1000, 300, 180, 0, 1320, 1320},
      {"bar at 90", 0, 90, 1000, 300, 180, 0, 1220, 1220},
      {"heavier truck's fuller bar gives no bonus", 2, -1, 1000, 300, 180, 0, 1320, 1320},
      {"two tickets", 0, -1, 1000, 300, 180, 2, 820, 820},
      {"time used 1:40 of 5:00", 0, -1, 1000, 300, 100, 0, 1400, 1400},
      {"a half of gold rounds away from zero", 0, 50, 1001, 300, 180, 0, 820.5f, 821},
      {"time used ties to even, down", 0, -1, 1000, 300, 179.5f, 0, 1320, 1320},
      {"time used ties to even, up", 0, -1, 1000, 300, 178.5f, 0, 1322, 1322},
      {"fines above the pay", 0, -1, 100.5f, 300, 300, 2, -199.5f, -200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A full bar differs by truck, so it is looked up; any full bar means no charge.
    const float bar = c.bar < 0 ? jobs::GoodsBarMax(c.truck) : c.bar;
    const jobs::PayLines p = jobs::PayFor(c.jobTime, c.remaining, c.pay, game::DamageFineFor(c.pay, bar), c.tickets);
    EXPECT_FLOAT_EQ(p.total, c.total);
    EXPECT_EQ(p.gold, c.gold);
    EXPECT_FLOAT_EQ(p.distanceBonus, 200);
    EXPECT_FLOAT_EQ(p.total, p.timeBonus + p.distanceBonus + p.jobMoney - p.damageCharge - p.traffic);
  }
}

TEST(LevelFor, BandEdges) {
  // Entry i is the lowest experience of level i + 1.
  const int from[] = {100, 300, 700, 1200, 1800, 2500, 3300, 4200, 5200, 6300, 7500, 8800, 10200, 11700, 13300};
  // Below 100 there is no level at all, which is not the same as level 0; PayOut() then keeps the
  // level already stored.
  EXPECT_EQ(jobs::LevelFor(0), std::nullopt);
  EXPECT_EQ(jobs::LevelFor(99), std::nullopt);
  for (int level = 1; level <= 15; ++level) {
    EXPECT_EQ(jobs::LevelFor(from[level - 1]), level) << "from " << from[level - 1];
    // One point less belongs to the level below, as 299 is still level 1. Level 1 is left out
    // because 99 has no level.
    if (level > 1) { EXPECT_EQ(jobs::LevelFor(from[level - 1] - 1), level - 1) << "below " << from[level - 1]; }
  }
  EXPECT_EQ(jobs::LevelFor(14999), 15);
  EXPECT_EQ(jobs::LevelFor(15000), 15);
  EXPECT_EQ(jobs::LevelFor(90000), 15);
}

// The second argument is the share withheld. 75 less half is 37.5, and the fraction is cut off,
// not rounded.
TEST(EarnedXp, ReducedAndTruncated) {
  EXPECT_EQ(jobs::EarnedXp(75, 0.5f), 37);
  EXPECT_EQ(jobs::EarnedXp(160, 0), 160);
  EXPECT_EQ(jobs::EarnedXp(99.9f, 0), 99);
}

jobs::CityMissions CityWith(int city, int jobs) {
  jobs::CityMissions c;
  for (int j = 0; j < jobs; ++j) {
    jobs::Missions m;
    m._keyIndex = jobs::KeyIndexFor(city, j);
    c._missions.push_back(m);
  }
  return c;
}

// Finishing index 3 opens index 4, but finishing 4 opens nothing even though a sixth job exists. A
// city's last job and an index of -1 open nothing either.
TEST(NextUnlockKey, OpensTheNextJobUpToIndexFour) {
  const jobs::CityMissions six = CityWith(1, 6), four = CityWith(0, 4);
  const struct {
    const jobs::CityMissions* city;
    int finished;
    std::optional<int> key;
  } cases[] = {
      {&six, 0, 22}, {&six, 1, 23}, {&six, 3, 25}, {&six, 4, std::nullopt}, {&six, 5, std::nullopt},
      {&four, 2, 14}, {&four, 3, std::nullopt}, {&six, -1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(jobs::NextUnlockKey(*c.city, c.finished), c.key) << c.finished;
}

// An empty store gets the first two jobs of four cities plus the experience. In the second store
// only "12" is missing; a key holding 0 counts as present and must keep it.
TEST(StartKeys, CreatedOnlyWhereMissing) {
  auto store = engine::PrefStore::InMemory();
  jobs::MissionProgress::CreateStartKeys(*store);
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"11", "12", "21", "22", "31", "32", "41", "42", "xpPoints"}));
  EXPECT_EQ(store->GetInt("xpPoints", -1), 0);
  EXPECT_EQ(store->GetInt("12", -1), 1);

  auto partial = engine::PrefStore::InMemory();
  partial->SetInt("xpPoints", 50);
  for (const char* key : {"11", "21", "31", "41", "22", "32"}) partial->SetInt(key, 0);
  partial->SetInt("42", 7);
  jobs::MissionProgress::CreateStartKeys(*partial);
  EXPECT_EQ(partial->GetInt("xpPoints"), 50);
  EXPECT_EQ(partial->GetInt("12", -1), 1);
  EXPECT_EQ(partial->GetInt("11", -1), 0);
  EXPECT_EQ(partial->GetInt("42", -1), 7);
}

TEST(PayOut, GoldExperienceLevelAndKeyTogether) {
  const struct {
    const char* what;
    int xpBefore, earned, levelBefore;
    std::optional<int> key;
    int level;
  } cases[] = {
      {"into level 2", 290, 20, 1, 13, 2},
      {"below the bands keeps the level", 50, 40, 0, std::nullopt, 0},
      {"at 15000 and beyond level 15", 14990, 100, 14, 45, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::PrefStore::InMemory();
    store->SetInt("MyMoney", 200);
    store->SetInt("xpPoints", c.xpBefore);
    store->SetInt("curLvl", c.levelBefore);
    const jobs::Payout p = jobs::PayOut(*store, 1320, c.earned, c.key);
    EXPECT_EQ(store->GetInt("MyMoney"), 1520);
    EXPECT_EQ(p.gold, 1520);
    EXPECT_EQ(store->GetInt("xpPoints"), c.xpBefore + c.earned);
    // The default of -1 tells a stored level 0 from a missing key, so the level must be written
    // even below the first band.
    EXPECT_EQ(store->GetInt("curLvl", -1), c.level);
    if (c.key) { EXPECT_EQ(store->GetInt(std::to_string(*c.key), -1), 1); }
    // Gold, experience and level, plus the unlock key when there is one; nothing else may be
    // written.
    EXPECT_EQ(store->Keys().size(), c.key ? 4u : 3u);
  }
}

}  // namespace
