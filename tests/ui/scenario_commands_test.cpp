// The UI's scenario commands: clicking, holding, pressing and releasing UI objects by path, and
// the text and interactable subjects; a click that a player could not make is malformed (exit
// 2) and says why. Scenarios run in-process on a small content folder written here; one also
// goes through the real binary to show the commands are wired into it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/scenario.h"
#include "engine/app/ui_scenario.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/content.h"
#include "engine/app/engine_types.h"
#include "fixtures/game_run.h"
#include "engine/data/registry.h"
#include "engine/data/type_builder.h"
#include "engine/ui/pointer_events.h"

namespace haulway_test {
namespace {

// Receiver for Start's onClick in the test scene; a count, unlike a flag, lets a script tell two
// clicks from one.
class ClickCounter : public engine::Component {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  // The scene's JSON and the scripts use these strings, as in ClickCounter.Count and
  // ClickCounter.clicks, so a rename must be made there too.
  static void Describe(engine::TypeBuilder<ClickCounter>& t) {
    t.Name("ClickCounter");
    t.Field("clicks", &ClickCounter::clicks);
    t.Method("Count", &ClickCounter::Count);
  }
};

// Like the game's hold-to-press pedals: pressed on pointer down, released on pointer up.
class HoldMeter : public engine::Component, public engine::PointerHandler {
 public:
  bool pressing = false;
  float seconds = 0;
  uint32_t PointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
  void OnPointerDown(engine::PointerEventData&) override { pressing = true; }
  void OnPointerUp(engine::PointerEventData&) override { pressing = false; }
  void Update() override {
    if (pressing) seconds += runtime().time().deltaTime();
  }
  static void Describe(engine::TypeBuilder<HoldMeter>& t) {
    t.Name("HoldMeter");
    t.Field("pressing", &HoldMeter::pressing);
    t.Field("seconds", &HoldMeter::seconds);
  }
};

// Writes the first members of a JSON object, without its opening brace, and leaves the components
// array open after the RectTransform. The caller adds further components, each with a leading
// comma, then closes the array and the object. The name goes in unescaped, so it must not hold
// quotes or backslashes.
std::string Rect(const char* name, int x, int y, int w, int h) {
  std::ostringstream s;
  s << "\"name\": \"" << name << "\", \"components\": [{\"type\": \"RectTransform\", \"anchoredPosition\": [" << x << ", "
    << y << "], \"size\": [" << w << ", " << h << "]}";
  return s.str();
}

// The menu scene: `extra` components of the test's own types go onto the objects named so.
std::string MenuScene(bool testTypes) {
  // The counter stands before Canvas in the objects array, so its text carries the trailing comma;
  // the empty string leaves the JSON valid.
  const std::string counter = testTypes ? R"({ "name": "Counter", "components": [{ "type": "ClickCounter" }] },)" : "";
  // Without the test types a click on Start turns Sound off instead, which shows in Toggle.isOn, a
  // field of the engine's own.
  const std::string startClick = testTypes ? R"([{ "target": "/Counter", "call": "ClickCounter.Count" }])"
                                           : R"([{ "target": "/Canvas/Sound", "call": "Toggle.SetIsOn", "arg": false }])";
  const std::string gas = testTypes ? R"(, { "type": "HoldMeter" })" : "";
  // Sibling order matters: Overlay comes after Covered at the same centre and is larger, so it
  // takes the pointer there. Positions are offsets from the middle of a 1920 x 1080 screen.
  // Overlay reaches down to y 340, which leaves Sound, centred at (460, 240), free to click.
  return R"({ "objects": [ )" + counter + R"(
  { "name": "Canvas", "components": [{ "type": "Canvas" }, { "type": "RectTransform" }], "children": [
    { "name": "Title", "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
          "anchoredPosition": [0, -20], "size": [800, 100] },
        { "type": "Text", "text": "开始游戏", "fontSize": 60, "alignment": "MiddleCenter" } ] },
    { )" + Rect("Start", 0, 200, 300, 100) + R"(, { "type": "Image" }, { "type": "Button", "onClick": )" + startClick + R"( }],
      "children": [ { )" + Rect("Label", 0, 0, 300, 100) + R"(, { "type": "Text", "text": "Start" }] } ] },
    { )" + Rect("Locked", 0, 50, 300, 100) + R"(, { "type": "Image" }, { "type": "Button", "interactable": false }] },
    { )" + Rect("Covered", -500, 0, 200, 100) + R"(, { "type": "Image" }, { "type": "Button" }] },
    { )" + Rect("Overlay", -500, 0, 400, 400) + R"(, { "type": "Image", "color": "#00000080" }] },
    { )" + Rect("Hidden", 0, -150, 300, 100) + R"(], "active": false,
      "children": [ { )" + Rect("Button", 0, 0, 300, 100) + R"(, { "type": "Image" }, { "type": "Button" }] } ] },
    { )" + Rect("GroupLocked", 500, 0, 300, 100) + R"(, { "type": "CanvasGroup", "interactable": false }],
      "children": [ { )" + Rect("Button", 0, 0, 300, 100) + R"(, { "type": "Image" }, { "type": "Button" }] } ] },
    { )" + Rect("Gas", 500, -300, 200, 200) + R"(, { "type": "Image" })" + gas + R"(] },
    { )" + Rect("Sound", -500, -300, 100, 100) + R"(, { "type": "Image" }, { "type": "Toggle" }] },
    { )" + Rect("OffScreen", 1500, 0, 100, 100) + R"(, { "type": "Image" }, { "type": "Button" }] }
  ] } ] })";
}

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp fills in the six X characters in place, so it needs a writable buffer, and path_
    // must be taken from that buffer afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-ui-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    // Given an error code, remove_all reports a failure there and does not throw; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  void Write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// In these tests code is 0 for a script that passed, 1 for a failed expectation and 2 for a
