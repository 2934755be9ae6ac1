#pragma once
// Moves the player between a scene's screens (home page, store, settings and the exit menu,
// city map, job board, job result) by playing tween pieces in and out, remembers the screen
// that is up (`screenNum`) so the exit dialog can restore it, and takes the back key.
// The panels belong to the GameController; this only shows, hides and animates them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class TweenPiece;
}  // namespace engine

namespace game {

class MenuController : public engine::Component {
 public:
  static inline engine::Ref<MenuController> instance;
  using Piece = engine::Ref<engine::TweenPiece>;
  using Pieces = std::vector<Piece>;

  // The screen that is up.
  enum Screen { kHome = 0, kStore = 1, kSettings = 2, kCityMap = 3, kJobBoard = 4, kJobResult = 5 };

  Piece FadePanel, FadePanelReverce, FadeSettingPanel, InfoPanel;
  Pieces HomePage, Store, SettingsPage, CityMap, JobPage, JobCompletePage, ExitMenu;
  int screenNum = kHome;
  int rang = 1;  // the exit menu's background, 1 to 3
  engine::Ref<engine::GameObject> BgImg1, BgImg2, BgImg3;

  void HomeToPage();
  void GarageToStore();
  void StoreToGarage();
  void OnStoreToGarage();
  void GarageToSettings();
  void SettingsToGarage();
  void OnSettingsToGarage();
  void ExitOnButton();
  void GarageToCityMap();
  void OnGarageToCityMapFinished();
  void MapToGarage();
  void OnMapToGarage();
  void CityMapToGarage();
  void OnCityMapToGarageFinished();
  void GameToJobPage();
  void JobPageToGame();
  void CompleteJob();
  void CompleteToGame();
  void PageToHome();
  void DoReset();
  void InfoActive();
  void miniMapActive(bool Active);
  void OnCompletePause();
  // What the back key does now; run by LateUpdate when the back key goes down.
  void BackKey();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<MenuController>& t);

 private:
  bool InScene(const char* name) const;
  void ShowExitMenu();
  // Activates `piece`'s object, rewinds it and plays it; `then` runs once when it completes.
  void FadeOnce(const Piece& piece, void (MenuController::*then)());

  int fadeListener_ = 0;
  int settingsListener_ = 0;
};

// Activates each piece's object and plays it forwards.
void ShowPieces(const MenuController::Pieces& pieces);
// Plays each piece backwards.
void HidePieces(const MenuController::Pieces& pieces);

}  // namespace game
