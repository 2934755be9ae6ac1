// The scenario runner in-process, on a runtime with the test types: every command and condition,
// malformed lines (exit 2), failing expectations (exit 1), broken data (exit 3).
#include "engine/app/scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/data_test.h"
#include "engine/core/scene.h"
#include "engine/prefs/pref_store.h"

namespace {

using haulway_test::DataTest;
using haulway_test::Probe;
using haulway_test::TempContent;

// What one run leaves behind, copied out so that it can be checked after the runtime is gone. The
// code starts at -1, which none of the tests expects, so a value never filled in can't pass for a
// result.
struct Outcome {
  int code = -1;
  std::string out, err;
  uint64_t frames = 0;
  // The path exactly as the runner was given it, so that tests can build the "FILE:LINE: " start
  // of an error message from it.
  std::string file;
};

class ScenarioRunnerTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The order matters: "scene 0" in the scripts means main. "broken" is listed as well, so
    // loading it gets as far as its data, while "nowhere" and "Nowhere" are left out on purpose.
    dir_.Write("build.json", R"({ "scenes": ["main", "second", "broken"] })");
    // The positions are picked for round results. From A (1, 2, 3) to B (4, 6, 3) is (3, 4, 0), a
    // distance of 5. Tip starts one unit along +Z from B, at (4, 6, 4), and B's quarter turn about
    // Y brings it to (5, 6, 3). Changing any of these breaks the scripts and the expected messages
    // below.
    dir_.Scene("main", R"({ "objects": [
      { "name": "Util", "components": [ { "type": "Relay" } ] },
      { "name": "A", "tag": "Player", "position": [1, 2, 3],
        "components": [ { "type": "Probe", "count": 1, "speed": 0.3, "label": "start", "offset": [1, 2, 3] } ],
        "children": [ { "name": "Off", "active": false } ] },
      { "name": "B", "position": [4, 6, 3], "components": [ { "type": "Spin", "degreesPerSecond": [0, 90, 0] } ],
        "children": [ { "name": "Tip", "position": [0, 0, 1] } ] }
    ] })");
    dir_.Scene("second", R"({ "objects": [ { "name": "Other" } ] })");
    // No component type is called Nope, so this scene is valid JSON that still fails to load.
    dir_.Scene("broken", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
  }

  // Runs `script` from a file named run.scn on a fresh runtime.
  Outcome Run(const std::string& script) {
    // Each call gets its own runtime and in-memory prefs, so one table row can't pass scene, prefs
    // or time scale on to the next. The log is static and is not reset here; a test that counts
    // log errors has to clear it first.
    engine::Runtime rt;
    rt.SetPrefs(engine::PrefStore::InMemory());
    haulway_test::UseContent(rt, dir_.Path());
    dir_.Write("run.scn", script);
    Outcome o;
    o.file = (dir_.Path() / "run.scn").string();
    std::ostringstream out, err;
    engine::ScenarioRunner runner(rt, o.file, out, err);
    o.code = runner.Run();
    o.out = out.str();
    o.err = err.str();
    // The runtime is new, so its frame count is the total number of frames the script stepped.
    o.frames = rt.time().frameCount();
    return o;
  }

  // Belongs to the fixture, so it outlives each runtime that reads from it. Runs within one test
  // share it and reuse the name run.scn.
  TempContent dir_;
};

