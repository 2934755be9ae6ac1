#pragma once
// The hub of every scene: the scene's panels and their numbered layouts, the start-up order,
// the player's vehicle and spawn points, scene changes with the loading screen, pause and the
// exit dialog, the steering control mode, the profile name, and the drive monitoring's state.
// One per scene, published as `instance` when it wakes; only the preference store outlives it.
//
// Source files by concern: game_controller.cpp (hub, start-up, layouts, scene changes, pause),
// drive_monitoring.cpp (the after-update watch of the driven vehicle and the driving aids),
// garage.cpp (gold, truck browsing and purchase).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace jobs {
class MissionButton;
}

namespace game {

class VehicleController;

// What a speeding check decided: the fine to take (0: none) and the text for the fine panel.
struct SpeedFineStep {
  int fine = 0;
  bool fifty = false, eighty = false;  // the flags after the check
  bool showPanel = false;
};
// The tiers: above 110 km/h 500 gold (once per episode), else above 100 km/h 100 gold (once,
// and only after the speed fell to 100 or less). `panelShown` blocks a new fine.
SpeedFineStep SpeedFineFor(float speed, bool fifty, bool eighty, bool panelShown);
// The distance figure and its unit: from 250 units on, 250 units a km; below, 4 m a unit.
struct DistanceFigure {
  float figure = 0.0f;
  const char* unit = " m";
};
DistanceFigure DistanceFor(float units);
// The cargo damage charge: pay × (1 − bar / 100), never negative.
float DamageFineFor(float pay, float barValue);

class GameController : public engine::Component {
 public:
  static inline engine::Ref<GameController> instance;
  // City display names: Budapest, Frankfurt, Warsaw, Vienna.
  static constexpr std::array<std::string_view, 4> GameCityName{"布达佩斯", "法兰克福", "华沙", "维也纳"};

  using ObjectRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;

  // ---- panels ----
  ObjectRef PlayPanel, TimerPanel, MiniMap, MinMapObj, MiniButton, FinePanel, GoodsInfoPanel, FuelPanel, QualityPanel,
      GoodsPanel, TimeOutPanel, JobPanel, CompletePanel, PausePanel, SettingPanel, ExitPanel, LoadingScreen;
  ObjectRef HomeGarage, GarageMiddlePanel, ProfileTopPanel, ProfileBottomPanel, InfoPanel, StorePanel, CityMapPanel,
      TruckPanel, TrailerPanel;
  ObjectRef TutorialPanel, StartTut, AcceleratorTut, TrailerTut, MapTut, NewTut;
  std::vector<ObjectRef> playUIs;  // hidden while the exit dialog is up
  ObjectRef SteerOn, TouchOn, AccelerometerOn;
  ObjectRef shache;  // the on-screen brake pedal

  // ---- player and world ----
  std::vector<ObjectRef> playerTruck;
  std::vector<ObjectRef> PlayerTrailer;
  ObjectRef playerIns;
  int CurrentTruck = 0;
  int CurrentTrailer = 0;
  std::vector<ObjectRef> SpawnPoints;
  ObjectRef SpawnPoint;
  std::vector<ObjectRef> T1, T2, T3, T4;

  // ---- flags and counters ----
  int ActiveScene = 0;
  bool PauseGame = false;
  bool MissionActive = false;
  bool CoachBusActive = true;
  int TutorialOn = 1;
  int ShowPreview = 1;
  int CameraCount = 0;
  bool SteeringGet = false;
  bool EngineStartOn = false, AccelActive = false, InfoPanelON = false;
  int Gold = 200;
  std::vector<int> TruckPrice;
  std::vector<std::string> TruckName;
  bool GearUp = true;  // forward; mirrors the gear sign

