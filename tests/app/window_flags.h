/*
 * Chooses its expectations at compile time: the concept asks whether the command line type has the
 * three window members, and the check then either parses the flags or expects each to be refused.
 * The same test source thus fits both kinds of build.
 */
#pragma once
// --size, --fullscreen and --screenshot need a window. A build without one refuses them with a
// clear message; a build with one (its CommandLine has the fields) parses them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/command_line.h"

namespace haulway_test {

template <class CL>
concept HasWindowFlags = requires(CL c) {
  c.size;
  c.fullscreen;
  c.screenshot;
};

inline constexpr bool kWindowBuild = HasWindowFlags<engine::CommandLine>;

// Has to stay a template: only then is the branch not taken left uncompiled, and without a window
// cl->size would not compile.
template <class CL>
void CheckWindowFlags() {
  std::string error;
  if constexpr (HasWindowFlags<CL>) {
    const std::optional<CL> cl =
        engine::ParseCommandLine({"--size", "800x600", "--fullscreen", "--screenshot", "shot.png"}, error);
    ASSERT_TRUE(cl) << error;
    ASSERT_TRUE(cl->size);
    EXPECT_EQ(cl->size->first, 800);
    EXPECT_EQ(cl->size->second, 600);
    EXPECT_TRUE(cl->fullscreen);
    EXPECT_EQ(cl->screenshot, "shot.png");
    for (const char* bad : {"800", "x600", "0x600", "800x", "axb"}) {
      error.clear();
      EXPECT_FALSE(engine::ParseCommandLine({"--size", bad}, error)) << bad;
      EXPECT_NE(error.find("--size"), std::string::npos) << error;
    }
  } else {
    const std::vector<std::vector<std::string>> lines = {
        {"--size", "800x600"}, {"--fullscreen"}, {"--headless", "--screenshot", "shot.png"}};
    for (const std::vector<std::string>& args : lines) {
      error.clear();
      EXPECT_FALSE(engine::ParseCommandLine(args, error)) << args.back();
      // The flag the error must name; --headless is accepted, so in that row it is the second
      // word.
      const std::string flag = args[0] == "--headless" ? args[1] : args[0];
      EXPECT_NE(error.find(flag), std::string::npos) << error;
      EXPECT_NE(error.find("not available"), std::string::npos) << error;
    }
  }
}

}  // namespace haulway_test
