// The garage's purchase and browsing, the feature bars, and the menu screens' back key and
// restore after the exit dialog.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/tween_piece.h"
#include "game/garage_drag_rotator.h"
#include "game/menu_controller.h"
#include "game/truck_stats_panel.h"
#include "hub_fixture.h"

namespace {

using haulway_test::Hub;
using O = game::GameController::ObjectRef;

// A hub in the garage scene with three trucks, a drive button and the hint.
struct Garage : Hub {
  // Passes false so that no player truck is made: playerTruck then holds just the three trucks
  // created here, and index i means the same truck in playerTruck, TruckPrice and TruckName. Truck
  // 0 costs 0 and so counts as owned, while 1 and 2 are for sale.
  explicit Garage(const std::string& sceneName = "Home") : Hub(sceneName, false) {
    for (int i = 0; i < 3; ++i) gc->playerTruck.emplace_back(scene->CreateObject("Truck" + std::to_string(i)));
    gc->TruckPrice = {0, 200, 5000};
    gc->TruckName = {"A", "B", "C"};
    gc->NameText = Text("NameText");
    gc->PriceText = Text("PriceText");
    gc->BuyInGarage = O(scene->CreateObject("Buy"));
    gc->PriceTextButton = O(scene->CreateObject("PriceTag"));
    engine::GameObject* drive = scene->CreateObject("Drive");
    drive->AddComponent<engine::Button>();
    gc->DriveButton = O(drive);
    engine::GameObject* tips = scene->CreateObject("tips");
    tips->AddComponent<engine::TweenPiece>()->autoPlay = false;
    tips->SetActive(false);
    gc->tips = O(tips);
  }
  bool DriveClickable() { return gc->DriveButton->GetComponent<engine::Button>()->interactable; }
};

// One purchase attempt. priceAfter doubles as the ownership mark: 0 means the truck is owned
// afterwards, and the test derives the expected buttons from it.
struct BuyCase {
  const char* name;
  int storedGold, truck;
  int goldAfter, priceAfter;
  bool hint;
};

class PurchaseTest : public ::testing::TestWithParam<BuyCase> {};

// The first frame runs before the gold is stored, so start-up cannot put its own starting value
// over the case's. With 199 stored and a price of 200 nothing changes but the hint; with 9000 and
// a price of 5000 the store ends at 4000 and the price at 0.
TEST_P(PurchaseTest, PaysFromTheStoredGoldOrShowsTheHint) {
  const BuyCase& c = GetParam();
  Garage hub;
  hub.Frames(1);
  hub.rt.prefs().SetInt("MyMoney", c.storedGold);
  hub.gc->Gold = 1'000'000;  // a stale copy must not pay
  hub.gc->CurrentTruck = c.truck;
  hub.gc->BuyTruck();
  EXPECT_EQ(hub.rt.prefs().GetInt("MyMoney"), c.goldAfter);
  EXPECT_EQ(hub.gc->TruckPrice[c.truck], c.priceAfter);
  EXPECT_EQ(hub.Shown(hub.gc->tips), c.hint);
  hub.gc->CheckTruckPrice();
  EXPECT_EQ(hub.DriveClickable(), c.priceAfter == 0);
  EXPECT_EQ(hub.Shown(hub.gc->BuyInGarage), c.priceAfter != 0);
  EXPECT_EQ(hub.gc->PriceText->text, std::to_string(c.priceAfter));
  // An owned truck is stored as price 0 under its own key, such as Truck1. The fallback of -1
  // tells a stored 0 from a key that was not written.
  if (c.priceAfter == 0) {
    EXPECT_EQ(hub.rt.prefs().GetInt("Truck" + std::to_string(c.truck), -1), 0);
  }
  // The hint goes after its second.
  hub.Seconds(1.1);
  // 1.1 s is 66 frames of 1/60 s, just past the hint's second; in the cases without a hint it must
  // simply stay hidden.
  EXPECT_FALSE(hub.Shown(hub.gc->tips));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseTest,
    ::testing::Values(BuyCase{"ExactlyEnough", 200, 1, 0, 0, false}, BuyCase{"OneShort", 199, 1, 199, 200, true},
                      BuyCase{"Plenty", 9000, 2, 4000, 0, false}, BuyCase{"AlreadyOwned", 50, 0, 50, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Garage, BrowsingWrapsBothWaysAndShowsOneTruck) {
  Garage hub;
  hub.Frames(1);
  struct Step {
    void (game::GameController::*op)();
    int truck;
  };
  // The steps build on each other from truck 0: back wraps to 2, forward wraps to 0, forward again
  // gives 1. Reordering them changes the expected trucks.
  for (const Step& s : {Step{&game::GameController::TruckPrev, 2}, Step{&game::GameController::TruckNext, 0},
                        Step{&game::GameController::TruckNext, 1}}) {
    (hub.gc->*s.op)();
    EXPECT_EQ(hub.gc->CurrentTruck, s.truck);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hub.gc->playerTruck[i]->activeSelf(), i == s.truck);
    EXPECT_EQ(hub.gc->NameText->text, hub.gc->TruckName[s.truck]);
    EXPECT_EQ(hub.rt.prefs().GetInt("ThisTruck", -1), s.truck);
  }
}

TEST(TruckStats, BarsSpreadTheFleetFromWeakestToStrongest) {
  const std::vector<game::TruckFigures> fleet{{100, 3000, 420}, {120, 3500, 420}, {132, 4100, 690}};
  struct Case {
    std::size_t shown;
    std::array<float, 3> fills;
  };
  constexpr float lo = game::TruckStatsPanel::kLowest;
  // A fill is lo + (1 - lo) * (value - weakest) / (strongest - weakest). For truck 1 the first
  // figure gives (120 - 100) / (132 - 100) = 20 / 32, the second 500 / 1100, and the third equals
  // the weakest, so it stays at lo. Index 7 lies beyond the fleet and yields full bars.
  for (const Case& c : {Case{0, {lo, lo, lo}}, Case{1, {lo + (1 - lo) * 20 / 32, lo + (1 - lo) * 500 / 1100, lo}},
                        Case{2, {1, 1, 1}}, Case{7, {1, 1, 1}}}) {
    const auto fills = game::BarFills(fleet, c.shown);
    for (int f = 0; f < 3; ++f) EXPECT_NEAR(fills[f], c.fills[f], 1e-5f) << c.shown << " figure " << f;
  }
  // Alike in every figure: full bars, no division by nothing.
  EXPECT_EQ(game::BarFills({{90, 1, 1}, {90, 1, 1}}, 1), (std::array<float, 3>{1, 1, 1}));
}

TEST(GarageDrag, LongSideSwipesBrowseShortDragsOnlyTurn) {
  struct Case {
    float dx, width;
    // 1 for a long enough drag to the left, -1 to the right, 0 for none. The limit scales with the
    // width: at 1280 it is 400 * 1280 / 1920, about 267, so 270 browses and 200 does not. A width
    // of 0 gives 0.
    int step;
  };
  // 400 px of a 1920-wide screen; a narrower screen needs proportionally less.
  for (const Case& c : {Case{-400, 1920, 1}, Case{400, 1920, -1}, Case{-399, 1920, 0}, Case{270, 1280, -1},
                        Case{-200, 1280, 0}, Case{900, 0, 0}})
    EXPECT_EQ(game::SwipeStep(c.dx, c.width, 400), c.step) << c.dx << " on " << c.width;
}

// ---- menus ----

struct Menus : Hub {
  game::MenuController* menu = nullptr;
  engine::TweenPiece* storePiece = nullptr;
  explicit Menus(const std::string& sceneName) : Hub(sceneName) {
    menu = scene->CreateObject("MenuController")->AddComponent<game::MenuController>();
    storePiece = gc->StorePanel->AddComponent<engine::TweenPiece>();
    // Switched off before the first frame so that the piece does not start by itself; the store
    // test takes isPlaying as proof that the menu started the slide.
    storePiece->autoPlay = false;
    menu->Store = {engine::Ref<engine::TweenPiece>(storePiece)};
    Frames(1);
  }
  // Press and release each get a frame of their own. Without the released frame a second call
  // would find the key still held instead of newly pressed.
  void Back() {
    auto& in = engine::Input::Of(rt);
    in.InjectKey("Escape", true);
    Frames(1);
    in.InjectKey("Escape", false);
    Frames(1);
  }
};

struct BackCase {
  const char* name;
  const char* scene;
  int screen;               // set before the press
  O game::GameController::*openPanel;  // shown before the press, or null
  bool exitPanel, paused, settings;
  int screenAfter;
};

class BackKeyTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKeyTest, FollowsTheScreen) {
  const BackCase& c = GetParam();
  Menus hub(c.scene);
  hub.menu->screenNum = c.screen;
  if (c.openPanel) (hub.gc->*c.openPanel)->SetActive(true);
  hub.Back();
  EXPECT_EQ(hub.Shown(hub.gc->ExitPanel), c.exitPanel);
  EXPECT_EQ(hub.gc->PauseGame, c.paused);
  EXPECT_EQ(hub.TimeScale(), c.paused ? 0.0f : 1.0f);
  EXPECT_EQ(hub.Shown(hub.gc->SettingPanel), c.settings);
  EXPECT_EQ(hub.menu->screenNum, c.screenAfter);
}

using GC = game::GameController;
// DrivePauses and DriveTimeOutIgnores both start from screen 0 and differ only in the time-out
// panel being open, so the number alone does not decide what the key does.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKeyTest,
    ::testing::Values(BackCase{"GarageHomeAsksToQuit", "garage", 0, nullptr, true, false, false, 0},
                      BackCase{"GarageStoreAsksToQuit", "garage", 1, &GC::StorePanel, true, false, false, 1},
                      BackCase{"DrivePauses", "PlayOne", 0, nullptr, false, true, true, 2},
                      BackCase{"DriveJobBoardIgnores", "PlayOne", 4, &GC::JobPanel, false, false, false, 4},
                      BackCase{"DriveResultIgnores", "PlayOne", 5, &GC::CompletePanel, false, false, false, 5},
                      BackCase{"DriveTimeOutIgnores", "PlayOne", 0, &GC::TimeOutPanel, false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackKey, SecondPressInTheDriveResumes) {
  Menus hub("PlayOne");
  hub.Back();
  ASSERT_TRUE(hub.gc->PauseGame);
  hub.Back();
  EXPECT_FALSE(hub.gc->PauseGame);
  EXPECT_EQ(hub.TimeScale(), 1.0f);
  EXPECT_FALSE(hub.Shown(hub.gc->SettingPanel));
  EXPECT_TRUE(hub.Shown(hub.gc->PlayPanel));
  EXPECT_EQ(hub.menu->screenNum, 0);
}

struct RestoreCase {
  int screen;
  O game::GameController::*panel;  // shown after "stay"
};

TEST(ExitDialog, StayRestoresTheScreenByItsNumber) {
  for (const RestoreCase& c : {RestoreCase{1, &GC::StorePanel}, RestoreCase{3, &GC::CityMapPanel},
                               RestoreCase{4, &GC::JobPanel}, RestoreCase{5, &GC::CompletePanel},
                               RestoreCase{0, &GC::HomeGarage}, RestoreCase{2, &GC::HomeGarage}}) {
    Menus hub("garage");
    hub.menu->screenNum = c.screen;
    hub.Back();
    ASSERT_TRUE(hub.Shown(hub.gc->ExitPanel)) << c.screen;
    hub.Back();  // the back key answers the dialog as "stay"
    EXPECT_FALSE(hub.Shown(hub.gc->ExitPanel)) << c.screen;
    EXPECT_TRUE(hub.Shown(hub.gc->*c.panel)) << c.screen;
    // Screen 2 has no panel of its own to return to here: it falls back to the home garage and the
    // number becomes 0, while the others keep their number.
    EXPECT_EQ(hub.menu->screenNum, c.screen == 2 ? 0 : c.screen);
  }
}

TEST(Store, OpensWithItsSlideAndClosesToTheLayoutOfTheScene) {
  for (const auto& [sceneName, layoutPanel] :
       {std::pair{"garage", &GC::HomeGarage}, std::pair{"Home", &GC::ProfileTopPanel}, std::pair{"PlayOne", &GC::PlayPanel}}) {
    // No frame is stepped between opening and closing, so isPlaying is read straight after the
    // store opens.
    Menus hub(sceneName);
    hub.menu->GarageToStore();
    EXPECT_TRUE(hub.Shown(hub.gc->StorePanel));
    EXPECT_EQ(hub.menu->screenNum, 1);
    // Menus slide the store in; the drive shows it still.
    EXPECT_EQ(hub.storePiece->isPlaying(), std::string(sceneName) != "PlayOne") << sceneName;
    hub.menu->StoreToGarage();
    EXPECT_FALSE(hub.Shown(hub.gc->StorePanel));
    EXPECT_TRUE(hub.Shown(hub.gc->*layoutPanel)) << sceneName;
    EXPECT_EQ(hub.menu->screenNum, 0);
  }
}

}  // namespace
