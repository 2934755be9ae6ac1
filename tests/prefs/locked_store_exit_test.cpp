// The real binary with its store locked by another program for the whole run: a value set
// meanwhile is on disk once the lock goes during the game's close, or the exit status says not.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "engine/prefs/pref_store.h"
#include "prefs/temp_dir.h"
#include "prefs/write_lock.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(LockedStoreExitTest, ValueIsOnDiskOrTheExitStatusSaysNot) {
  const struct {
    const char* what;
    bool releaseWhenWaiting;
    int code;
    int32_t onDisk;  // MyMoney read back afterwards
    const char* says;
  } cases[] = {
      {"lock goes while the game waits to close", true, 0, 500, "is locked by another program; waiting"},
      {"lock stays", false, 4, 200, "could not save 1 changed value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    haulway_test::TempDir tmp;
    const fs::path data = tmp.Path() / "data";
    engine::PrefStore::Open(data)->SetInt("MyMoney", 200);
    const fs::path scenario = tmp.Path() / "earn.scn";
    {
      FILE* f = fopen(scenario.c_str(), "w");
      ASSERT_NE(f, nullptr);
      fputs("pref-set MyMoney int 500\nexpect pref MyMoney == 500\n", f);
      fclose(f);
    }
    std::optional<haulway_test::WriteLock> lock(std::in_place, data / "prefs.sqlite");
    const std::string command = Quote(HAULWAY_BIN) + " --headless --content " +
                                Quote(std::string(HAULWAY_TEST_DIR) + "/fixtures/content") + " --data-dir " +
                                Quote(data.string()) + " --scenario " + Quote(scenario.string()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string log;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      log += line;
      // The game blocks in its close until the lock goes, so releasing here is never too late.
      if (c.releaseWhenWaiting && std::string(line).find("waiting up to") != std::string::npos) lock.reset();
    }
    const int status = pclose(pipe);
    lock.reset();
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_EQ(engine::PrefStore::Open(data)->GetInt("MyMoney"), c.onDisk) << log;
  }
}

}  // namespace
