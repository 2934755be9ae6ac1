// The real game killed (SIGKILL) at seeded moments around a delivery and its result page: the
// store it leaves holds the state before the job or after it, whole, and never a second pay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "prefs/temp_dir.h"

namespace {

constexpr int kRoundsPerShard = 5;
// Frankfurt's second job: 1200 gold, 160 experience, opens "13".
constexpr int kStartGold = 200, kJobMoney = 1200, kDistance = 200, kXp = 160;

// Accepts the job from the board, couples the trailer and hands the job to the result page;
// "KILL" is printed `killFrame` frames after the hand-over (before it when negative).
std::string Scenario(int killFrame) {
  std::string s =
      "prefs clear\n"
      "pref-set SpawnPoint int 0\n"
      "scene PlayOne\n"
      "set /Traffic TrafficSpawner.traffic false\n"
      "invoke /GameController GameController.MissionPanelActivate\n"
      "invoke /GameController GameController.JobStatus\n"
      "wait 0.7\n"
      "click /Canvas/JobPanel/Row1/Accept\n"
      "invoke @Player TrailerHitch.TrailerOn\n"
      "frames 30\n";
  if (killFrame < 0) s += "frames " + std::to_string(30 + killFrame) + "\necho KILL\nframes " + std::to_string(-killFrame) + "\n";
  s += "invoke JobResultController JobResultController.JobDoneTrigger\n";
  if (killFrame >= 0) s += "frames " + std::to_string(killFrame) + "\necho KILL\n";
  // Runs on until it is killed.
  return s + "wait 3600\n";
}

struct Killed {
  std::string log;
  bool sawMarker = false;
  bool killed = false;
};

// Starts the game on `scenario`, reads its output until the marker and kills it there.
Killed RunAndKill(const std::filesystem::path& dir, const std::filesystem::path& scenario) {
  Killed k;
  int out[2];
  if (pipe(out) != 0) return k;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string data = (dir / "data").string(), scn = scenario.string();
    execl(HAULWAY_BIN, HAULWAY_BIN, "--headless", "--seed", "1", "--data-dir", data.c_str(), "--content",
          HAULWAY_CONTENT_DIR, "--scenario", scn.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string pending;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    k.log.append(buf, static_cast<std::size_t>(n));
    if (!k.sawMarker && k.log.find("\nKILL\n") != std::string::npos) {
      k.sawMarker = true;
      k.killed = kill(child, SIGKILL) == 0;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  k.killed = k.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return k;
}

class ResultKill : public ::testing::TestWithParam<int> {};

TEST_P(ResultKill, StoreHoldsTheJobWholeOrNotAtAll) {
  engine::Log::SetEcho(false);
  std::mt19937 random(static_cast<unsigned>(1000 + GetParam()));
  // Up to a little past the page's last line (about 175 frames at 60 a second).
  std::uniform_int_distribution<int> moment(-20, 200);
  int before = 0, after = 0;
  for (int round = 0; round < kRoundsPerShard; ++round) {
    const int killFrame = moment(random);
    SCOPED_TRACE("kill " + std::to_string(killFrame) + " frames after the delivery");
    haulway_test::TempDir dir;
    const auto scenario = dir.Path() / "kill.scn";
    std::ofstream(scenario) << Scenario(killFrame);
    const Killed run = RunAndKill(dir.Path(), scenario);
    auto keepLog = [&] { std::cerr << "---- the killed game's log ----\n" << run.log << "---- end of the log ----\n"; };
    if (!run.sawMarker || !run.killed) {
      ADD_FAILURE() << "the game ended before it was killed";
      keepLog();
      continue;
    }

    auto store = engine::PrefStore::Open(dir.Path() / "data");
    const int gold = store->GetInt("MyMoney", -1), xp = store->GetInt("xpPoints", -1);
    const int level = store->GetInt("curLvl", -1);
    const bool unlocked = store->HasKey("13");
    if (xp == kXp) {
      ++after;
      // Paid once: the job, the distance line and a second or two of time bonus.
      EXPECT_GE(gold, kStartGold + kJobMoney + kDistance);
      EXPECT_LE(gold, kStartGold + kJobMoney + kDistance + 10);
      EXPECT_EQ(level, 1);
      EXPECT_TRUE(unlocked);
    } else {
      ++before;
      EXPECT_EQ(xp, 0);
      EXPECT_EQ(gold, kStartGold);
      EXPECT_NE(level, 1);
      EXPECT_FALSE(unlocked);
    }
    if (::testing::Test::HasFailure()) keepLog();
  }
  std::printf("killed %d times before the pay-out, %d times after\n", before, after);
}

INSTANTIATE_TEST_SUITE_P(FourShards, ResultKill, ::testing::Range(0, 4));

}  // namespace
