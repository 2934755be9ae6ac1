// The player's gold: shown from the store and changed against the stored value, never a copy.
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"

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
  if (TruckPanel) TruckPanel->SetActive(!TruckPanel->activeSelf());
}

}  // namespace game