  // ---- drive monitoring ----
  float speed = 0.0f;  // km/h, copied from the driven vehicle
  float NewDistace = 0.0f;
  float GoodsDamage = 0.0f;
  float CurruntFine = 100.0f;
  float InCityLimit = 100.0f, OutCityLimit = 110.0f;  // km/h, shown in the fine message
  bool SpeedLimitFifty = false, SpeedLimitEighty = false;
  engine::Ref<engine::Slider> FuelSlider, GoodsDamageSlider;
  bool isLightClickOpt = false, turnLeftOn = false, turnRightOn = false, turnBothOn = false;
  ObjectRef EngineStart_UI, HeadLight_On_UI, HandBrake_UI, turnBothLightOn, LeftIn, RightIn, GFI, GBI;

  // ---- sound and settings ----
  engine::Ref<engine::Slider> EffectSlider, MusicSlider;

  // ---- minimap frame ----
  glm::vec2 MapMin{0.0f, 0.0f}, MapMax{1.0f, 1.0f};

  // ---- texts ----
  TextRef PlayerNameText, GoldText, NameText, PriceText, SpeedText, DistaceText, SpeedFineText, GoodsInfoText,
      CityNameText, city_bus_text;
  std::string PlayerName;

  // ---- layouts, scenes, pause ----
  void PanelSettings(int Num);
  void SceneTwo();
  void Retry();
  void SceneThree();
  void SceneThree_next();
  void HomeCall();
  void HomeBackCall();
  void HomeCallLevelcomp();
  void SceneOne();
  void GameContinue();
  void ExitToGame();
  void ShowExitDialog();
  void QuitGame();
  void SpawnOnStart();
  void RetryTransform();
  void PlayerHolt();
  void PlayerHoltGo();
  void HoltGo();
  void PlayerUpdate();
  void CurrentSelectTruck();
  void PlayGame();
  void CheckControls();
  void GetPlayerProfile();
  void TutorialSetting(int num);
  void ResetSaveData();
  void MoreGames(std::string AppLink);
  void Gamelink();
  void MiniMapCall();

  // ---- drive monitoring and driving aids ----
  void HeadLightClickON();
  void TurnLeft();
  void TurnRight();
  void TurnBothOn();
  void HornPlay();
  void HandBreackButton();
  void GearChange();
  void GoOn();
  void GoBack();
  void AddFuel();
  void AddFuelByWatchVideo();
  void FullFuel();
  void GetDamageFine();
  void EngineButton();

  // ---- gold ----
  // Shows the stored gold ("MyMoney", 200 written when missing).
  void GetGold();
  // Adds `delta` (negative to take) to the gold read fresh from the store, never below 0, and
  // writes the whole new value at once; returns it.
  int ChangeGold(int delta);
  // Shows the truck panel when it is hidden and hides it when shown.
  void TruckPanelC();

  // ---- garage: browsing, buying and choosing trucks and trailers ----
  ObjectRef BuyInGarage, PriceTextButton, DriveButton, tips;
  float tipsSeconds = 1.0f;  // how long the not-enough-gold hint stays
  void TruckNext();
  void TruckPrev();
  void TrailerNext();
  void TrailerPre();
  void TrailerSet(int Num);
  void TrailerPanelC();
  void TruckPanelDone();
  // Name, price, buy button and drive button of the shown truck.
  void CheckTruckPrice();
  void CheckTruckPrefs(bool CheckOn);
  // Buys the shown truck when the stored gold covers its price, else shows the hint.
  void BuyTruck();
  void CloseAnim();
  void FreeGoldSuc();

