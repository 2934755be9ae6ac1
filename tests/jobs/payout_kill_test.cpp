// A pay-out killed at any moment leaves the store before or after it, whole: gold, experience,
// level and the unlock key always agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "jobs/job_rules.h"
#include "jobs/mission_progress.h"
#include "prefs/temp_dir.h"

namespace {

constexpr int kPay = 1320, kXp = 100;

TEST(PayOutKill, StoreAlwaysHoldsWholePayOuts) {
  engine::Log::SetEcho(false);
  haulway_test::TempDir dir;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(ready[0]);
      auto store = engine::PrefStore::Open(dir.Path());
      if (!store->HasKey("MyMoney")) store->SetInt("MyMoney", 200);
      bool told = false;
      for (;;) {
        jobs::PayOut(*store, kPay, kXp, 13);
        // Told after the first, the parent's kill lands somewhere in a later pay-out.
        if (!told) told = write(ready[1], "x", 1) == 1;
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = engine::PrefStore::Open(dir.Path());
    const int gold = store->GetInt("MyMoney", -1);
    ASSERT_EQ((gold - 200) % kPay, 0) << gold;
    const int paid = (gold - 200) / kPay;
    ASSERT_GE(paid, 1);
    EXPECT_EQ(store->GetInt("xpPoints", -1), paid * kXp);
    EXPECT_EQ(store->GetInt("curLvl", -1), jobs::LevelFor(paid * kXp).value_or(0));
    EXPECT_EQ(store->GetInt("13", -1), 1);
  }
}

}  // namespace
