// A game killed outright while it takes fines leaves the stored gold at a whole number of fines
// taken: each fine writes the whole new value at once, never half of one or one twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/prefs/pref_store.h"
#include "prefs/temp_dir.h"

namespace {

constexpr int kStart = 10'000'000, kFine = 100, kFines = 20'000;

struct KillCase {
  const char* label;
  std::size_t bytesBeforeKill;  // of the game's output read before the kill
};

class FineKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(FineKillTest, GoldIsBeforeOrAfterAFineNeverBetween) {
  haulway_test::TempDir dir;
  const std::string scenario = (dir.Path() / "fines.scn").string();
  {
    std::ofstream f(scenario);
    f << "prefs clear\npref-set MyMoney int " << kStart << "\nscene garage\necho fines\n";
    for (int i = 0; i < kFines; ++i)
      f << "invoke GameController GameController.ChangeGold -" << kFine << "\necho fine " << i << "\n";
  }
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    const std::string data = (dir.Path() / "data").string();
    execl(HAULWAY_BIN, HAULWAY_BIN, "--headless", "--data-dir", data.c_str(), "--content", HAULWAY_CONTENT_DIR,
          "--scenario", scenario.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string seen;
  char buf[4096];
  while (seen.size() < GetParam().bytesBeforeKill) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(out[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed; its output:\n" << seen;
  ASSERT_NE(seen.find("fines"), std::string::npos) << seen;

  auto store = engine::PrefStore::Open(dir.Path() / "data");
  const int gold = store->GetInt("MyMoney", -1);
  EXPECT_EQ((kStart - gold) % kFine, 0) << gold;
  EXPECT_GE(gold, kStart - kFine * kFines);
  // Every fine the game reported done is in the store.
  int reported = 0;
  for (std::size_t at = seen.find("fine "); at != std::string::npos; at = seen.find("fine ", at + 1))
    if (seen.find('\n', at) != std::string::npos) reported = std::stoi(seen.substr(at + 5)) + 1;
  EXPECT_LE(gold, kStart - kFine * reported);
}

INSTANTIATE_TEST_SUITE_P(Moments, FineKillTest,
                         ::testing::Values(KillCase{"Early", 1}, KillCase{"Later", 20'000}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