TEST_F(ScenarioRunnerTest, EveryCommandAndConditionPasses) {
  // One script with running state, so the order of lines counts. Time scale goes back to 1 before
  // the "until": at 0.5 the quarter turn would need about 2 seconds, the whole timeout.
  // Probe.count is set to 7 and reads 1 again after "scene 0", which shows that the scene was
  // loaded anew. The plain ~= accepts 3.0005 for 3, while a difference of 0.1 needs "within 0.2".
  const Outcome o = Run(R"(# every built-in command and subject
prefs clear
expect pref k == missing
pref-set k int 5
pref-set f float 0.1
pref-set t text "a b"
expect pref k == 5
expect pref k > 4
expect pref k >= 5
expect pref k <= 5
expect pref k < 6
expect pref k != 6
expect pref f == 0.1
expect pref t == "a b"
expect pref t contains a
expect pref t !contains c

scene main
expect scene == main
expect timescale == 1
expect active /A == true
expect active /A/Off == false
expect active @Player/Off == false
expect position /A == 1 2 3
expect position @Player ~= 1 2 3.0005
expect position Probe ~= 1.1 2 3 within 0.2
expect distance /A /B == 5
expect field /A Probe.count == 1
expect field Probe Probe.label == start
expect field @Player Probe.speed == 0.3
expect field /A Probe.offset == 1 2 3
expect field /A Probe.other == null
expect count Probe == 1
expect count Spin == 1
expect count Marker == 0

invoke /A Probe.SetCount 7
expect field /A Probe.count == 7
invoke /A Probe.Rename "two words"
expect field /A Probe.label == "two words"
set /A Probe.speed 2.5
expect field /A Probe.speed == 2.5
set /A Probe.other /B
expect field /A Probe.other == /B
set /A Probe.offset "4 5 6"
expect field /A Probe.offset ~= 4 5 6
set /A Probe.gear Reverse
expect field /A Probe.gear == Reverse

host Receive "hello host"
expect host-sent contains "ack hello host"
expect field /Util Relay.lastMessage == "hello host"
invoke /Util Relay.SetTimeScale 0.5
expect timescale == 0.5
invoke /Util Relay.SetTimeScale 1

# B turns a quarter in a second: its tip swings from +Z to +X.
until position /B/Tip ~= 5 6 3 within 0.02 timeout 2
invoke /A Probe.Ping
expect field /A Probe.pings == 1
echo halfway "there now"
expect log !contains "error"
scene second
expect scene == second
scene 0
expect scene == main
expect field /A Probe.count == 1
)");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // Echo joins its words with single spaces and drops the quotes. The exact match also shows that
  // no other command writes to this stream.
  EXPECT_EQ(o.out, "halfway there now\n");
}

