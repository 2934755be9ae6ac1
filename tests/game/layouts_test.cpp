// The hub's numbered layouts, its start in each scene, the control modes, the reset action and
// the screen fitting.
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

#include "engine/core/transform.h"
#include "game/pref_keys.h"
#include "game/screen_scale_adapter.h"
#include "tests/game/hub_fixture.h"

namespace {

using haulway_test::Hub;
using O = game::GameController::ObjectRef;

// ---- what each layout shows ----

struct LayoutCase {
  int num;
  // Lets the same layout number be tried with and without a job; a job adds QualityPanel to the
  // driving layouts and, in layout 20, stops time.
  bool missionActive;
  std::set<std::string> shown;  // the listed panels shown afterwards; all others hidden
  float timeScale;
};

// Collects the names of the listed panels that are active, so that comparing sets catches both a
// missing panel and an extra one. ExitPanel, FuelPanel and the tutorial and marker objects are not
// in the list and need checks of their own.
std::set<std::string> ShownPanels(Hub& hub) {
  game::GameController& g = *hub.gc;
  const std::pair<const char*, O*> panels[] = {
      {"PlayPanel", &g.PlayPanel},         {"TimerPanel", &g.TimerPanel},   {"MiniMap", &g.MiniMap},
      {"MiniButton", &g.MiniButton},       {"GoodsPanel", &g.GoodsPanel},   {"TimeOutPanel", &g.TimeOutPanel},
      {"PausePanel", &g.PausePanel},       {"SettingPanel", &g.SettingPanel}, {"InfoPanel", &g.InfoPanel},
      {"StorePanel", &g.StorePanel},       {"CompletePanel", &g.CompletePanel}, {"HomeGarage", &g.HomeGarage},
      {"GarageMiddlePanel", &g.GarageMiddlePanel}, {"JobPanel", &g.JobPanel},
      {"ProfileTopPanel", &g.ProfileTopPanel}, {"ProfileBottomPanel", &g.ProfileBottomPanel},
      {"FinePanel", &g.FinePanel},         {"GoodsInfoPanel", &g.GoodsInfoPanel}, {"CityMapPanel", &g.CityMapPanel},
      {"LoadingScreen", &g.LoadingScreen}, {"MinMapObj", &g.MinMapObj},   {"TruckPanel", &g.TruckPanel},
      {"TrailerPanel", &g.TrailerPanel},   {"QualityPanel", &g.QualityPanel}};
  std::set<std::string> out;
  for (const auto& [name, ref] : panels)
    if (hub.Shown(*ref)) out.insert(name);
  return out;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The first frame lets start-up finish before the layout under test is applied. QualityPanel is
// hidden again afterwards because a layout may leave it as it is, and a leftover state would show
// up in the set.
TEST_P(LayoutTest, ShowsExactlyItsPanels) {
  const LayoutCase& c = GetParam();
  Hub hub;
  hub.Frames(1);
  hub.gc->MissionActive = c.missionActive;
  hub.gc->QualityPanel->SetActive(false);
  hub.gc->PanelSettings(c.num);
  EXPECT_EQ(ShownPanels(hub), c.shown);
  EXPECT_FLOAT_EQ(hub.TimeScale(), c.timeScale);
}

const std::set<std::string> kDriving{"PlayPanel", "TimerPanel", "MiniMap", "MinMapObj"};
std::set<std::string> With(std::set<std::string> s, std::initializer_list<const char*> more) {
  for (const char* m : more) s.insert(m);
  return s;
}

// Layout 20 appears twice: with a job QualityPanel joins in and time stops, without one time runs
// on. Numbers 2, 25 and 99 show none of the listed panels and leave time running at 1.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{0, false, {"HomeGarage", "GarageMiddlePanel", "ProfileTopPanel", "ProfileBottomPanel"}, 1},
        LayoutCase{1, false, kDriving, 1}, LayoutCase{1, true, With(kDriving, {"QualityPanel"}), 1},
        LayoutCase{4, false, {"SettingPanel", "PausePanel"}, 0}, LayoutCase{5, false, {"SettingPanel"}, 1},
        LayoutCase{6, false, {"TimeOutPanel"}, 0}, LayoutCase{7, false, {"GoodsPanel"}, 0},
        LayoutCase{9, false, {"JobPanel"}, 1}, LayoutCase{10, false, {"StorePanel"}, 1},
        LayoutCase{16, false, {"ProfileTopPanel"}, 1}, LayoutCase{18, false, {"SettingPanel"}, 1},
        LayoutCase{19, false, With(kDriving, {"GoodsPanel"}), 1},
        LayoutCase{20, true, With(kDriving, {"TimeOutPanel", "QualityPanel"}), 0},
        LayoutCase{20, false, With(kDriving, {"TimeOutPanel"}), 1}, LayoutCase{21, false, kDriving, 1},
        LayoutCase{22, false, kDriving, 1}, LayoutCase{23, true, With(kDriving, {"QualityPanel"}), 1},
        LayoutCase{24, false, {"CityMapPanel"}, 1}, LayoutCase{26, false, {"LoadingScreen"}, 1},
        LayoutCase{25, false, {}, 1}, LayoutCase{2, false, {}, 1}, LayoutCase{99, false, {}, 1}));

