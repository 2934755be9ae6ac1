// The player's gold, shown from the store and changed against the stored value, never a copy;
// the garage's truck and trailer browsing and the purchase of trucks.
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_piece.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"
#include "game/truck_stats_panel.h"
#include "vehicle/trailer_hitch.h"

namespace game {

void GameController::GetGold() {
  Gold = prefs::ReadOrWriteDefault(runtime().prefs(), prefs::kMyMoney);
  if (GoldText) GoldText->SetText(engine::FormatNumber(Gold));
}

int GameController::ChangeGold(int delta) {
  engine::PrefStore& store = runtime().prefs();
  // Read fresh: another panel may have paid or charged since this scene last looked.
  const int64_t now = static_cast<int64_t>(prefs::ReadOrWriteDefault(store, prefs::kMyMoney)) + delta;
  Gold = static_cast<int>(std::clamp<int64_t>(now, 0, INT32_MAX));
  store.SetInt(prefs::kMyMoney.name, Gold);
  if (GoldText) GoldText->SetText(engine::FormatNumber(Gold));
  return Gold;
}

void GameController::TruckPanelC() {
  if (!TruckPanel) return;
  if (TruckPanel->activeSelf()) {
    PanelSettings(1);
    return;
  }
  TruckPanel->SetActive(true);
  if (!(scene().name() == "Home")) SpawnOnStart();
}

void GameController::FreeGoldSuc() { ChangeGold(10000); }

// ---- browsing ----

namespace {

int Wrapped(int index, std::size_t count) {
  if (count == 0) return 0;
  const int n = static_cast<int>(count);
  return ((index % n) + n) % n;
}

void SetShown(const GameController::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void GameController::ShowTruck() {
  CurrentSelectTruck();
  if (scene().name() == "Home") StartCoroutine(ShowcaseTrailer());
  if (TruckStatsPanel* stats = TruckStatsPanel::instance.get()) stats->CurTruck();
  CheckTruckPrice();
}

void GameController::TruckNext() {
  Host("ClickTruckNext");
  CurrentTruck = Wrapped(CurrentTruck + 1, playerTruck.size());
  ShowTruck();
}

void GameController::TruckPrev() {
  Host("ClickTruckPrev");
  CurrentTruck = Wrapped(CurrentTruck - 1, playerTruck.size());
  ShowTruck();
}

void GameController::TrailerNext() {
  if (CoachBusActive || !playerIns) return;
  auto* hitch = playerIns->GetComponent<TrailerHitch>();
  // With no trailer model there is nothing to browse.
  if (!hitch || hitch->PlayerLoader.empty()) return;
  CurrentTrailer = Wrapped(hitch->CurrentTrailer + 1, hitch->PlayerLoader.size());
  hitch->GetTrailer(CurrentTrailer);
}

void GameController::TrailerPre() {
  if (CoachBusActive || !playerIns) return;
  auto* hitch = playerIns->GetComponent<TrailerHitch>();
  if (!hitch || hitch->PlayerLoader.empty()) return;
  CurrentTrailer = Wrapped(hitch->CurrentTrailer - 1, hitch->PlayerLoader.size());
  hitch->GetTrailer(CurrentTrailer);
}

void GameController::TrailerSet(int Num) {
  CurrentTrailer = Num;
  if (CoachBusActive || !playerIns) return;
  if (auto* hitch = playerIns->GetComponent<TrailerHitch>()) {
    hitch->TrailerOn();
    hitch->GetTrailer(Num);
  }
}

void GameController::TrailerPanelC() { SetShown(TrailerPanel, true); }

void GameController::TruckPanelDone() {
  SetShown(TruckPanel, false);
  SetShown(TrailerPanel, false);
  SetShown(PlayPanel, true);
  SetShown(MiniMap, true);
  PlayerUpdate();
}

// ---- prices and purchase ----

void GameController::CheckTruckPrefs(bool CheckOn) {
  if (!CheckOn) return;
  engine::PrefStore& store = runtime().prefs();
  for (std::size_t i = 0; i < TruckPrice.size(); ++i) store.SetInt(prefs::TruckPriceKey(static_cast<int>(i)), TruckPrice[i]);
}

void GameController::CheckTruckPrice() {
  GetGold();
  CheckTruckPrefs(true);
  if (CurrentTruck < 0 || static_cast<std::size_t>(CurrentTruck) >= TruckPrice.size()) return;
  const int price = TruckPrice[static_cast<std::size_t>(CurrentTruck)];
  if (NameText && static_cast<std::size_t>(CurrentTruck) < TruckName.size())
    NameText->SetText(TruckName[static_cast<std::size_t>(CurrentTruck)]);
  if (PriceText) PriceText->SetText(engine::FormatNumber(price));
  SetShown(BuyInGarage, price != 0);
  SetShown(PriceTextButton, price != 0);
  if (DriveButton)
    if (auto* drive = DriveButton->GetComponent<engine::Selectable>()) drive->interactable = price == 0;
}

void GameController::BuyTruck() {
  if (CurrentTruck < 0 || static_cast<std::size_t>(CurrentTruck) >= TruckPrice.size()) return;
  int& price = TruckPrice[static_cast<std::size_t>(CurrentTruck)];
  if (price == 0) return;  // owned: nothing to pay
  engine::PrefStore& store = runtime().prefs();
  // Read fresh: a job or a fine may have changed the gold since this scene looked.
  Gold = prefs::ReadOrWriteDefault(store, prefs::kMyMoney);
  if (Gold < price) {
    if (tips) {
      tips->SetActive(true);
      if (auto* anim = tips->GetComponent<engine::TweenPiece>()) anim->Restart();
      if (tipsRoutine_) StopCoroutine(tipsRoutine_);
      tipsRoutine_ = StartCoroutine(HideTipsAfter(tipsSeconds));
    }
    return;
  }
  Gold -= price;
  price = 0;
  // Gold and ownership in one transaction: a crash never keeps one without the other.
  store.SetAll({{std::string(prefs::kMyMoney.name), Gold}, {prefs::TruckPriceKey(CurrentTruck), 0}});
  if (GoldText) GoldText->SetText(engine::FormatNumber(Gold));
  CheckTruckPrefs(true);
  CheckTruckPrice();
}

engine::Routine GameController::ShowcaseTrailer() {
  // A truck just shown hides its trailer when it starts: couple it after that.
  co_await engine::NextFrame{};
  TrailerSet(CurrentTrailer);
}

engine::Routine GameController::HideTipsAfter(double seconds) {
  co_await engine::WaitSeconds(seconds);
  tipsRoutine_ = 0;
  CloseAnim();
}

void GameController::CloseAnim() { SetShown(tips, false); }

}  // namespace game
