/*
 * Builds a runtime with one named scene and steps it by hand, so tests control time and stored
 * values exactly. The constructor registers the types, gives the runtime an in-memory preference
 * store, then creates the scene, the optional player and the controller, and fills the
 * controller's references before any frame has run. Tests change fields or preferences, advance
 * with Frames or Seconds, and read the outcome through Shown, TimeScale and the controller. The
 * raw pointers refer to objects inside rt, so they must not outlive the Hub.
 */
#pragma once
// A scene with a GameController whose every panel, marker and text is a plain object, so the
// layouts and the drive monitoring can be stepped without the real content.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/app/engine_types.h"
#include "engine/host/host.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/game_types.h"

namespace haulway_test {

struct Hub {
  engine::Runtime rt;
  engine::Scene* scene = nullptr;
  game::GameController* gc = nullptr;
  engine::GameObject* player = nullptr;

  explicit Hub(const std::string& sceneName = "PlayOne", bool withPlayer = true) {
    engine::Log::SetEcho(false);
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    // Set before the scene exists, so the controller meets this empty store from the start and no
    // test sees values another has stored.
    rt.SetPrefs(engine::PrefStore::InMemory());
    scene = &rt.scenes().CreateScene(sceneName);
    if (withPlayer) {
      player = scene->CreateObject("Truck0");
      player->SetTag("Player");
    }
    engine::GameObject* hub = scene->CreateObject("GameController");
    gc = hub->AddComponent<game::GameController>();
    using O = game::GameController::ObjectRef;
    // Each of these references gets an object of its own, though all share one name, so tests must
    // tell panels apart by reference and not by name lookup.
    for (O* panel : {&gc->PlayPanel, &gc->TimerPanel, &gc->MiniMap, &gc->MinMapObj, &gc->MiniButton, &gc->FinePanel,
                     &gc->GoodsInfoPanel, &gc->FuelPanel, &gc->QualityPanel, &gc->GoodsPanel, &gc->TimeOutPanel,
                     &gc->JobPanel, &gc->CompletePanel, &gc->PausePanel, &gc->SettingPanel, &gc->ExitPanel,
                     &gc->LoadingScreen, &gc->HomeGarage, &gc->GarageMiddlePanel, &gc->ProfileTopPanel,
                     &gc->ProfileBottomPanel, &gc->InfoPanel, &gc->StorePanel, &gc->CityMapPanel, &gc->TruckPanel,
                     &gc->TrailerPanel, &gc->TutorialPanel, &gc->StartTut, &gc->AcceleratorTut, &gc->SteerOn,
                     &gc->TouchOn, &gc->AccelerometerOn, &gc->EngineStart_UI, &gc->HeadLight_On_UI,
                     &gc->turnBothLightOn, &gc->LeftIn, &gc->RightIn, &gc->GFI, &gc->GBI})
      *panel = O(scene->CreateObject("Panel"));
    gc->QualityPanel->SetActive(false);  // no layout touches it: it starts as a scene without a job has it
    engine::GameObject* pedal = scene->CreateObject("shache");
    pedal->AddComponent<engine::RectTransform>()->anchoredPosition = {0.0f, 170.0f};
    gc->shache = O(pedal);
    engine::GameObject* button = scene->CreateObject("HandBrake");
    engine::GameObject* on = scene->CreateObject("On");
    on->transform().SetParent(&button->transform());
    gc->HandBrake_UI = O(on);
    gc->FuelSlider = engine::Ref<engine::Slider>(scene->CreateObject("Fuel")->AddComponent<engine::Slider>());
    gc->GoodsDamageSlider = engine::Ref<engine::Slider>(scene->CreateObject("Goods")->AddComponent<engine::Slider>());
    // The cargo starts whole, 100 of 100; a test that wants it lost sets the slider to 0.
    gc->GoodsDamageSlider->maxValue = 100.0f;
    gc->GoodsDamageSlider->SetValue(100.0f);
    gc->SpeedText = Text("SpeedText");
    gc->SpeedFineText = Text("SpeedFineText");
    gc->GoldText = Text("GoldText");
    gc->PlayerNameText = Text("PlayerNameText");
    // Without a player the list stays empty, so a derived fixture can add its own trucks from
    // index 0.
    if (player) gc->playerTruck.emplace_back(player);
    gc->CoachBusActive = true;
  }

  game::GameController::TextRef Text(const std::string& name) {
    return game::GameController::TextRef(scene->CreateObject(name)->AddComponent<engine::Text>());
  }

  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) rt.Step(dt);
  }
  // Steps frames until `seconds` of unscaled time have gone by.
  void Seconds(double seconds, double dt = 1.0 / 60.0) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

  // An unset reference counts as not shown. Just the object's own flag is read, not its parents'.
  bool Shown(const game::GameController::ObjectRef& o) const { return o && o->activeSelf(); }
  float TimeScale() { return rt.time().timeScale(); }
};

}  // namespace haulway_test