// The table has 25 with the panel hidden beforehand; starting from shown proves that the layout
// does not touch it.
TEST(Layouts, TwentyFiveLeavesTheQualityPanelAsItWas) {
  Hub hub;
  hub.Frames(1);
  hub.gc->QualityPanel->SetActive(true);
  hub.gc->PanelSettings(25);
  EXPECT_EQ(ShownPanels(hub), std::set<std::string>{"QualityPanel"});
}

TEST(Layouts, InfoTogglesAndTheMenuStays) {
  Hub hub("garage");
  hub.Frames(1);
  // Layout 11 flips InfoPanel and leaves the rest alone, so the menu panels shown at start-up must
  // still be there after two calls.
  hub.gc->PanelSettings(11);
  EXPECT_TRUE(hub.Shown(hub.gc->InfoPanel));
  hub.gc->PanelSettings(11);
  EXPECT_FALSE(hub.Shown(hub.gc->InfoPanel));
  EXPECT_EQ(ShownPanels(hub),
            (std::set<std::string>{"HomeGarage", "GarageMiddlePanel", "ProfileTopPanel", "ProfileBottomPanel"}));
}

TEST(Layouts, CargoLostDuringAJobStopsTheGameAndTheWheel) {
  Hub hub;
  hub.Frames(1);
  // The table's layout 19 runs without a job and with the slider at 100, and there time keeps
  // running at 1; here a job is active and the slider is at 0. SteeringGet is set first so that
  // its later false can only come from the layout.
  hub.gc->MissionActive = true;
  hub.gc->SteeringGet = true;
  hub.gc->GoodsDamageSlider->SetValue(0.0f);
  hub.gc->PanelSettings(19);
  EXPECT_FLOAT_EQ(hub.TimeScale(), 0.0f);
  EXPECT_FALSE(hub.gc->SteeringGet);
  EXPECT_TRUE(hub.Shown(hub.gc->QualityPanel));
  EXPECT_TRUE(hub.Shown(hub.gc->GoodsPanel));
}

// ---- start-up ----

TEST(StartUp, EmptyStoreInTheGarage) {
  Hub hub("garage");
  hub.Frames(1);
  const engine::PrefStore& p = hub.rt.prefs();
  EXPECT_EQ(ShownPanels(hub),
            (std::set<std::string>{"HomeGarage", "GarageMiddlePanel", "ProfileTopPanel", "ProfileBottomPanel"}));
  // Start-up writes defaults for missing keys as well as showing them: 200 gold reaches both the
  // text and the store. Reading back with -1 as fallback would expose a key that was not written.
  EXPECT_EQ(hub.gc->GoldText->text, "200");
  EXPECT_EQ(hub.gc->PlayerNameText->text, "Guest");
  for (const char* key : {"MyMoney", "ThisScene", "SpawnPoint", "ThisTruck", "Tutorial"}) EXPECT_TRUE(p.HasKey(key)) << key;
  EXPECT_EQ(p.GetInt("MyMoney", -1), 200);
  EXPECT_EQ(p.GetInt("Tutorial", -1), 1);
  EXPECT_TRUE(hub.player->activeSelf());
  EXPECT_EQ(game::GameController::instance.get(), hub.gc);
}

TEST(StartUp, HomeShowsTheStoredNameOrNothing) {
  for (const char* stored : {"", "Ana"}) {
    Hub hub("Home");
    if (*stored) hub.rt.prefs().SetString("name", stored);
    hub.Frames(1);
    EXPECT_EQ(hub.gc->PlayerNameText->text, stored);
  }
}

TEST(StartUp, StoredTruckPricesReplaceTheScenesOnes) {
  Hub hub("garage");
  hub.rt.prefs().SetInt("Truck1", 0);
  hub.rt.prefs().SetInt("Truck2", -1);  // the "not stored" mark keeps the scene's price
  // A controller that wakes with its scene's prices set.
  engine::GameObject* other = hub.scene->CreateObject("Other");
  // An inactive object puts off the component's waking until it is activated, which leaves time to
  // fill in TruckPrice first. On waking, the number in the key picks the index: Truck1 = 0 turns
  // 5000 into 0, while Truck2 = -1 leaves 9000.
  other->SetActive(false);
  auto* gc = other->AddComponent<game::GameController>();
  gc->TruckPrice = {0, 5000, 9000};
  other->SetActive(true);
  EXPECT_EQ(gc->TruckPrice, (std::vector<int>{0, 0, 9000}));
}