// malformed line; err holds what the runner wrote to its error stream.
struct Outcome {
  int code;
  std::string err;
};

class UiScenario : public ::testing::Test {
 protected:
  UiScenario() {
    engine::Log::SetEcho(false);
    // The types must be known before Run loads a scene that names them. The registry is global, so
    // it outlasts the fixture.
    engine::RegisterEngineTypes();
    engine::Registry::Global().Add<ClickCounter>();
    engine::Registry::Global().Add<HoldMeter>();
    content.Write("build.json", R"({ "scenes": ["menu"] })");
    content.Write("scenes/menu.scene.json", MenuScene(true));
  }
  Outcome Run(const std::string& script) {
    // A new runtime for each call starts the scene afresh, so clicks, presses and toggles of one
    // script never reach the next.
    engine::Runtime rt;
    auto c = std::make_shared<engine::Content>(content.path());
    rt.scenes().SetSource(std::make_unique<engine::ContentScenes>(rt, c, c->LoadBuildOrder()));
    content.Write("test.scn", "scene menu\n" + script);
    std::ostringstream out, err;
    engine::ScenarioRunner runner(rt, content.path() / "test.scn", out, err);
    engine::AddUiScenarioCommands(runner);
    const int code = runner.Run();
    return {code, err.str()};
  }
  TempFolder content;
};

// This is one script, so each figure builds on the lines before it. Two clicks on Start count 2,
// and a click on its Label, which has no handler of its own, reaches the button and makes 3. Gas
// gathers 6 frames of 1/60 s, 0.1 s, then 0.5 s more from hold, 0.6 in all. Sound must begin
// switched on, since one click leaves it off.
TEST_F(UiScenario, ClicksHoldsPressesAndReads) {
  const Outcome o = Run(R"(
expect text /Canvas/Title == 开始游戏
expect text /Canvas/Start/Label == Start
expect interactable /Canvas/Start == true
expect interactable /Canvas/Locked == false
expect interactable /Canvas/GroupLocked/Button == false
click /Canvas/Start
click /Canvas/Start
expect field /Counter ClickCounter.clicks == 2
click /Canvas/Start/Label
expect field /Counter ClickCounter.clicks == 3
press /Canvas/Gas
frames 6
expect field /Canvas/Gas HoldMeter.pressing == true
release /Canvas/Gas
expect field /Canvas/Gas HoldMeter.pressing == false
expect field /Canvas/Gas HoldMeter.seconds ~= 0.1
hold /Canvas/Gas 0.5
expect field /Canvas/Gas HoldMeter.pressing == false
expect field /Canvas/Gas HoldMeter.seconds ~= 0.6
click /Canvas/Sound
expect field /Canvas/Sound Toggle.isOn == false
set /Canvas/Locked Button.interactable true
click /Canvas/Locked
)");
  EXPECT_EQ(o.code, 0) << o.err;
}

