// The city map: highlighting the chosen city, storing it and turning it into a spawn point.
#include "game/city_map.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/pref_keys.h"

namespace game {

void GameController::ShowCityMapPanel() {
  if (CityMapPanel) CityMapPanel->SetActive(true);
  if (city_bus_text) city_bus_text->SetText("选 择 城 市");
}

// An index beyond this scene's list leaves SpawnPoint alone but is stored all the same: the
// driving scene looks it up in its own list when it starts.
void GameController::CitySelected(int num) {
  if (num >= 0 && static_cast<std::size_t>(num) < SpawnPoints.size()) SpawnPoint = SpawnPoints[static_cast<std::size_t>(num)];
  runtime().prefs().SetInt(prefs::kSpawnPoint.name, num);
}

void CityMapSelector::Awake() { instance = engine::Ref<CityMapSelector>(this); }

void CityMapSelector::OnDestroy() {
  // Cleared only if it still points here; another selector's Awake may have taken it over already.
  if (instance.get() == this) instance = {};
}

void CityMapSelector::Start() {
  if (scene().name() != "PlayOne") {
    // The default has to be settled before ApplyStoredChoice, which reads the store itself with a
    // fallback of 0, not MapSelected.
    MapSelected = prefs::ReadOrWriteDefault(runtime().prefs(), prefs::kMapSelected);
    Highlight(MapSelected);
  }
  ApplyStoredChoice();
}

// A number outside the list matches no point, so all of them turn gray. Empty entries are skipped
// but keep their index.
void CityMapSelector::Highlight(int chosen) {
  for (std::size_t i = 0; i < MapPoint.size(); ++i) {
    engine::Image* point = MapPoint[i].get();
    if (!point) continue;
    const bool on = static_cast<int>(i) == chosen;
    point->sprite = on ? showBG : grayBG;
    point->color = on ? showTint : grayTint;
    if (auto* label = point->gameObject().GetComponentInChildren<engine::Text>(true)) label->color = on ? showText : grayText;
  }
}

// Stored 1 is Budapest: the host gets "ClickBudapest" and the controller spawn point 3. The two
// numberings differ, so a map index must go through kCityPoints before it is used as a spawn
// index.
void CityMapSelector::ApplyStoredChoice() {
  const int stored = runtime().prefs().GetInt(prefs::kMapSelected.name, 0);
  if (stored < 0 || stored >= static_cast<int>(kCityPoints.size())) return;
  const CityPoint& city = kCityPoints[static_cast<std::size_t>(stored)];
  runtime().host().Send("Click" + std::string(city.hostName));
  if (GameController* gc = GameController::instance.get()) gc->CitySelected(city.spawnPoint);
}

void CityMapSelector::SelectPoint(int Num) {
  // Stored first, because ApplyStoredChoice takes the choice from the store and not from an
  // argument.
  runtime().prefs().SetInt(prefs::kMapSelected.name, Num);
  MapSelected = Num;
  Highlight(Num);
  // At once, not at the next scene's start: the map's own scene may go straight to the drive.
  ApplyStoredChoice();
}

void CityMapSelector::Describe(engine::TypeBuilder<CityMapSelector>& t) {
  t.Name("CityMapSelector");
  t.Field("MapPoint", &CityMapSelector::MapPoint);
  t.Field("MapSelected", &CityMapSelector::MapSelected);
  t.Field("showBG", &CityMapSelector::showBG);
  t.Field("grayBG", &CityMapSelector::grayBG);
  t.Field("showTint", &CityMapSelector::showTint);
  t.Field("grayTint", &CityMapSelector::grayTint);
  t.Field("showText", &CityMapSelector::showText);
  t.Field("grayText", &CityMapSelector::grayText);
  t.Method("SelectPoint", &CityMapSelector::SelectPoint);
}

}  // namespace game
