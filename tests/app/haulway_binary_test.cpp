// The real haulway binary on the fixture content: exit codes 0 (every expectation held),
// 1 (one failed), 2 (malformed or bad command line), 3 (broken data), and what it prints.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/window_flags.h"
#include "data/temp_content.h"
#include "engine/app/window.h"

namespace {

using haulway_test::TempContent;

struct Result {
  // Stays -1 when the binary could not be started through the pipe or did not exit normally, a
  // value that no test expects.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Without a display, so that a build with a window cannot open one.
Result RunHaulway(const std::vector<std::string>& args) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(HAULWAY_BIN);
  for (const std::string& a : args) command += " " + Quote(a);
  // popen captures stdout alone; error messages reach the pipe through this redirection.
  command += " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    // ASSERT macros need a function returning void, so the failure is recorded here and the
    // default Result returned.
    ADD_FAILURE() << "cannot run " << command;
    return r;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  // The output is read to its end before waiting: a child blocked on a full pipe would never exit,
  // and pclose would wait for it forever.
  const int status = pclose(pipe);
  // Death by a signal has no exit code and becomes -1, so a crash cannot pass for one of the
  // expected codes.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kFixture = std::string(HAULWAY_TEST_DIR) + "/fixtures/content";

// GoogleTest builds a new fixture object for each test, and with it a new tmp_. Scenario files and
// the data directory both live under tmp_, so several runs within one test share their stored
// preferences.
class HaulwayBinaryTest : public ::testing::Test {
 protected:
  // Returns the full path, which is also how the binary names the file in its messages.
  std::string Scenario(const std::string& name, const std::string& text) {
    tmp_.Write(name, text);
    return (tmp_.Path() / name).string();
  }
  std::string DataDir() const { return (tmp_.Path() / "data").string(); }
  Result RunScenario(const std::string& file, const std::string& content = kFixture) {
    return RunHaulway({"--headless", "--seed", "1", "--content", content, "--data-dir", DataDir(), "--scenario", file});
  }