// Time runs at 60 frames a second until "fps" changes it, and a new rate holds only for the
// commands after it: 3 frames at 30 and then one second at 10 make 13. Loading a scene costs 2
// frames, so with a one second wait it comes to 62, even at time scale 0.
TEST_F(ScenarioRunnerTest, StepsTheFramesEachCommandAsks) {
  const struct {
    const char* script;
    uint64_t frames;
  } cases[] = {
      {"scene main\n", 2},  // the load frame and the scene's first
      {"frames 10\n", 10},
      {"frames 0\n", 0},
      {"wait 1\n", 60},
      {"wait 0.5\nwait 0.25\n", 45},
      {"fps 30\nwait 1\n", 30},
      {"fps 30\nframes 3\nfps 10\nwait 1\n", 13},
      {"scene main\ninvoke /Util Relay.SetTimeScale 0\nwait 1\n", 62},  // unscaled time
      {"scene main\nuntil scene == main timeout 1\n", 2},  // holds already: no frame
      {"echo x\nexpect scene == \"\"\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome o = Run(c.script);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.frames, c.frames);
  }
}

// At 90 degrees a second and 60 frames a second, B turns 1.5 degrees a frame. At 88.5 degrees Tip
// is still about 0.026 off, outside the tolerance of 0.02; at 90 it is inside.
TEST_F(ScenarioRunnerTest, WaitUntilStopsAsSoonAsTheConditionHolds) {
  const Outcome o = Run("scene main\nuntil position /B/Tip ~= 5 6 3 within 0.02 timeout 5\n");
  EXPECT_EQ(o.code, 0) << o.err;
  // A quarter turn at 90 degrees a second takes about 60 frames after the first.
  EXPECT_GE(o.frames, 58u);
  // The two frames of the scene load are part of the count. A wait that ran on to its timeout
  // would take about 300 frames, far above this bound.
  EXPECT_LE(o.frames, 63u);
}

// Goes both ways through one store: the script reads a value set from C++, and C++ reads what the
// script left. "prefs clear" stands between the two pref-set lines, so "added" must be gone and
// "last" must remain.
TEST_F(ScenarioRunnerTest, PrefsPersistInTheStoreOfTheRuntime) {
  engine::Runtime rt;
  rt.SetPrefs(engine::PrefStore::InMemory());
  haulway_test::UseContent(rt, dir_.Path());
  rt.prefs().SetInt("kept", 3);
  dir_.Write("p.scn", "expect pref kept == 3\npref-set added float 1.5\nprefs clear\npref-set last text x\n");
  std::ostringstream out, err;
  engine::ScenarioRunner runner(rt, dir_.Path() / "p.scn", out, err);
  EXPECT_EQ(runner.Run(), 0) << err.str();
  EXPECT_FALSE(rt.prefs().HasKey("kept"));
  EXPECT_FALSE(rt.prefs().HasKey("added"));
  EXPECT_EQ(rt.prefs().GetString("last"), "x");
}

struct MalformedCase {
  const char* line;
  // Looked up as a substring of the error output, so a fragment is enough.
  const char* why;
};

// Each line runs with main loaded, so a row that names /A fails for its own reason and not for
// want of an object. 3000000000 is a whole number but above the 32-bit limit of 2147483647. The
// rows ending in "not available" are known commands and subjects that this runner refuses; they
// must not be reported as unknown, as "jump" is.
const MalformedCase kMalformed[] = {
    {"jump /A", "unknown command \"jump\""},
    {"echo \"unclosed", "unclosed"},
    {"frames ten", "frames"},
    {"frames -1", "frames"},
    {"frames", "usage: frames N"},
    {"wait soon", "seconds"},
    {"wait -1", "seconds"},
    {"fps 0", "fps"},
    // Times and rates that are not finite or absurdly large would hang or step nothing.
    {"fps nan", "fps needs a rate from 1 to 1000"},
    {"fps inf", "fps needs a rate"},
    {"fps 1e6", "fps needs a rate"},
    {"wait nan", "seconds from 0 to 3600"},
    {"wait inf", "seconds from 0 to 3600"},
    {"wait 1e18", "seconds from 0 to 3600"},
    {"until scene == main timeout nan", "seconds from 0 to 3600"},
    {"until scene == main timeout inf", "seconds from 0 to 3600"},
    {"until scene == main timeout -inf", "seconds"},
    {"scene Nowhere", "\"Nowhere\""},
    {"scene 7", "\"7\""},
    {"prefs wipe", "prefs clear"},
    {"pref-set k int 1.5", "1.5"},
    {"pref-set k int 3000000000", "3000000000"},
    {"pref-set k float fast", "fast"},
    {"pref-set k bool 1", "bool"},
    {"pref-set k int", "usage"},
    {"invoke /Missing Probe.Ping", "no object at \"/Missing\""},
    {"invoke /A/Nope Probe.Ping", "no object at \"/A/Nope\""},
    {"invoke @Nobody Probe.Ping", "no object at \"@Nobody\""},
    {"invoke A Probe.Ping", "neither a path"},
    {"invoke /A Probe", "Type.name"},
    {"invoke /A Nope.Ping", "has no Nope"},
    {"invoke /A Probe.Jump", "Jump"},
    {"invoke /A Probe.SetCount", "needs an argument"},
    {"invoke /A Probe.Ping 3", "takes no argument"},
    {"invoke /A Probe.SetCount many", "many"},
    {"invoke /A", "usage"},
    {"set /A Probe.count", "usage"},
    {"set /A Probe.cuont 1", "cuont"},
    {"set /A Probe.count many", "many"},
    {"set /A Probe.other /Missing", "/Missing"},
    {"host Jump x", "Jump"},
    {"host", "usage"},
    {"expect", "condition"},
    {"expect nothing == 1", "unknown subject \"nothing\""},
    {"expect field /A Probe.count", "missing operator"},
    {"expect field /A", "needs 2 argument"},
    {"expect field /A Probe.count =~ 1", "unknown operator \"=~\""},
    {"expect field /A Probe.count ==", "missing value"},
    {"expect field /A Probe.count < many", "needs a number"},
    {"expect field /A Probe.count < 1 2", "one number"},
    {"expect field /A Probe.count ~= 1 within x", "tolerance"},
    {"expect field /A Probe.cuont == 1", "cuont"},
    {"expect field /A Nope.count == 1", "has no Nope"},
    {"expect active /Nowhere == true", "no object at \"/Nowhere\""},
    {"expect position /Nowhere == 0 0 0", "/Nowhere"},
    {"expect distance /A /Nowhere == 0", "/Nowhere"},
    {"expect count Nope == 0", "Nope"},
    {"until scene == main", "timeout"},
    {"until scene == main timeout x", "seconds"},
    {"expect text /A == hi", "not available"},
    {"expect interactable /A == true", "not available"},
    {"click /A", "not available"},
    {"hold /A 1", "not available"},
    {"press /A", "not available"},
    {"release /A", "not available"},
    {"key W 1", "not available"},
    {"tap Space", "not available"},
    {"touch 10 10 1", "not available"},
    {"drag 0 0 10 10 1", "not available"},
    {"tilt 0.5", "not available"},
    {"screenshot shot.png", "not available"},
    {"drive /Route 60", "not available"},
    {"stop-driving", "not available"},
};

TEST_F(ScenarioRunnerTest, MalformedLinesExitTwoWithTheLineAndWhy) {
  for (const MalformedCase& c : kMalformed) {
    SCOPED_TRACE(c.line);
    const Outcome o = Run(std::string("# comment\n\nscene main  # first\n") + c.line + "\necho not reached\n");
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(o.file + ":4: " + c.line), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.why), std::string::npos) << o.err;
    // Empty output proves that the runner stopped at the bad line and never came to the echo.
    EXPECT_EQ(o.out, "");
  }
}

