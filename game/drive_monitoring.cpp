// The watch over the driven vehicle after every frame's updates: speeding fines, distance and
// speed texts, fuel burn, the cargo bar, and the driving aids' buttons (lights, indicators,
// hazard, horn, handbrake, gear sign) kept in step with the vehicle.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/math/format.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/menu_controller.h"
#include "game/sound_controller.h"
#include "vehicle/indicator_lamps.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

constexpr float kLowTier = 100.0f, kHighTier = 110.0f;  // km/h
constexpr int kLowFine = 100, kHighFine = 500;          // gold
constexpr float kIndicatorPhase = 0.5f;                 // seconds of game time

void SetShown(const GameController::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

SpeedFineStep SpeedFineFor(float speed, bool fifty, bool eighty, bool panelShown) {
  SpeedFineStep step;
  if (speed <= kLowTier) return step;  // the episode is over: both flags clear, panel hidden
  step.showPanel = true;
  step.fifty = fifty;
  step.eighty = eighty;
  // The higher tier is tested first and fines once per episode, also on top of the lower one;
  // the lower tier fines only at the start of an episode.
  if (speed > kHighTier) {
    if (!eighty) step.fine = kHighFine;
    step.eighty = true;
  } else if (!fifty && !eighty && !panelShown) {
    step.fine = kLowFine;
    step.fifty = true;
  } else if (!fifty && !eighty) {
    step.fifty = true;  // a panel already up blocks the fine, not the episode
  }
  return step;
}

DistanceFigure DistanceFor(float units) {
  const float whole = std::trunc(units);
  if (units >= 250.0f) return {whole / 250.0f, " km"};
  return {whole * 4.0f, " m"};
}

float DamageFineFor(float pay, float barValue) { return std::max(0.0f, pay * (1.0f - barValue / 100.0f)); }

void GameController::LateUpdate() {
  VehicleController* vehicle = PlayerVehicle();
  const bool paused = Shown(PausePanel);
  if (InDrive() && vehicle) EngineStartOn = vehicle->engineRunning;
  SetShown(EngineStart_UI, EngineStartOn && !paused);
  if (EngineStartOn && TutorialOn == 1 && !AccelActive) {
    AccelActive = true;
    TutorialSetting(0);
  }
  if (Shown(TruckPanel)) CheckTruckPrice();
  if (!InDrive()) return;

  if (vehicle) {
    speed = vehicle->speed;
    // The L key switches the vehicle's lights itself; the button follows.
    isLightClickOpt = vehicle->headLightsOn;
    SetShown(HeadLight_On_UI, vehicle->headLightsOn);
    vehicle->steeringWheelControl = SteeringGet && !paused;
  }
  if (MissionActive) {
    SpeedingCheck();
    DistanceAndSpeedDisplay();
    FuelStep();
    CargoCheck();
  } else {
    DistanceAndSpeedDisplay();
  }
  CheckCamView();
}

void GameController::SpeedingCheck() {
  const SpeedFineStep step = SpeedFineFor(speed, SpeedLimitFifty, SpeedLimitEighty, Shown(FinePanel));
  if (!step.showPanel) {
    SpeedLimitFifty = SpeedLimitEighty = false;
    SetShown(FinePanel, false);
    if (SpeedFineText) SpeedFineText->SetText("现在没有活动任务");
    return;
  }
  if (step.fine > 0) {
    CurruntFine = static_cast<float>(step.fine);
    ChangeGold(-step.fine);
  }
  SpeedLimitFifty = step.fifty;
  SpeedLimitEighty = step.eighty;
  SetShown(FinePanel, true);
  const float limit = SpeedLimitEighty ? OutCityLimit : InCityLimit;
  if (SpeedFineText)
    SpeedFineText->SetText("常规限速 = " + engine::FormatNumber(limit) + " KMPH\n总罚款 = " +
                           engine::FormatNumber(CurruntFine));
}

void GameController::DistanceAndSpeedDisplay() {
  if (MissionActive && playerIns)
    if (engine::GameObject* drop = JobDropPoint()) {
      const DistanceFigure d =
          DistanceFor(glm::distance(playerIns->transform().position(), drop->transform().position()));
      NewDistace = d.figure;
      if (DistaceText) DistaceText->SetText(engine::FormatNumber(engine::RoundHalfEven(d.figure)) + d.unit);
    }
  if (SpeedText) SpeedText->SetText(engine::FormatNumber(engine::RoundHalfEven(speed)) + " Km/h");
}

void GameController::FuelStep() {
  if (!FuelSlider) return;
  if (FuelSlider->value < FuelSlider->maxValue) {
    FuelSlider->SetValue(FuelSlider->value + runtime().time().deltaTime());
    SetShown(FuelPanel, false);
  } else {
    FuelSlider->SetValue(FuelSlider->maxValue);
    SetShown(FuelPanel, true);
    runtime().time().SetTimeScale(0.0f);
  }
}

void GameController::CargoCheck() {
  if (!GoodsDamageSlider) return;
  if (GoodsDamageSlider->value > 0.0f) {
    SetShown(GoodsPanel, false);
  } else {
    SetShown(GoodsPanel, true);
    runtime().time().SetTimeScale(0.0f);
  }
}

// ---- driving aids ----

void GameController::HeadLightClickON() {
  isLightClickOpt = !isLightClickOpt;
  if (VehicleController* v = PlayerVehicle()) {
    v->headLightsOn = !v->headLightsOn;
    SetShown(HeadLight_On_UI, v->headLightsOn);
  }
}

void GameController::EngineButton() {
  if (VehicleController* v = PlayerVehicle()) v->KillOrStartEngine();
}

void GameController::TurnLeft() {
  turnLeftOn = !turnLeftOn;
  turnRightOn = turnBothOn = false;
  SetShown(turnBothLightOn, false);
  StartCoroutine(IndicatorRoutine());
}

void GameController::TurnRight() {
  turnRightOn = !turnRightOn;
  turnLeftOn = turnBothOn = false;
  SetShown(turnBothLightOn, false);
  StartCoroutine(IndicatorRoutine());
}

void GameController::TurnBothOn() {
  turnBothOn = !turnBothOn;
  turnLeftOn = turnRightOn = turnBothOn;
  SetShown(turnBothLightOn, turnBothOn);
  StartCoroutine(IndicatorRoutine());
}

engine::Routine GameController::IndicatorRoutine() {
  const bool left = turnLeftOn, right = turnRightOn;
  if (!left && !right) co_return;
  // The lamps are looked up each phase: the driven truck may change while they blink.
  auto lamps = [this]() -> IndicatorLamps* {
    return playerIns ? playerIns->GetComponentInChildren<IndicatorLamps>(true) : nullptr;
  };
  auto phase = [&](bool on) {
    IndicatorLamps* l = lamps();
    if (left) {
      SetShown(LeftIn, on);
      if (l)
        for (const auto& lamp : l->LightLeft) SetShown(lamp, on);
    }
    if (right) {
      SetShown(RightIn, on);
      if (l)
        for (const auto& lamp : l->LightRight) SetShown(lamp, on);
    }
  };
  co_await engine::WaitSeconds(kIndicatorPhase);
  while (true) {
    phase(true);
    co_await engine::WaitSeconds(kIndicatorPhase);
    phase(false);
    // The hazard cycle ends with the left flag, as does the left one; the right with its own.
    if (left ? !turnLeftOn : !turnRightOn) co_return;
    co_await engine::WaitSeconds(kIndicatorPhase);
  }
}

void GameController::HornPlay() {
  SoundController* sound = playerIns ? playerIns->GetComponentInChildren<SoundController>() : nullptr;
  if (!sound) sound = SoundController::soundInstance.get();
  if (sound) sound->PlayHorn();
  engine::Log::Info("播放了声音");
}

void GameController::HandBreackButton() {
  auto* body = playerIns ? playerIns->GetComponent<engine::Rigidbody>() : nullptr;
  if (Shown(HandBrake_UI)) {
    SetShown(HandBrake_UI, false);
    if (body) body->constraints = engine::RigidbodyConstraints::None();
  } else {
    SetShown(HandBrake_UI, true);
    if (body) body->constraints = engine::RigidbodyConstraints::FreezePosition();
  }
}

void GameController::GearChange() {
  if (Shown(GFI))
    GoBack();
  else
    GoOn();
}

void GameController::GoOn() {
  SetShown(GBI, false);
  SetShown(GFI, true);
  GearUp = true;
}

void GameController::GoBack() {
  SetShown(GBI, true);
  SetShown(GFI, false);
  GearUp = false;
}

void GameController::AddFuel() {
  runtime().time().SetTimeScale(1.0f);
  FullFuel();
}

void GameController::AddFuelByWatchVideo() {
  // The host plays the video; its reward comes back through the host bridge, which lands with
  // the publisher layer.
  Host("Rewardaddcoin");
}

void GameController::FullFuel() {
  if (FuelSlider) FuelSlider->SetValue(0.0f);
}

void GameController::GetDamageFine() {
  GoodsDamage = DamageFineFor(JobPay(), GoodsDamageSlider ? GoodsDamageSlider->value : 100.0f);
}

// ---- desktop keys: each presses the same operation as its button ----

void GameController::Update() {
  const engine::Input& in = engine::Input::Of(runtime());
  // Where the scene has menu transitions, they take the back key.
  if (in.GetBackDown() && !MenuController::instance) {
    if (InDrive()) {
      if (Shown(ExitPanel)) {
        ExitToGame();
      } else if (PauseGame) {
        BackToDriving();
      } else {
        PanelSettings(4);
      }
    } else if (Shown(ExitPanel)) {
      ExitToGame();
    } else {
      ShowExitDialog();
    }
  }
  if (!InDrive() || PauseGame) return;
  if (in.GetKeyDown("Q")) TurnLeft();
  if (in.GetKeyDown("E")) TurnRight();
  if (in.GetKeyDown("Z")) TurnBothOn();
  if (in.GetKeyDown("H")) HornPlay();
  if (in.GetKeyDown("N")) GearChange();
  if (in.GetKeyDown("Space")) HandBreackButton();
}

}  // namespace game