  TempContent tmp_;
};

TEST_F(HaulwayBinaryTest, ScenarioExitCodes) {
  // The number after "@:" is the script line, counted from 1: the failing expect in the second
  // script follows "scene main", hence "@:2:".
  const struct {
    const char* script;
    int code;
    std::vector<std::string> mention;  // "@" stands for the scenario file
  } cases[] = {
      {"scene main\nexpect scene == main\nexpect count Spin == 3\necho ran to the end\n", 0, {"ran to the end"}},
      {"scene main\nexpect scene == second\necho not reached\n", 1, {"@:2: expected scene == second, got main"}},
      {"scene main\nframes ten\n", 2, {"@:2: frames ten", "frames needs a whole number"}},
      {"scene main\nexpect active /Nowhere == true\n", 2, {"@:2:", "no object at \"/Nowhere\""}},
      {"scene nowhere\n", 2, {"@:1:", "nowhere"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string file = Scenario("run.scn", c.script);
    const Result r = RunScenario(file);
    EXPECT_EQ(r.code, c.code) << r.output;
    // Taken by value because the "@" is replaced in place: "@:2: frames ten" becomes the path of
    // run.scn followed by ":2: frames ten".
    for (std::string m : c.mention) {
      if (m.starts_with("@")) m = file + m.substr(1);
      EXPECT_NE(r.output.find(m), std::string::npos) << "no \"" << m << "\" in:\n" << r.output;
    }
    if (c.code != 0) {
      // The second script echoes this text after its failing expect, so finding it would mean the
      // run went on past the failure.
      EXPECT_EQ(r.output.find("not reached"), std::string::npos) << r.output;
    }
  }
}

// The misspelt field "secnods" sits in the scene "bad", while "fine" loads. The broken content has
// a directory of its own; the scenario and data directory stay in the fixture's.
TEST_F(HaulwayBinaryTest, BrokenDataExitsThreeNamingFileObjectAndField) {
  TempContent broken;
  broken.Write("build.json", R"({ "scenes": ["fine", "bad"] })");
  broken.Scene("fine", R"({ "objects": [ { "name": "Ok" } ] })");
  broken.Scene("bad", R"({ "objects": [ { "name": "Crate", "components": [ { "type": "Lifetime", "secnods": 2 } ] } ] })");

  // Loading "fine" first shows that the content starts up and that the break is met in the middle
  // of a scenario. The code is then 3, for the data, and not 2, for the script.
  const Result scenario = RunScenario(Scenario("b.scn", "scene fine\nscene bad\necho not reached\n"), broken.Path().string());
  EXPECT_EQ(scenario.code, 3) << scenario.output;
  for (const char* m : {"bad.scene.json", "/Crate", "Lifetime.secnods", "broken data"})
    EXPECT_NE(scenario.output.find(m), std::string::npos) << m << " in:\n" << scenario.output;
  EXPECT_EQ(scenario.output.find("not reached"), std::string::npos);

  // The same break reached through --scene, without a scenario, must give the same code.
  const Result run = RunHaulway({"--headless", "--content", broken.Path().string(), "--data-dir", DataDir(), "--scene", "bad",
                                 "--frames", "5"});
  EXPECT_EQ(run.code, 3) << run.output;
  EXPECT_NE(run.output.find("Lifetime.secnods"), std::string::npos) << run.output;

  // A content directory that does not exist counts as broken data too, reported by the build.json
  // it lacks.
  const Result missing = RunHaulway({"--headless", "--content", (tmp_.Path() / "none").string(), "--data-dir", DataDir(),
                                     "--frames", "1"});
  EXPECT_EQ(missing.code, 3) << missing.output;
  EXPECT_NE(missing.output.find("build.json"), std::string::npos) << missing.output;
}

// A map small enough to build in a moment: two junctions and the road between them.
nlohmann::json TinyMap() {
  // The road runs 200 units from x = -100 to 100, inside terrain that spans -200 to 200. Each call
  // parses a new value, so a case can damage its copy without affecting the next.
  return nlohmann::json::parse(R"({
    "cities": [ { "name": "Here", "number": 0, "center": [0, 0], "radius": 50 } ],
    "roads": { "profiles": { "street": { "lanes": 1, "laneWidth": 3.5 } },
               "nodes": { "A": [-100, 0], "B": [100, 0] },
               "edges": [ { "from": "A", "to": "B" } ] },
    "terrain": { "origin": [-200, -10, -200], "size": [400, 40, 400], "heightResolution": 33, "alphamapResolution": 32,
                 "layers": [ { "texture": "asphalt" }, { "texture": "sand" }, { "texture": "grass" } ] },
    "scenery": { "trees": { "clumps": 0 } } })");
}

// Each map case damages one thing in the tiny map and expects the message to point at it. The
// first row is the control: it changes nothing and must exit 0, which ties the later map failures
// to their edits rather than to the map itself.
TEST_F(HaulwayBinaryTest, BrokenGameDataStopsTheGameWithExitThree) {
  const std::string mapScene = R"({ "objects": [ { "name": "World", "components": [ { "type": "MapBuilder" } ] } ] })";
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> breakMap;  // null: the scene alone is broken
    std::string scene;
    int code;
    std::vector<std::string> mention;
  } cases[] = {
      {"the tiny map builds", [](nlohmann::json&) {}, mapScene, 0, {}},
      {"a zero-length edge", [](nlohmann::json& m) { m["roads"]["nodes"]["B"] = {-100, 0}; }, mapScene, 3,
       {"map.json", "roads.edges[0]", "edge A-B", "same place"}},
      {"a node at [1e30, -1e30]", [](nlohmann::json& m) { m["roads"]["nodes"]["A"] = {1e30, -1e30}; }, mapScene, 3,
       {"map.json", "roads.nodes.A", "out of range"}},
      {"a city radius of 1e9", [](nlohmann::json& m) { m["cities"][0]["radius"] = 1e9; }, mapScene, 3,
       {"map.json", "cities[0].radius", "out of range"}},
      {"an edge to a missing node", [](nlohmann::json& m) { m["roads"]["edges"][0]["to"] = "C"; }, mapScene, 3,
       {"map.json", "no node \"C\""}},
      {"lanes: 0", [](nlohmann::json& m) { m["roads"]["profiles"]["street"]["lanes"] = 0; }, mapScene, 3,
       {"map.json", "roads.profiles.street.lanes"}},
      {"the map not an object", [](nlohmann::json& m) { m = 3; }, mapScene, 3, {"map.json", "expected an object"}},
      {"a vehicle without its four main wheels", nullptr,
       R"({ "objects": [ { "name": "Truck", "components": [ { "type": "Rigidbody", "mass": 9000 },
                                                             { "type": "VehicleController" } ] } ] })",
       3, {"/Truck", "needs its four main wheel colliders"}},
      {"children nested 3,000 deep", nullptr,
       [] {
         // Builds a chain of 3,000 objects, each holding the next as its child. The innermost
         // object closes with "}" and each outer one with "]}", so two levels would read { "name":
         // "N", "children": [{ "name": "N"}]}. That is far past the limit of 256 named in the
         // message.
         std::string open, close;
         for (int i = 0; i < 3000; ++i) {
           open += std::string(i ? ", \"children\": [" : "") + R"({ "name": "N")";
           close += i ? "]}" : "}";
         }
         return R"({ "objects": [ )" + open + close + " ] }";
       }(),
       3, {"main.scene.json", "nested deeper than 256"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    content.Write("build.json", R"({ "scenes": ["main"] })");
    content.Scene("main", c.scene);
    nlohmann::json map = TinyMap();
    // Calling an empty std::function throws, so rows that break the scene alone skip this step;
    // their map is still written, whole.
    if (c.breakMap) c.breakMap(map);
    content.Write("world/map.json", map.dump());
    const Result r = RunHaulway({"--headless", "--content", content.Path().string(), "--data-dir", DataDir(), "--frames", "3"});
    EXPECT_EQ(r.code, c.code) << r.output;
    for (const std::string& m : c.mention) EXPECT_NE(r.output.find(m), std::string::npos) << "no \"" << m << "\" in:\n" << r.output;
  }
}