// Centres are in pixels from the bottom left: the canvas middle (960, 540) plus the object's
// offset, so Covered is at 960 - 500 = 460 and OffScreen at 960 + 1500 = 2460. Title hangs 20
// below the top edge and is 100 high, which puts its centre at 1080 - 20 - 50 = 1010.
TEST_F(UiScenario, RefusesClicksAPlayerCouldNotMake) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"click /Canvas/Hidden/Button", "cannot press /Canvas/Hidden/Button: it is hidden (/Canvas/Hidden is inactive)"},
      {"click /Canvas/Hidden", "it is hidden (it is inactive)"},
      {"click /Canvas/Locked", "/Canvas/Locked: it is not interactable (its interactable is false)"},
      {"click /Canvas/GroupLocked/Button",
       "it is not interactable (the CanvasGroup on /Canvas/GroupLocked is not interactable)"},
      {"click /Canvas/Covered", "it is covered by /Canvas/Overlay at its centre (460, 540)"},
      {"click /Canvas/OffScreen", "its centre (2460, 540) is off the screen (1920 x 1080)"},
      {"click /Canvas/Title", "nothing takes the pointer at its centre (960, 1010)"},
      {"release /Canvas/Gas", "/Canvas/Gas was not pressed"},
      {"press /Canvas/Gas\npress /Canvas/Gas", "/Canvas/Gas is pressed already"},
      {"click /Canvas/Nothing", "no object at \"/Canvas/Nothing\""},
      {"hold /Canvas/Gas", "usage: hold PATH S"},
      {"expect text /Canvas/Gas == x", "/Canvas/Gas has no Text"},
      {"expect interactable /Canvas/Title == true", "has no Button, other Selectable or WidgetKitButton"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.line);
    EXPECT_EQ(o.code, 2) << c.line;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.line << "\n" << o.err;
  }
  const Outcome wrong = Run("click /Canvas/Start\nexpect field /Counter ClickCounter.clicks == 5");
  EXPECT_EQ(wrong.code, 1) << "a failed expectation is not malformed";
}

TEST(UiScenarioBinary, TheGameRunsUiCommands) {
  TempFolder dir;
  dir.Write("content/build.json", R"({ "scenes": ["menu"] })");
  // The game's process does not have this file's component types, so the scene must use engine
  // types alone.
  dir.Write("content/scenes/menu.scene.json", MenuScene(false));
  // Five lines, of which the last must fail; the log naming play.scn:5 shows that the four before
  // it went through.
  dir.Write("play.scn", "scene menu\nclick /Canvas/Start\nexpect field /Canvas/Sound Toggle.isOn == false\n"
                        "expect text /Canvas/Title == 开始游戏\nclick /Canvas/Covered\n");
  const GameRun run = RunGame("--headless --seed 1 --data-dir \"" + (dir.path() / "data").string() + "\" --content \"" +
                                  (dir.path() / "content").string() + "\" --scenario \"" + (dir.path() / "play.scn").string() + "\"",
                              dir.path() / "log.txt");
  PrintLogOnFailure printLog(run);
  // Stops here if the process did not exit by itself, as an exit code would then mean nothing.
  ASSERT_TRUE(run.exited());
  EXPECT_EQ(run.code(), 2) << "the last click is covered";
  EXPECT_NE(run.log.find("play.scn:5"), std::string::npos);
  EXPECT_NE(run.log.find("covered by /Canvas/Overlay"), std::string::npos);
}

}  // namespace
}  // namespace haulway_test