// "host" delivers to the object named Util, which main has and second lacks. Its absence counts as
// a malformed line, exit 2, and not as a failed expectation.
TEST_F(ScenarioRunnerTest, HostWithoutAUtilObjectIsMalformed) {
  const Outcome o = Run("scene second\nhost Receive x\n");
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("\"Util\""), std::string::npos) << o.err;
}

// These messages have no line number, since there is no line to point at. The frame count of 0
// shows that the runner gives up before it steps the game.
TEST_F(ScenarioRunnerTest, UnreadableFileIsMalformed) {
  std::filesystem::create_directories(dir_.Path() / "folder.scn");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"missing.scn", "missing.scn: cannot be read"}, {"folder.scn", "folder.scn: not a file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime rt;
    rt.SetPrefs(engine::PrefStore::InMemory());
    std::ostringstream out, err;
    engine::ScenarioRunner runner(rt, dir_.Path() / c.name, out, err);
    EXPECT_EQ(runner.Run(), 2);
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_EQ(rt.time().frameCount(), 0u);
  }
}

struct FailingCase {
  const char* line;
  const char* message;  // after "FILE:LINE: "
};

// The message is put together from the parsed words, so the quotes around "never logged" are gone.
// Rows ending in "got " match whatever follows, as the check looks for a substring. "position == 1
// 2" against three numbers is a failed expectation, exit 1, whereas "< 1 2" in the table above is
// malformed, exit 2.
const FailingCase kFailing[] = {
    {"expect field /A Probe.count == 3", "expected field /A Probe.count == 3, got 1"},
    {"expect field /A Probe.count != 1", "expected field /A Probe.count != 1, got 1"},
    {"expect field /A Probe.count > 1", "expected field /A Probe.count > 1, got 1"},
    {"expect field /A Probe.count < 1", "expected field /A Probe.count < 1, got 1"},
    {"expect field /A Probe.speed == 0.31", "expected field /A Probe.speed == 0.31, got 0.3"},
    {"expect field /A Probe.label == begin", "expected field /A Probe.label == begin, got start"},
    {"expect field /A Probe.label !contains sta", "expected field /A Probe.label !contains sta, got start"},
    {"expect field /A Probe.other != null", "expected field /A Probe.other != null, got null"},
    {"expect pref k == 1", "expected pref k == 1, got missing"},
    {"expect scene == second", "expected scene == second, got main"},
    {"expect active /A/Off == true", "expected active /A/Off == true, got false"},
    {"expect position /A ~= 1 2 3.1", "expected position /A ~= 1 2 3.1, got 1 2 3"},
    {"expect position /A ~= 1 2 3.1 within 0.05", "expected position /A ~= 1 2 3.1 within 0.05, got 1 2 3"},
    {"expect position /A == 1 2", "expected position /A == 1 2, got 1 2 3"},
    {"expect distance /A /B < 5", "expected distance /A /B < 5, got 5"},
    {"expect timescale == 0", "expected timescale == 0, got 1"},
    {"expect log contains \"never logged\"", "expected log contains never logged, got "},
    {"expect host-sent contains ack", "expected host-sent contains ack, got "},
    {"expect count Probe == 2", "expected count Probe == 2, got 1"},
    {"until field /A Probe.count == 9 timeout 0.1", "timed out after 0.1 s waiting for field /A Probe.count == 9, last got 1"},
};