// Exit code 2 covers two kinds of mistake. A line that does not parse prints the usage as well; a
// well-formed line naming a scene or scenario that cannot be used gives the message alone.
TEST_F(HaulwayBinaryTest, HeadlessRunsAndCommandLineErrors) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* mention;
    bool usage;  // a bad command line also prints how to use it
  } cases[] = {
      {{"--headless", "--frames", "3"}, 0, "", false},
      {{"--headless", "--scene", "second", "--frames", "2"}, 0, "", false},
      {{"--headless", "--scene", "nowhere", "--frames", "2"}, 2, "\"nowhere\"", false},
      {{"--headless", "--bogus"}, 2, "unknown flag \"--bogus\"", true},
      {{"--headless", "--frames", "2", "--seed", "x"}, 2, "--seed needs a whole number", true},
      {{"--help"}, 0, "usage: haulway", true},
      {{"--headless", "--scenario", std::string(HAULWAY_TEST_DIR) + "/no/such.scn"}, 2, "no/such.scn", false},
      {{"--headless", "--scenario", std::string(HAULWAY_TEST_DIR)}, 2, "not a file", false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::vector<std::string> args = c.args;
    // The row's own flags come first, so the parser meets the faulty one before these common ones.
    args.insert(args.end(), {"--content", kFixture, "--data-dir", DataDir()});
    const Result r = RunHaulway(args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
    // Compares two booleans, so the usage text must be absent where the row says false, not just
    // present where it says true.
    EXPECT_EQ(r.output.find("usage: haulway") != std::string::npos, c.usage) << r.output;
  }
}

TEST_F(HaulwayBinaryTest, WithoutAWindowItSaysHowToRunHeadless) {
  if (haulway_test::kWindowBuild) GTEST_SKIP() << "this build opens a window";
  const Result r = RunHaulway({"--content", kFixture, "--data-dir", DataDir(), "--frames", "1"});
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  for (const char* flag : {"--size", "--fullscreen", "--screenshot"}) {
    SCOPED_TRACE(flag);
    std::vector<std::string> args = {"--headless", flag};
    // --size and --screenshot get a plausible value and --fullscreen none, so the refusal concerns
    // the flag itself and not a missing value.
    if (std::string(flag) != "--fullscreen") args.push_back(std::string(flag) == "--size" ? "800x600" : "shot.png");
    const Result refused = RunHaulway(args);
    EXPECT_EQ(refused.code, 2) << refused.output;
    EXPECT_NE(refused.output.find(std::string(flag) + " is not available"), std::string::npos) << refused.output;
  }
}

// SDL turns a SIGTERM into a quit event; a windowed scenario reads it between frames and ends
// at once, as a scenario the game quit early, instead of playing out its hour-long wait.
TEST_F(HaulwayBinaryTest, SigtermEndsAWindowedScenarioAtOnce) {
  if (!haulway_test::kWindowBuild) GTEST_SKIP() << "this build has no window";
  // The offscreen driver needs no display. The variable is set in this process, so both the trial
  // window below and the forked child inherit it. RunHaulway would not do here: it unsets the
  // variable and gives no process id to signal.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    std::string error;
    // Tries a window in this process first, so a machine without a GL context skips the test
    // instead of failing it.
    if (!engine::Window::Open({}, &error)) GTEST_SKIP() << "no GL context on this machine: " << error;
  }
  const std::string file = Scenario("long.scn", "scene main\necho started\nwait 3600\necho not reached\n");
  // Kept in a named string so that the pointer passed to execl stays valid, and built before the
  // fork to leave the child little to do.
  const std::string dataDir = DataDir();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Both output streams of the child go into the pipe; the original descriptors are then closed,
    // as the copies are enough.
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execl(HAULWAY_BIN, HAULWAY_BIN, "--size", "320x180", "--seed", "1", "--content", kFixture.c_str(), "--data-dir",
          dataDir.c_str(), "--scenario", file.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process, and 127 then fails the exit code check below.
    _exit(127);
  }
  // While the parent held a write end of its own, read would never report the end of the output
  // and the loop would hang.
  close(out[1]);
  std::string output;
  bool signalled = false;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
    // Searches the whole output so far, since one read may end in the middle of a line. Waiting
    // for "started" means the scenario is running before the signal goes out; sent too early, it
    // could kill the process before SDL handles it. The flag keeps it to one signal.
    if (!signalled && output.find("started\n") != std::string::npos) {
      kill(pid, SIGTERM);
      signalled = true;
    }
  }
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(signalled) << output;
  // WEXITSTATUS has a meaning only after a normal exit, so a child killed by the signal itself
  // stops the test here.
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find(file + ":3: the game quit (exit code 0) before the scenario ended"), std::string::npos) << output;
  EXPECT_EQ(output.find("not reached"), std::string::npos) << output;
}