  // ---- jobs (jobs/job_run.cpp) ----
  float xp = 0.0f;  // the share of a job's experience withheld; a scene value
  ObjectRef currentMissionTrigger;  // the station zone whose board is open
  // The board opens: steering off, minimap away, the job panel shown.
  void MissionPanelActivate();
  // The board closes without a job; its station zone re-arms 10 s later.
  void DeclineMission();
  std::vector<engine::Ref<jobs::MissionButton>> missionButArray;  // the board's rows
  // The board's rows, all from the current city's jobs, and the board's city line.
  void JobStatus();
  // The accepted job's driving side: the board away, the driving panels back, the vehicle free.
  void AcceptMission();
  // The display name of an English city name; any other text gives Budapest's.
  static std::string_view GetCurCityName(std::string_view englishName);
  // ---- jobs: pick-up points and the trailer hand-over (jobs/job_run.cpp) ----
  std::vector<ObjectRef> PickPoints;  // per city, each with its minimap marker; PlayerTrailer[c] inside
  // done false: only city `num`'s pick point and marker shown; true: all of them.
  void PickPointActive(int num, bool done);
  void PickPointsActive();
  // The city's parked trailer shows the current job's trailer variant.
  void ActiveOnMissionTrailer();
  // At the pick-up: the truck held in place for half a second while the trailer couples.
  void TrailerLoad();
  // After the job: the coupled trailer goes, the city's parked trailer hides.
  void TrailerUnload();

  // ---- the current job, for the other parts (jobs/job_run.cpp) ----
  // The current job's drop point, pay and time allowed (jobs/job_run.cpp); none without a catalogue.
  engine::GameObject* JobDropPoint() const;
  float JobPay() const;
  float JobTime() const;
  // Restarts the job countdown at `seconds` (the time-out panel's extra time).
  void SetMissionMinutes(float seconds);

  // ---- camera views: the heads-up pieces each view moves (camera/camera_hud.cpp) ----
  ObjectRef Meter2, Meter4;  // hidden in the in-cab view
  // The bottom bar moves under its top parent in the in-cab view, off the cab's dashboard.
  ObjectRef bottomUI, bottomUI_topParent, bottomUI_bottomParent;
  bool isOpt_t = false, isOpt_b = false;  // the bar sits under its top / bottom parent
  glm::vec3 origPos{0.0f};                // its place under the bottom parent
  ObjectRef PassangerBoardPanel;
  // Fits the heads-up display to `CameraCount` (6: in-cab).
  void CheckCamView();
  // `CameraCount` 1 (the preview): everything hidden; else the driving display.
  void StartCameraUI();
  // ---- result page and city map (jobs/job_result.cpp, game/city_map.cpp) ----
  TextRef MissionRoadText, TravelPassangerText;  // the result page's route and goods
  // The drive's side of a delivery: the result page comes in, the driving panels and the minimap
  // go, the trailer is uncoupled.
  void MissionUiTrigger();
  // The result page's continue buttons: free driving again with the job's station zone armed;
  // the second then goes on to the truck selection.
  void MissionContinue();
  void MissionContinue_levelcomp();
  // The city map comes up with its heading.
  void ShowCityMapPanel();
  // Spawn point `num` becomes the driving scene's start, stored under "SpawnPoint".
  void CitySelected(int num);

  // Scene number by name: 0 "garage", 1 "Home", 2 "PlayOne", −1 for any other.
  static int SceneNumber(std::string_view sceneName);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<GameController>& t);

 private:
  friend struct GameControllerAccess;  // tests reach the loading animation
  bool InDrive() const;
  bool Shown(const ObjectRef& o) const;
  void Host(std::string_view message);
  VehicleController* PlayerVehicle() const;
  void SetControlMode(int layout);
  void BackToDriving();
  void BeginLoading(int sceneNumber, std::string_view sceneName);
  engine::Routine LoadingAnimation();
  engine::Routine LoadAfter(int sceneNumber, double realSeconds);
  engine::Routine ReleaseAfter(double seconds);
  engine::Routine IndicatorRoutine();
  void SpeedingCheck();
  void DistanceAndSpeedDisplay();
  void FuelStep();
  void CargoCheck();
  void DesktopKeys();

  engine::Routine HideTipsAfter(double seconds);
  engine::Routine ShowcaseTrailer();
  void ShowTruck();

  engine::RoutineId loadingRoutine_ = 0;
  engine::RoutineId tipsRoutine_ = 0;
  bool loadingStarted_ = false;
};

}  // namespace game
