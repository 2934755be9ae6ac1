// The screens' transitions: which pieces play in, which play out, and what the back key does.
#include "game/menu_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/tween_piece.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"
#include "game/screen_scale_adapter.h"

namespace game {

namespace {

using ObjectRef = GameController::ObjectRef;

// Unset refs are skipped, so callers need not check each panel.
void SetShown(const ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

// Asks for activity in the hierarchy: a panel switched on under an inactive parent counts as not
// shown.
bool Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

void Activate(engine::TweenPiece& piece) {
  if (!piece.gameObject().activeSelf()) piece.gameObject().SetActive(true);
}

void ActivateObjects(const MenuController::Pieces& pieces) {
  for (const auto& p : pieces)
    if (p) Activate(*p);
}

void Restart(const MenuController::Pieces& pieces) {
  for (const auto& p : pieces)
    if (p) p->Restart();
}

GameController* Hub() { return GameController::instance.get(); }

// A missing key reads as the fallback 2, so the wheel counts as chosen just when 1 is stored.
bool SteeringByWheel(engine::Runtime& rt) {
  return rt.prefs().GetInt(prefs::kControlsSet.name, prefs::kControlsSet.fallback) == 1;
}

}  // namespace

void ShowPieces(const MenuController::Pieces& pieces) {
  for (const auto& p : pieces) {
    if (!p) continue;
    Activate(*p);
    p->PlayForward();
  }
}

// Leaves the objects active; where a panel must vanish too, the caller switches it off, as
// JobPageToGame does with JobPanel.
void HidePieces(const MenuController::Pieces& pieces) {
  for (const auto& p : pieces)
    if (p) p->PlayBackwards();
}

bool MenuController::InScene(const char* name) const { return scene().name() == name; }

void MenuController::Awake() {
  instance = engine::Ref<MenuController>(this);
  ScreenScaleAdapter::Init(runtime());
}

void MenuController::OnDestroy() {
  // Another controller may have taken the slot in its own Awake; clearing it then would lose that
  // one.
  if (instance.get() == this) instance = {};
}

void MenuController::Start() {
  if (FadePanel) {
    Activate(*FadePanel);
    FadeOnce(FadePanel, nullptr);
  }
  if (InScene("PlayOne") || InScene("garage") || InScene("Home")) HomeToPage();
}

// One listener id serves every fade, which works because the callers here all pass FadePanel. A
// fade started before the last one completed drops the earlier `then`: GarageToCityMap followed
// quickly by CityMapToGarage runs just OnCityMapToGarageFinished. With a null piece nothing plays
// and `then` is not called.
void MenuController::FadeOnce(const Piece& piece, void (MenuController::*then)()) {
  if (!piece) return;
  Activate(*piece);
  piece->Rewind();
  if (fadeListener_) piece->RemoveCompleteListener(fadeListener_);
  engine::Ref<MenuController> self(this);
  fadeListener_ = piece->AddCompleteListener([self, piece, then] {
    MenuController* m = self.get();
    if (!m) return;
    // Once per opening: the listener takes itself off before the next fade adds its own.
    piece->RemoveCompleteListener(m->fadeListener_);
    // Cleared before `then` runs, so that a fade started from inside `then` would keep its own new
    // id.
    m->fadeListener_ = 0;
    if (then) (m->*then)();
    else piece->gameObject().SetActive(false);
  });
  piece->PlayForward();
}

void MenuController::HomeToPage() { screenNum = kHome; }

// ---- store ----

void MenuController::GarageToStore() {
  GameController* gc = Hub();
  if (gc) gc->PanelSettings(25);
  if (FadeSettingPanel) {
    Activate(*FadeSettingPanel);
    FadeSettingPanel->PlayForward();
  }
  if (gc) SetShown(gc->StorePanel, true);
  // Outside these two scenes the store pieces are activated but not played.
  const bool menu = InScene("garage") || InScene("Home");
  for (const auto& p : Store) {
    if (!p) continue;
    Activate(*p);
    if (menu) p->PlayForward();
  }
  screenNum = kStore;
}

void MenuController::StoreToGarage() {
  GameController* gc = Hub();
  if (gc) gc->PanelSettings(25);
  // Back to the start while hidden, so the next opening slides in again.
  HidePieces(Store);
  if (FadeSettingPanel) FadeSettingPanel->PlayBackwards();
  if (gc) gc->PanelSettings(InScene("garage") ? 0 : InScene("Home") ? 16 : 1);
  ActivateObjects(HomePage);
  screenNum = kHome;
}

void MenuController::OnStoreToGarage() {
  if (FadeSettingPanel) FadeSettingPanel->gameObject().SetActive(false);
}

// ---- settings and the exit menu ----

void MenuController::GarageToSettings() {
  GameController* gc = Hub();
  runtime().host().Send("PauseGame");
  if (gc) {
    for (const auto& o : gc->playUIs) SetShown(o, false);
    gc->PauseGame = true;
    if (!Shown(gc->SettingPanel)) {
      SetShown(gc->SettingPanel, true);
      SetShown(gc->PausePanel, true);
      miniMapActive(true);
    }
  }
  ShowPieces(SettingsPage);
  screenNum = kSettings;
  // This is a toggle: it stops time if the scale is non-zero on entry, while from 0 it would set
  // 1.
  OnCompletePause();
}

// Undoes GarageToSettings: clears PauseGame and sets the time scale to 1 outright instead of
// toggling, so the result does not depend on the scale before. FadeSettingPanel is hidden after
// its backward play, through a rewind listener, while screenNum and the home page change at once.
void MenuController::SettingsToGarage() {
  runtime().host().Send("CloseSetting");
  if (GameController* gc = Hub()) gc->PauseGame = false;
  runtime().time().SetTimeScale(1.0f);
  if (FadeSettingPanel) {
    // Closing twice before the rewind would otherwise leave two listeners, and OnSettingsToGarage
    // could run for both.
    if (settingsListener_) FadeSettingPanel->RemoveRewindListener(settingsListener_);
    engine::Ref<MenuController> self(this);
    settingsListener_ = FadeSettingPanel->AddRewindListener([self] {
      if (MenuController* m = self.get()) {
        m->FadeSettingPanel->RemoveRewindListener(m->settingsListener_);
        m->settingsListener_ = 0;
        m->OnSettingsToGarage();
      }
    });
    FadeSettingPanel->PlayBackwards();
    // Already at its start: no rewind comes, finish now.
    if (!FadeSettingPanel->isPlaying() && settingsListener_) {
      FadeSettingPanel->RemoveRewindListener(settingsListener_);
      settingsListener_ = 0;
      OnSettingsToGarage();
    }
  }
  HidePieces(SettingsPage);
  ActivateObjects(HomePage);
  screenNum = kHome;
}

void MenuController::OnSettingsToGarage() {
  if (FadeSettingPanel) FadeSettingPanel->gameObject().SetActive(false);
  if (InScene("PlayOne"))
    if (GameController* gc = Hub()) SetShown(gc->PausePanel, false);
}

void MenuController::ShowExitMenu() {
  if (FadeSettingPanel) {
    Activate(*FadeSettingPanel);
    FadeSettingPanel->PlayForward();
  }
  ShowPieces(ExitMenu);
  // Checked straight after the play call. Time is stopped here in PlayOne alone; SettingsToGarage
  // sets the scale back to 1.
  if (FadeSettingPanel && FadeSettingPanel->hasOnComplete() && InScene("PlayOne")) {
    runtime().time().SetTimeScale(0.0f);
    engine::Log::Info("unknown read");
  }
}

void MenuController::ExitOnButton() {
  rang = runtime().random().Range(1, 4);
  engine::Log::Info("rang" + std::to_string(rang));
  // At most one background stays on: a draw of 2 shows BgImg2 and hides the other two.
  SetShown(BgImg1, rang == 1);
  SetShown(BgImg2, rang == 2);
  SetShown(BgImg3, rang == 3);
  ShowExitMenu();
}

// Works down from the dialogs to the scene. An open exit dialog gets ExitToGame; an open result,
// job or time-out panel swallows the key. In PlayOne the first press pauses through
// GarageToSettings and then plays the exit menu, and the next finds PauseGame set and resumes. In
// other scenes ShowExitDialog is called before the exit menu plays.
void MenuController::BackKey() {
  GameController* gc = Hub();
  if (gc && Shown(gc->ExitPanel)) {
    // The back key also answers the exit dialog: "stay".
    gc->ExitToGame();
    return;
  }
  if (gc && (Shown(gc->CompletePanel) || Shown(gc->JobPanel) || Shown(gc->TimeOutPanel))) return;
  if (InScene("PlayOne")) {
    // Has to come before the call to GarageToSettings, which sets PauseGame; the other way round
    // one press would pause and resume at once.
    if (gc && gc->PauseGame) {
      // A second press while paused drives on, as the pause card's "continue" does.
      SettingsToGarage();
      gc->PanelSettings(21);
      return;
    }
    // With the settings panel already up but PauseGame off, the press goes straight to the exit
    // menu, since GarageToSettings would toggle the time scale again.
    if (!(gc && Shown(gc->SettingPanel))) GarageToSettings();
  } else if (gc) {
    gc->ShowExitDialog();
  }
  ShowExitMenu();
}

void MenuController::LateUpdate() {
  if (engine::Input::Of(runtime()).GetBackDown()) BackKey();
}

// ---- city map ----

void MenuController::GarageToCityMap() {
  runtime().host().Send("ClickGarageToCityMap");
  if (GameController* gc = Hub()) gc->ShowCityMapPanel();
  FadeOnce(FadePanel, &MenuController::OnGarageToCityMapFinished);
  ShowPieces(CityMap);
  screenNum = kCityMap;
}

void MenuController::OnGarageToCityMapFinished() {
  if (FadePanel) FadePanel->gameObject().SetActive(false);
}

void MenuController::CityMapToGarage() {
  HidePieces(CityMap);
  FadeOnce(FadePanel, &MenuController::OnCityMapToGarageFinished);
  ActivateObjects(HomePage);
  screenNum = kHome;
  // Hidden without waiting for the fade; MapToGarage instead leaves the panel up until the fade
  // completes and OnMapToGarage hides it.
  if (GameController* gc = Hub()) SetShown(gc->CityMapPanel, false);
}

void MenuController::OnCityMapToGarageFinished() {
  if (FadePanel) FadePanel->gameObject().SetActive(false);
}

void MenuController::MapToGarage() {
  HidePieces(CityMap);
  FadeOnce(FadePanel, &MenuController::OnMapToGarage);
  for (const auto& p : Store)
    if (p) p->PlayForward();
}

void MenuController::OnMapToGarage() {
  if (FadePanel) FadePanel->gameObject().SetActive(false);
  if (GameController* gc = Hub()) SetShown(gc->CityMapPanel, false);
}

// ---- job board and result ----

void MenuController::GameToJobPage() {
  GameController* gc = Hub();
  if (gc) SetShown(gc->JobPanel, true);
  ShowPieces(JobPage);
  // front() needs a non-empty list, so the emptiness test has to stay ahead of it.
  if (gc && !JobPage.empty() && JobPage.front() && JobPage.front()->hasOnComplete()) SetShown(gc->JobPanel, false);
  screenNum = kJobBoard;
}

void MenuController::JobPageToGame() {
  GameController* gc = Hub();
  // Turned on for wheel steering alone; with the other modes SteeringGet is left as it is.
  if (gc && SteeringByWheel(runtime())) gc->SteeringGet = true;
  HidePieces(JobPage);
  if (gc) {
    SetShown(gc->JobPanel, false);
    SetShown(gc->PlayPanel, true);
    SetShown(gc->MinMapObj, true);
  }
  screenNum = kHome;
}

void MenuController::CompleteJob() {
  GameController* gc = Hub();
  if (gc) {
    // Cleared whatever the steering mode; CompleteToGame sets it again if the wheel is chosen.
    gc->SteeringGet = false;
    SetShown(gc->CompletePanel, true);
  }
  ShowPieces(JobCompletePage);
  screenNum = kJobResult;
}

void MenuController::CompleteToGame() {
  GameController* gc = Hub();
  if (gc && SteeringByWheel(runtime())) gc->SteeringGet = true;
  if (gc) SetShown(gc->CompletePanel, false);
  HidePieces(JobCompletePage);
  if (gc) {
    SetShown(gc->PlayPanel, true);
    SetShown(gc->MinMapObj, true);
  }
  ActivateObjects(HomePage);
  screenNum = kHome;
}

// ---- the rest ----

void MenuController::PageToHome() {
  ActivateObjects(HomePage);
  if (!FadePanel) return;
  Activate(*FadePanel);
  FadePanel->PlayBackwards();
  if (FadePanel->hasOnComplete()) FadePanel->gameObject().SetActive(false);
}

void MenuController::DoReset() {
  if (GameController* gc = Hub()) gc->PanelSettings(25);
  // Looping over pointers avoids copying the vectors.
  for (const Pieces* list : {&HomePage, &Store, &SettingsPage, &CityMap, &JobPage, &JobCompletePage}) Restart(*list);
}

void MenuController::InfoActive() {
  if (!InfoPanel) return;
  Activate(*InfoPanel);
  InfoPanel->PlayForward();
}

// The argument works inverted: true hides MiniMap and false shows it. GarageToSettings passes true
// to take the map away while paused.
void MenuController::miniMapActive(bool Active) {
  if (GameController* gc = Hub()) SetShown(gc->MiniMap, !Active);
}

// Flips between stopped and normal speed. The earlier scale is not kept: 0.5 goes to 0 and then
// comes back as 1.
void MenuController::OnCompletePause() {
  engine::Time& time = runtime().time();
  time.SetTimeScale(time.timeScale() == 0.0f ? 1.0f : 0.0f);
}

void MenuController::Describe(engine::TypeBuilder<MenuController>& t) {
  t.Name("MenuController");
// The macro registers each member under its own spelling, so renaming a member also changes its
// registered name.
#define HW_FIELD(name) t.Field(#name, &MenuController::name)
  HW_FIELD(FadePanel); HW_FIELD(FadePanelReverce); HW_FIELD(FadeSettingPanel); HW_FIELD(InfoPanel);
  HW_FIELD(HomePage); HW_FIELD(Store); HW_FIELD(SettingsPage); HW_FIELD(CityMap); HW_FIELD(JobPage);
  HW_FIELD(JobCompletePage); HW_FIELD(ExitMenu); HW_FIELD(screenNum); HW_FIELD(rang);
  HW_FIELD(BgImg1); HW_FIELD(BgImg2); HW_FIELD(BgImg3);
#undef HW_FIELD
#define HW_METHOD(name) t.Method(#name, &MenuController::name)
  HW_METHOD(HomeToPage); HW_METHOD(GarageToStore); HW_METHOD(StoreToGarage); HW_METHOD(OnStoreToGarage);
  HW_METHOD(GarageToSettings); HW_METHOD(SettingsToGarage); HW_METHOD(OnSettingsToGarage); HW_METHOD(ExitOnButton);
  HW_METHOD(GarageToCityMap); HW_METHOD(OnGarageToCityMapFinished); HW_METHOD(MapToGarage); HW_METHOD(OnMapToGarage);
  HW_METHOD(CityMapToGarage); HW_METHOD(OnCityMapToGarageFinished); HW_METHOD(GameToJobPage);
  HW_METHOD(JobPageToGame); HW_METHOD(CompleteJob); HW_METHOD(CompleteToGame); HW_METHOD(PageToHome);
  HW_METHOD(DoReset); HW_METHOD(InfoActive); HW_METHOD(miniMapActive); HW_METHOD(OnCompletePause);
#undef HW_METHOD
}

}  // namespace game