// The runs depend on their order. The first finds no "best" and stores 7, the second reads 7 in a
// new process and clears it, and the third finds it missing again.
TEST_F(HaulwayBinaryTest, PreferencesLastFromOneRunToTheNext) {
  const std::string first = Scenario("first.scn", "expect pref best == missing\npref-set best int 7\n");
  const std::string second = Scenario("second.scn", "expect pref best == 7\nprefs clear\n");
  const std::string third = Scenario("third.scn", "expect pref best == missing\n");
  const Result a = RunScenario(first);
  EXPECT_EQ(a.code, 0) << a.output;
  const Result b = RunScenario(second);
  EXPECT_EQ(b.code, 0) << b.output;
  const Result c = RunScenario(third);
  EXPECT_EQ(c.code, 0) << c.output;
  // Passes only if the clear lasted, and it stores 7 once more.
  const Result again = RunScenario(first);
  EXPECT_EQ(again.code, 0) << again.output;
  // The usual data directory now holds 7, so finding "best" missing from another one shows that
  // preferences belong to the directory given.
  const Result elsewhere = RunHaulway({"--headless", "--content", kFixture, "--data-dir", (tmp_.Path() / "other").string(),
                                       "--scenario", third});
  EXPECT_EQ(elsewhere.code, 0) << elsewhere.output;
}

}  // namespace
