// The scenario commands key, tap, touch, drag and tilt, run by the real scenario runner against
// a runtime; a probe behind the input service writes down what each frame saw.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/input_commands.h"
#include "engine/app/scenario.h"
#include "engine/core/runtime.h"
#include "engine/math/format.h"
#include "input/input_test_support.h"

namespace haulway_test {
namespace {

using engine::Input;
using engine::TouchPhase;

// Runs after the input service in every frame and notes what the game would read.
class Probe : public engine::Subsystem {
 public:
  explicit Probe(Input& input) : input_(input) {}
  void BeginFrame(engine::Runtime&) override {
    std::string line;
    // A key enters the line only while it is held or in the frame it was released, so an idle key
    // leaves no text. Down is tested before up, so a key let go and pressed again within one frame
    // would be written as "down".
    for (engine::Key k : {engine::Key::W, engine::Key::Space})
      if (input_.GetKey(k) || input_.GetKeyUp(k))
        line += std::string(engine::KeyName(k)) +
                (input_.GetKeyDown(k) ? " down"
                 : input_.GetKeyUp(k) ? " up"
                                      : " held") +
                "; ";
    for (const engine::Touch& t : input_.touches())
      line += "finger " + std::to_string(t.fingerId) + " " + std::string(engine::TouchPhaseName(t.phase)) + " " +
              engine::FormatNumber(t.position.x) + "," + engine::FormatNumber(t.position.y) + "; ";
    // Pushed even when the line is empty, so an index into frames is also the frame number. Seen()
    // depends on that.
    frames.push_back(line);
  }
  std::vector<std::string> frames;

 private:
  Input& input_;
};

class InputCommands : public ::testing::Test {
 protected:
  InputCommands() {
    engine::Log::SetEcho(false);
    // mkdtemp replaces the six X's in place, so it needs a writable string that already ends in
    // them, and dir_ is taken from the string afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-input-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
    input_ = &Input::Of(runtime_);
    // The runtime takes ownership of the probe; probe_ only points at it and is good for as long
    // as runtime_ lives.
    probe_ = &runtime_.AddSubsystem(std::make_unique<Probe>(*input_));
  }
  ~InputCommands() override {
    // The error_code overload reports a failed removal in ec instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  int Run(const std::string& script) {
    const std::filesystem::path file = dir_ / "input.scn";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the runner opens it. A second Run in the same test overwrites the file but goes on
    // with the same runtime and input.
    std::ofstream(file) << script;
    engine::ScenarioRunner runner(runtime_, file, out_, err_);
    // The input commands have to be registered before Run, which would otherwise meet lines it has
    // no command for.
    engine::AddInputScenarioCommands(runner, *input_);
    return runner.Run();
  }
  // The frames that saw anything, each prefixed with its number.
  std::vector<std::string> Seen() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < probe_->frames.size(); ++i)
      if (!probe_->frames[i].empty()) out.push_back(std::to_string(i) + ": " + probe_->frames[i]);
    return out;
  }

  engine::Runtime runtime_;
  Input* input_ = nullptr;
  Probe* probe_ = nullptr;
  std::filesystem::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(InputCommands, KeyHoldsForItsSecondsThenReleases) {
  // At 60 frames per second 0.1 s is six frames, 0 to 5, and the release shows in frame 6. The
  // command runs through that frame itself, which is why the key already reads false on the next
  // line. The tap ends after its down frame, so one more frame is needed to see Space go up.
  ASSERT_EQ(Run("key W 0.1\n"
                "expect key W == false\n"
                "expect axis Vertical ~= 0.25\n"  // six frames up to 0.3, one frame of release
                "tap Space\n"
                "frames 1\n"),
            0)
      << err_.str();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"0: W down; ", "1: W held; ", "2: W held; ", "3: W held; ", "4: W held; ",
                                              "5: W held; ", "6: W up; ", "7: Space down; ", "8: Space up; "}));
}

TEST_F(InputCommands, TouchAndDragPlayFingerPhases) {
  // 0.05 s is three frames. The touch is down in frames 0 to 2 and lifts in frame 3. The drag
  // begins in frame 4, then covers 300,150 in three equal steps of 100,50 and lifts in frame 8.
  ASSERT_EQ(Run("touch 100 200 0.05\n"
                "drag 0 0 300 150 0.05\n"
                "expect touch-count == 1\n"  // the lifted finger is still seen in the frame it lifted
                "frames 1\n"
                "expect touch-count == 0\n"),
            0)
      << err_.str();
  EXPECT_EQ(Seen(), (std::vector<std::string>{
                        "0: finger 0 Began 100,200; ",
                        "1: finger 0 Stationary 100,200; ",
                        "2: finger 0 Stationary 100,200; ",
                        "3: finger 0 Ended 100,200; ",
                        "4: finger 0 Began 0,0; ",
                        "5: finger 0 Moved 100,50; ",
                        "6: finger 0 Moved 200,100; ",
                        "7: finger 0 Moved 300,150; ",
                        "8: finger 0 Ended 300,150; ",
                    }));
}

TEST_F(InputCommands, TiltHoldsUntilChanged) {
  // The tilt value becomes x, and z follows so that the vector keeps length 1: 0.6² + 0.8² = 1. A
  // frame has to pass after each tilt command before the new reading is checked.
  ASSERT_EQ(Run("tilt 0.6\n"
                "frames 1\n"
                "expect acceleration ~= \"0.6 0 -0.8\"\n"
                "wait 2\n"
                "expect acceleration ~= \"0.6 0 -0.8\"\n"
                "tilt -0.6\n"
                "frames 1\n"
                "expect acceleration ~= \"-0.6 0 -0.8\"\n"
                "tilt off\n"
                "frames 1\n"
                "expect acceleration == \"0 0 -1\"\n"),
            0)
      << err_.str();
}

TEST_F(InputCommands, MalformedLinesStopTheRun) {
  const char* lines[] = {"key NoSuchKey 1", "key W",        "key W -1",      "tap",           "touch 1 2",
                         "touch a 2 1",     "drag 0 0 1 1", "tilt",          "tilt sideways", "expect axis Steer == 0",
                         // Held times that never end or are absurd.
                         "key W nan",       "key W inf",    "touch 1 2 1e18", "drag 0 0 1 1 nan"};
  for (const char* line : lines) {
    // The stream belongs to the fixture and gathers text across runs, so it is emptied to let each
    // check read only its own line's message.
    err_.str("");
    EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
    EXPECT_NE(err_.str().find(line), std::string::npos) << err_.str();
  }
}

}  // namespace
}  // namespace haulway_test