// ---- control modes ----

struct ModeCase {
  int layout;
  int stored;
  bool steerOn, touchOn, accelOn;
  float brakeX;
  bool steeringGet;
};

class ControlModeTest : public ::testing::TestWithParam<ModeCase> {};

// The pedal starts at height 170 from the fixture and just its x may change, to 400 or -500. The
// layout also leaves the settings open with the pause panel hidden.
TEST_P(ControlModeTest, StoresTheModeAndMovesTheMarkersAndPedal) {
  const ModeCase& c = GetParam();
  Hub hub;
  hub.Frames(1);
  hub.gc->PanelSettings(c.layout);
  EXPECT_EQ(hub.rt.prefs().GetInt("ControlsSet", -1), c.stored);
  EXPECT_EQ(hub.Shown(hub.gc->SteerOn), c.steerOn);
  EXPECT_EQ(hub.Shown(hub.gc->TouchOn), c.touchOn);
  EXPECT_EQ(hub.Shown(hub.gc->AccelerometerOn), c.accelOn);
  const glm::vec2 at = hub.gc->shache->GetComponent<engine::RectTransform>()->anchoredPosition;
  EXPECT_FLOAT_EQ(at.x, c.brakeX);
  EXPECT_FLOAT_EQ(at.y, 170.0f);
  EXPECT_EQ(hub.gc->SteeringGet, c.steeringGet);
  EXPECT_TRUE(hub.Shown(hub.gc->SettingPanel));
  EXPECT_FALSE(hub.Shown(hub.gc->PausePanel));
}

// Layouts 13, 14 and 15 store modes 1, 2 and 3. SteeringGet goes with mode 1, whose marker is
// TouchOn, and not with SteerOn, which marks mode 2.
INSTANTIATE_TEST_SUITE_P(Modes, ControlModeTest,
                         ::testing::Values(ModeCase{13, 1, false, true, false, 400, true},
                                           ModeCase{14, 2, true, false, false, 400, false},
                                           ModeCase{15, 3, false, false, true, -500, false}));

TEST(ControlModes, TiltAfterTheWheelLeavesTheWheelOff) {
  Hub hub;
  hub.Frames(1);
  hub.gc->PanelSettings(13);
  hub.gc->PanelSettings(15);
  EXPECT_FALSE(hub.gc->SteeringGet);
  hub.gc->CheckControls();
  EXPECT_FALSE(hub.gc->SteeringGet);
  EXPECT_TRUE(hub.Shown(hub.gc->AccelerometerOn));
}

TEST(ControlModes, TheCheckWritesTheDefaultOnceThenApplies) {
  Hub hub;
  hub.Frames(1);
  // No mode is stored yet, so the check writes 2. Once 1 is stored, the next check applies that
  // value, seen in SteeringGet turning true.
  hub.gc->CheckControls();
  EXPECT_EQ(hub.rt.prefs().GetInt("ControlsSet", -1), 2);
  hub.rt.prefs().SetInt("ControlsSet", 1);
  hub.gc->CheckControls();
  EXPECT_TRUE(hub.gc->SteeringGet);
}

// ---- the reset action ----

TEST(ResetSaveData, DeletesTheGamesKeysAndNoOthers) {
  Hub hub("garage");
  hub.Frames(1);
  engine::PrefStore& p = hub.rt.prefs();
  // The two lists pin down how keys are matched. Numbered keys need digits after the prefix:
  // Truck3 and url_1 go, while TruckX, Truck and url_ stay. Fixed names must match whole, so con
  // goes and consent stays.
  const char* game[] = {"MyMoney", "ThisTruck", "Truck3", "ControlsSet", "lastMusicValue", "name", "PlayerName",
                        "11", "43", "url_1", "watchVideoTime", "con", "curLvl", "xpPoints", "MapSelected", "Preview"};
  const char* others[] = {"minimap.zoom", "TruckX", "url_", "consent", "Truck"};
  for (const char* k : game) p.SetInt(k, 5);
  for (const char* k : others) p.SetInt(k, 5);
  hub.gc->ResetSaveData();
  for (const char* k : game) EXPECT_FALSE(p.HasKey(k)) << k;
  for (const char* k : others) EXPECT_TRUE(p.HasKey(k)) << k;
  // With MyMoney gone, reading the gold gives the starting 200 again instead of the 5 stored
  // above.
  hub.gc->GetGold();
  EXPECT_EQ(hub.gc->Gold, 200);
}

// ---- screen fitting ----

struct ScreenCase {
  const char* label;
  float w, h;
  float width, height, scaleX, scaleY, uiScale, adjustX, adjustY;
  bool standard;
};

class ScreenScaleTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenScaleTest, MeasuresLandscapeEitherWayRound) {
  const ScreenCase& c = GetParam();
  using A = game::ScreenScaleAdapter;
  // The results live in static members, so Init must run before they are read, and they carry over
  // into later tests.
  A::Init(c.w, c.h);
  EXPECT_FLOAT_EQ(A::width, c.width);
  EXPECT_FLOAT_EQ(A::height, c.height);
  EXPECT_FLOAT_EQ(A::scaleX, c.scaleX);
  EXPECT_FLOAT_EQ(A::scaleY, c.scaleY);
  EXPECT_FLOAT_EQ(A::uiScale, c.uiScale);
  EXPECT_FLOAT_EQ(A::adjustScaleX, c.adjustX);
  EXPECT_FLOAT_EQ(A::adjustScaleY, c.adjustY);
  EXPECT_EQ(A::IsStandardScreen(), c.standard);
}

// Sizes are measured against 1280 x 720. For 2400 x 1080 scaleX is 2400 / 1280 = 1.875 and scaleY
// 1080 / 720 = 1.5; uiScale is 1.5 and adjustScaleX is 1.875 / 1.5 = 1.25. At 1024 x 768 the same
// steps give 0.8, 1.0667 and 0.75. Turned upright, the larger side still counts as the width.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleTest,
                         ::testing::Values(ScreenCase{"Wide", 2400, 1080, 2400, 1080, 1.875f, 1.5f, 1.5f, 1.25f, 1, false},
                                           ScreenCase{"WideUpright", 1080, 2400, 2400, 1080, 1.875f, 1.5f, 1.5f, 1.25f, 1,
                                                      false},
                                           ScreenCase{"Standard", 1280, 720, 1280, 720, 1, 1, 1, 1, 1, true},
                                           ScreenCase{"FourByThree", 1024, 768, 1024, 768, 0.8f, 1.0f + 1.0f / 15.0f,
                                                      1.0f + 1.0f / 15.0f, 0.75f, 1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UiScaleFitter, ScalesByTheWidthRatioOffTheStandardScreen) {
  for (const auto& [w, h, expect] : {std::tuple{2400.0f, 1080.0f, 1.25f}, std::tuple{1280.0f, 720.0f, 1.0f}}) {
    Hub hub("garage", false);
    engine::GameObject* o = hub.scene->CreateObject("Fitted");
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {100.0f, -40.0f};
    auto* fit = o->AddComponent<game::UiScaleFitter>();
    fit->openAdaptor = fit->adjustPos = true;
    // Must come before the frame, because the fitter takes its ratio from the static values then.
    // With 1.25 both scale axes grow alike, and x moves from 100 to 125.
    game::ScreenScaleAdapter::Init(w, h);
    hub.Frames(1);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, expect);
    EXPECT_FLOAT_EQ(o->transform().localScale().y, expect);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100.0f * expect);
  }
}

}  // namespace

namespace game {
// Reaches the loading screen's routine without a scene to load.
struct GameControllerAccess {
  // Runs the routine as a coroutine of the controller, so it advances with the frames the test
  // steps.
  static void Animate(GameController& gc) { gc.StartCoroutine(gc.LoadingAnimation()); }
};
}  // namespace game

namespace {

TEST(LoadingScreen, ShowsOneTwoThreePicturesThenStartsAgainOnRealTime) {
  Hub hub("garage");
  std::vector<engine::GameObject*> steps;
  for (int i = 0; i < 4; ++i) {
    steps.push_back(hub.scene->CreateObject("Step" + std::to_string(i)));
    steps.back()->transform().SetParent(&hub.gc->LoadingScreen->transform());
  }
  hub.Frames(1);
  hub.rt.time().SetTimeScale(0.0f);  // a paused game changing scene: the pictures still move
  game::GameControllerAccess::Animate(*hub.gc);
  auto shown = [&] {
    std::string s;
    for (auto* o : steps) s += o->activeSelf() ? '#' : '.';
    return s;
  };
  // Sampled between the changes: holds of 1 s, 1 s, 2 s, 1 s, then again.
  // The fourth child is no picture of the animation and stays as it is.
  const std::pair<double, const char*> samples[] = {{0.5, "...#"}, {1.0, "#..#"}, {1.0, "##.#"}, {1.0, "##.#"},
                                                    {1.0, "####"}, {1.0, "...#"}, {1.0, "#..#"}};
  // The samples add up to 0.5, 1.5, 2.5 s and so on, in the middle of each second. One picture
  // shows from 1 s, two from 2 s to 4 s, three from 4 s, and at 5 s it starts over, so 5.5 s shows
  // none again.
  for (const auto& [seconds, expect] : samples) {
    hub.Seconds(seconds);
    EXPECT_EQ(shown(), expect);
  }
}

}  // namespace