TEST_F(ScenarioRunnerTest, FailedExpectationsExitOneWithFileLineAndBothValues) {
  for (const FailingCase& c : kFailing) {
    SCOPED_TRACE(c.line);
    const Outcome o = Run(std::string("scene main\n\n# the check\n") + c.line + "\necho not reached\n");
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find(o.file + ":4: " + c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

TEST_F(ScenarioRunnerTest, BrokenDataExitsThree) {
  const struct {
    const char* script;
    const char* mention;
  } cases[] = {
      {"scene broken\necho not reached\n", ":1: "},
      {"scene main\ninvoke /Util Relay.Load broken\nframes 1\necho not reached\n", ":3: "},
      // The game stops at once: no later frame is needed to notice.
      {"scene main\ninvoke /Util Relay.Load nowhere\n", ":2: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The log outlives the runtimes, so errors from an earlier case would spoil the count of
    // exactly one below.
    engine::Log::Clear();
    const Outcome o = Run(c.script);
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find(o.file + c.mention), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("broken data"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(engine::Log::ErrorCount(), 1u) << engine::Log::Joined();
  }
}

TEST_F(ScenarioRunnerTest, AddedCommandsAndSubjectsJoinTheBuiltIns) {
  engine::Runtime rt;
  rt.SetPrefs(engine::PrefStore::InMemory());
  haulway_test::UseContent(rt, dir_.Path());
  dir_.Write("x.scn", "scene main\nbump 3\nexpect bumps == 3\nexpect double 4 == 8\nexpect bumps == 4\n");
  std::ostringstream out, err;
  engine::ScenarioRunner runner(rt, dir_.Path() / "x.scn", out, err);
  int bumps = 0;
  runner.AddCommand("bump", [&](engine::ScenarioRunner&, const engine::ScenarioRunner::Args& a) { bumps += std::stoi(a.at(0)); });
  // The number is how many words the subject takes before the operator: none for "bumps", one for
  // "double". The returned string is the actual value, compared as for a built-in subject and
  // printed after "got".
  runner.AddSubject("bumps", 0, [&](engine::ScenarioRunner&, const engine::ScenarioRunner::Args&) { return std::to_string(bumps); });
  runner.AddSubject("double", 1, [](engine::ScenarioRunner&, const engine::ScenarioRunner::Args& a) {
    return std::to_string(2 * std::stoi(a.at(0)));
  });
  EXPECT_EQ(runner.Run(), 1);
  EXPECT_NE(err.str().find(":5: expected bumps == 4, got 3"), std::string::npos) << err.str();
}

// A # opens a comment only at the start of a word and outside quotes, so a#b stays whole. Quoted
// and bare pieces that touch form one word, and "" still counts as a word, an empty one. A
// carriage return is white space, so files with CRLF line ends work. Blank and comment lines
// succeed with no words.
TEST(ScenarioSplit, WordsSplitTheWayAShellSplitsThem) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"expect log contains \"Data Reset Done\"", {"expect", "log", "contains", "Data Reset Done"}},
      {"  spaced   out  ", {"spaced", "out"}},
      {"echo 'single \"quoted\"'", {"echo", "single \"quoted\""}},
      {R"(echo "say \"hi\"")", {"echo", "say \"hi\""}},
      {R"(echo a\ b)", {"echo", "a b"}},
      {"echo a\"b c\"d", {"echo", "ab cd"}},
      {"echo \"\"", {"echo", ""}},
      {"echo a#b # comment", {"echo", "a#b"}},
      {"echo \"# kept\"", {"echo", "# kept"}},
      {"# only a comment", {}},
      {"", {}},
      {"tab\tseparated\r", {"tab", "separated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(engine::ScenarioRunner::Split(c.line, words, error)) << error;
    EXPECT_EQ(words, c.words);
  }
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(engine::ScenarioRunner::Split("echo 'open", words, error));
  EXPECT_NE(error.find("unclosed"), std::string::npos);
}

}  // namespace

namespace {

// A quit that arrives between frames (the window closed, a SIGTERM) ends even a long wait at once.
TEST_F(ScenarioRunnerTest, AQuitBeforeAFrameEndsTheScenario) {
  engine::Runtime rt;
  rt.SetPrefs(engine::PrefStore::InMemory());
  haulway_test::UseContent(rt, dir_.Path());
  dir_.Write("long.scn", "scene main\nwait 3600\necho not reached\n");
  std::ostringstream out, err;
  engine::ScenarioRunner runner(rt, dir_.Path() / "long.scn", out, err);
  int hooks = 0;
  runner.SetBeforeFrame([&] {
    // The hook runs before each frame. Two calls go to the scene load and the rest to the wait,
    // and the tenth quits before its frame is stepped, so the count stays at 9 of the 216000
    // frames the wait asks for.
    if (++hooks == 10) rt.Quit(0);
  });
  // The game's own exit code is 0, yet the scenario reports 1, because lines were left to run. The
  // code 0 appears only in the message.
  EXPECT_EQ(runner.Run(), 1);
  EXPECT_EQ(hooks, 10);
  EXPECT_EQ(rt.time().frameCount(), 9u);
  EXPECT_NE(err.str().find("long.scn:2: the game quit (exit code 0) before the scenario ended"), std::string::npos)
      << err.str();
  EXPECT_EQ(out.str().find("not reached"), std::string::npos);
}

}  // namespace
