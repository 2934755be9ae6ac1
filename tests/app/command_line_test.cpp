// Command-line parsing: the flags of the game, bad values and unknown flags.
#include "engine/app/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_flags.h"

namespace {

using engine::CommandLine;

// A row sets either `error`, a piece of text the message must contain, or `check`, which inspects
// the parsed result. The test calls `check` without testing it, so a row with a null error must
// supply one.
struct FlagCase {
  std::vector<std::string> args;
  const char* error;  // null when the line parses
  std::function<void(const CommandLine&)> check;
};

// The seed bounds come as a pair: 18446744073709551615 (2^64 - 1) parses, and one more is refused
// instead of wrapping to 0. A number must use up its whole argument, so "10x" fails, and a
// repeated --scene keeps its last value.
const FlagCase kFlagCases[] = {
    {{}, nullptr,
     [](const CommandLine& cl) {
       EXPECT_FALSE(cl.headless);
       EXPECT_FALSE(cl.help);
       EXPECT_EQ(cl.scene, "");
       EXPECT_EQ(cl.dataDir, "");
       EXPECT_EQ(cl.contentDir, "");
       EXPECT_EQ(cl.scenario, "");
       EXPECT_FALSE(cl.seed);
       EXPECT_FALSE(cl.frames);
     }},
    {{"--headless", "--scene", "Home", "--frames", "120", "--seed", "42", "--data-dir", "/tmp/d", "--content", "c",
      "--scenario", "a b.scn"},
     nullptr,
     [](const CommandLine& cl) {
       EXPECT_TRUE(cl.headless);
       EXPECT_EQ(cl.scene, "Home");
       EXPECT_EQ(cl.frames, 120);
       EXPECT_EQ(cl.seed, 42u);
       EXPECT_EQ(cl.dataDir, "/tmp/d");
       EXPECT_EQ(cl.contentDir, "c");
       // The space stays inside the value because the arguments arrive already split.
       EXPECT_EQ(cl.scenario, "a b.scn");
     }},
    {{"--frames", "0"}, nullptr, [](const CommandLine& cl) { EXPECT_EQ(cl.frames, 0); }},
    {{"--seed", "18446744073709551615"}, nullptr, [](const CommandLine& cl) { EXPECT_EQ(cl.seed, 18446744073709551615u); }},
    {{"--scene", "A", "--scene", "B"}, nullptr, [](const CommandLine& cl) { EXPECT_EQ(cl.scene, "B"); }},
    {{"--scene", "--headless"}, nullptr, [](const CommandLine& cl) {
       EXPECT_EQ(cl.scene, "--headless");  // a value is taken as it is
       // `--scene` consumed this argument, so it no longer acts as a flag.
       EXPECT_FALSE(cl.headless);
     }},
    {{"--help"}, nullptr, [](const CommandLine& cl) { EXPECT_TRUE(cl.help); }},
    {{"-h"}, nullptr, [](const CommandLine& cl) { EXPECT_TRUE(cl.help); }},
    {{"--frames", "-1"}, "--frames", nullptr},
    {{"--frames", "ten"}, "\"ten\"", nullptr},
    {{"--frames", "10x"}, "\"10x\"", nullptr},
    {{"--frames"}, "--frames needs a value", nullptr},
    {{"--seed", "-1"}, "--seed", nullptr},
    {{"--seed", "18446744073709551616"}, "--seed", nullptr},
    {{"--headless", "--scene"}, "--scene needs a value", nullptr},
    {{"--data-dir"}, "--data-dir needs a value", nullptr},
    {{"--content"}, "--content needs a value", nullptr},
    {{"--scenario"}, "--scenario needs a value", nullptr},
    {{"--bogus"}, "unknown flag \"--bogus\"", nullptr},
    {{"--headless", "Home"}, "unknown flag \"Home\"", nullptr},
    {{"--scene=Home"}, "unknown flag \"--scene=Home\"", nullptr},
    {{"-headless"}, "unknown flag \"-headless\"", nullptr},
};

TEST(CommandLine, FlagsParseOrFailWithAMessage) {
  for (const FlagCase& c : kFlagCases) {
    std::string joined;
    // The joined arguments name the row in failure output.
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string error;
    const std::optional<CommandLine> cl = engine::ParseCommandLine(c.args, error);
    if (c.error) {
      EXPECT_FALSE(cl);
      // Matching a part of the message leaves the rest of its wording free.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      // ASSERT ends the test here, since the next line dereferences the optional and doing that to
      // an empty one is undefined behaviour.
      ASSERT_TRUE(cl) << error;
      c.check(*cl);
    }
  }
}

TEST(CommandLine, WindowFlags) {
  haulway_test::CheckWindowFlags<CommandLine>();
}

// Looks for each name anywhere in the text; a new flag has to be added to this list to be covered.
TEST(CommandLine, UsageNamesEveryFlag) {
  const std::string usage = engine::Usage();
  for (const char* flag : {"--headless", "--scene", "--frames", "--scenario", "--seed", "--data-dir", "--content"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
