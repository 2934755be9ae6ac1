// The scene hub: start-up order, the numbered panel layouts, scene changes with the loading
// screen, pause and the exit dialog, the control modes and the player's vehicle.
#include "game/game_controller.h"

#include "camera/follow_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menu_controller.h"
#include "game/pref_keys.h"
#include "game/screen_scale_adapter.h"
#include "game/vehicle_selector.h"
#include "jobs/mission_button.h"
#include "vehicle/trailer_hitch.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

// An empty reference is skipped, so one layout can name panels that only some scenes have.
void SetShown(const GameController::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

void SetText(const GameController::TextRef& t, std::string value) {
  if (t) t->SetText(std::move(value));
}

// An index the store holds may come from a scene with longer lists: fall back to entry 0.
template <typename T>
const T* At(const std::vector<T>& list, int index) {
  // Null means an empty list and nothing else. The entry pointed to may itself be an empty
  // reference, which callers have to test before they use it as an object.
  if (list.empty()) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return &list.front();
  return &list[static_cast<std::size_t>(index)];
}

// The position is the scene's number: garage 0, Home 1, PlayOne 2. The scene changes below pass
// the same numbers to BeginLoading and LoadAfter and store them under kThisScene, so a new order
// here means changing those calls too.
constexpr std::array<std::string_view, 3> kSceneNames{"garage", "Home", "PlayOne"};

}  // namespace

int GameController::SceneNumber(std::string_view sceneName) {
  for (std::size_t i = 0; i < kSceneNames.size(); ++i)
    if (kSceneNames[i] == sceneName) return static_cast<int>(i);
  return -1;
}

bool GameController::InDrive() const { return scene().name() == "PlayOne"; }

// Asks for the state in the hierarchy, so a panel that is on under a hidden parent counts as not
// shown.
bool GameController::Shown(const ObjectRef& o) const { return o && o->activeInHierarchy(); }

void GameController::Host(std::string_view message) { runtime().host().Send(message); }

// Looked up from playerIns on each call, since the player's object can be replaced. Null without a
// player or when the object has no VehicleController, so callers test it.
VehicleController* GameController::PlayerVehicle() const {
  return playerIns ? playerIns->GetComponent<VehicleController>() : nullptr;
}

// ---- creation and start ----

void GameController::Awake() {
  ScreenScaleAdapter::Init(runtime());
  // Set in Awake so that the other components can reach the controller from their Start.
  instance = engine::Ref<GameController>(this);
  GearUp = true;
  engine::PrefStore& store = runtime().prefs();
  for (std::size_t i = 0; i < TruckPrice.size(); ++i) {
    const int stored = store.GetInt(prefs::TruckPriceKey(static_cast<int>(i)), prefs::kTruckPriceUnset);
    // The price from the scene stays unless the store holds one for this truck; kTruckPriceUnset
    // stands for "nothing stored" and must not be a real price.
    if (stored != prefs::kTruckPriceUnset) TruckPrice[i] = stored;
  }
}

void GameController::OnDestroy() {
  // A newer controller may have set instance in its own Awake; that one must survive the end of
  // this one.
  if (instance.get() == this) instance = {};
}

// The order matters: the stored truck is read before CurrentSelectTruck shows it, and only then do
// the minimap, the camera and the spawn placement get the player's object.
void GameController::Start() {
  engine::PrefStore& store = runtime().prefs();
  SetShown(ExitPanel, false);
  SetShown(LoadingScreen, false);
  if (HandBrake_UI && HandBrake_UI->transform().parent()) {
    // The button shown, its "on" image hidden: the handbrake starts released.
    engine::GameObject& button = HandBrake_UI->transform().parent()->gameObject();
    if (!button.activeSelf()) button.SetActive(true);
    HandBrake_UI->SetActive(false);
  }
  ActiveScene = prefs::ReadOrWriteDefault(store, prefs::kThisScene);
  const int spawnIndex = prefs::ReadOrWriteDefault(store, prefs::kSpawnPoint);
  // SpawnPoints may be shorter than in the scene that stored the index; At then gives entry 0, and
  // an empty list leaves SpawnPoint as it was.
  if (const auto* point = At(SpawnPoints, spawnIndex)) SpawnPoint = *point;

  PanelSettings(ActiveScene == 2 ? 16 : ActiveScene == 1 ? 1 : 0);
  const std::string& name = scene().name();
  // Chosen by the scene's real name. Each layout first hides the common panels, so this call
  // decides which of them are left showing.
  PanelSettings(name == "Home" ? 16 : name == "garage" ? 0 : 1);

  CurrentTruck = prefs::ReadOrWriteDefault(store, prefs::kThisTruck);
  // On a first run the scene's own TutorialOn becomes the stored value; after that the store wins
  // over the scene.
  if (!store.HasKey(prefs::kTutorial.name)) store.SetInt(prefs::kTutorial.name, TutorialOn);
  TutorialOn = store.GetInt(prefs::kTutorial.name, TutorialOn);

  playerIns = engine::Ref<engine::GameObject>(runtime().FindWithTag("Player"));
  CurrentSelectTruck();

  // The pause and failure layouts set the runtime's time scale to 0, so a scene entered from one
  // of them has to start its clock again.
  runtime().time().SetTimeScale(1.0f);
  PauseGame = false;
  PlayerUpdate();
  // Fills in the name from kPlayerName. The garage and Home replace it below with the one under
  // kName, so this has to run before them; the driving scene keeps it.
  GetPlayerProfile();

  if (name == "garage") {
    // No player-account service on this platform: the sign-in completes as not signed in.
    const std::string stored = prefs::Read(store, prefs::kName);
    // "Guest" is only displayed and kept in PlayerName; it is not written to the store here.
    PlayerName = stored.empty() ? "Guest" : stored;
    SetText(PlayerNameText, PlayerName);
  } else if (name == "Home") {
    PlayerName = prefs::Read(store, prefs::kName);
    SetText(PlayerNameText, PlayerName);
  }
  // LateUpdate raises this flag when it first sees the engine on during the tutorial and then
  // hides the hints. Cleared here, that can happen once more in this scene.
  AccelActive = false;

  if (InDrive()) {
    PickPointActive(0, true);
    if (playerIns) {
      // Both tests are needed: At gives null for an empty list, and the entry it finds may be an
      // empty reference.
      if (const auto* point = At(SpawnPoints, store.GetInt(prefs::kSpawnPoint.name, 0)); point && *point) {
        const engine::Transform& at = (*point)->transform();
        playerIns->transform().SetPositionAndRotation(at.position(), at.rotation());
      }
    }
  }
  // With both flags clear the next speeding counts as a new episode and can be fined again.
  SpeedLimitFifty = false;
  SpeedLimitEighty = false;
  JobStatus();
  if (name == "Home") SetText(city_bus_text, "选 择 公 交 车");
  if (name == "Home") StartCoroutine(ShowcaseTrailer());
  // The camera manager applies the control mode again at its hand-over.
  if (InDrive()) CheckControls();
}

// ---- layouts ----

void GameController::PanelSettings(int Num) {
  // Every layout starts from this hidden state, so a case lists only what it shows. QualityPanel,
  // FuelPanel and ExitPanel are not in the list and keep their state until something sets them.
  // The time scale is not reset either; a case that needs the clock running says so itself.
  for (const ObjectRef* p :
       {&PlayPanel, &TimerPanel, &MiniMap, &MiniButton, &GoodsPanel, &TimeOutPanel, &PausePanel, &SettingPanel,
        &InfoPanel, &StorePanel, &CompletePanel, &HomeGarage, &GarageMiddlePanel, &JobPanel, &ProfileTopPanel,
        &ProfileBottomPanel, &FinePanel, &GoodsInfoPanel, &CityMapPanel, &LoadingScreen, &MinMapObj, &TruckPanel,
        &TrailerPanel})
    SetShown(*p, false);

  engine::Time& time = runtime().time();
  auto driving = [&] {
    // Set both ways because the hiding pass above leaves QualityPanel alone: with no mission it
    // has to be switched off here.
    SetShown(QualityPanel, MissionActive);
    for (const ObjectRef* p : {&PlayPanel, &TimerPanel, &MinMapObj, &MiniMap}) SetShown(*p, true);
  };
  auto menu = [&] {
    for (const ObjectRef* p : {&HomeGarage, &GarageMiddlePanel, &ProfileTopPanel, &ProfileBottomPanel}) SetShown(*p, true);
  };
  switch (Num) {
    case 0:
      menu();
      break;
    case 1:
      if (TutorialOn == 1) TutorialSetting(0);
      driving();
      break;
    // Pause. PauseGame blocks the driving keys in Update, and the visible PausePanel makes
    // LateUpdate hide the engine sign and take the steering wheel off. BackToDriving undoes it
    // through layout 21.
    case 4:
      time.SetTimeScale(0.0f);
      PauseGame = true;
      SetShown(SettingPanel, true);
      SetShown(PausePanel, true);
      break;
    case 5:
      Host("OpenSetting");
      SetShown(SettingPanel, true);
      break;
    case 6:
      Host("NotifyGameOver");
      time.SetTimeScale(0.0f);
      SetShown(TimeOutPanel, true);
      break;
    case 7:
      Host("NotifyGameOver");
      time.SetTimeScale(0.0f);
      SetShown(GoodsPanel, true);
      break;
    // The result page belongs to the menu controller; in a scene without one this layout only
    // hides the panels.
    case 8:
      if (MenuController* menu = MenuController::instance.get()) menu->CompleteJob();
      break;
    case 9:
      Host("NotifyGameWin");
      SetShown(JobPanel, true);
      break;
    case 10:
      SetShown(StorePanel, true);
      break;
    case 11:
      // The switch lives in InfoPanelON because the pass above has just hidden the panel, so its
      // own state no longer tells whether it was open.
      InfoPanelON = !InfoPanelON;
      SetShown(InfoPanel, InfoPanelON);
      menu();
      break;
    case 13:
    case 14:
    case 15:
      SetControlMode(Num);
      break;
    case 16:
      SetShown(ProfileTopPanel, true);
      if (scene().name() == "Home") TruckPanelC();
      break;
    case 18:
      SetShown(SettingPanel, true);
      break;
    // Without a mission the clock runs on. With one, an empty cargo bar stops the clock and takes
    // the wheel away; with cargo left neither is changed. The panels after the test are shown in
    // all three cases.
    case 19:
      if (!MissionActive) {
        time.SetTimeScale(1.0f);
        SetShown(QualityPanel, false);
      } else if (GoodsDamageSlider && GoodsDamageSlider->value <= 0.0f) {
        time.SetTimeScale(0.0f);
        SteeringGet = false;
        SetShown(QualityPanel, true);
        engine::Log::Info("游戏失败");
      }
      for (const ObjectRef* p : {&GoodsPanel, &PlayPanel, &TimerPanel, &MiniMap, &MinMapObj}) SetShown(*p, true);
      break;
    case 20:
      time.SetTimeScale(MissionActive ? 0.0f : 1.0f);
      SetShown(QualityPanel, MissionActive);
      for (const ObjectRef* p : {&TimeOutPanel, &PlayPanel, &MinMapObj, &TimerPanel, &MiniMap}) SetShown(*p, true);
      break;
    // The driving layout alone, without the tutorial step of layout 1, for coming back from a
    // pause.
    case 21:
      driving();
      break;
    case 22:
      // Clock and bar go together: FuelStep stops time again as soon as it finds the bar at its
      // maximum. From 100 of 100 the bar drops to 50; from 30 it stops at 0.
      time.SetTimeScale(1.0f);
      // Half a tank back: the bar counts fuel used, so lower it, not below a full tank.
      if (FuelSlider) FuelSlider->SetValue(std::max(0.0f, FuelSlider->value - FuelSlider->maxValue * 0.5f));
      driving();
      break;
    case 23:
      time.SetTimeScale(1.0f);
      // A quarter of the job's time value, given in seconds; the countdown runs again.
      SetMissionMinutes(JobTime() * 0.25f);
      driving();
      break;
    case 24:
      SetShown(CityMapPanel, true);
      break;
    case 26:
      SetShown(LoadingScreen, true);
      break;
    default:
      break;  // 2, 3, 12, 17, 25: everything stays hidden
  }
}

// Reached from PanelSettings with layout 13, 14 or 15, after the common panels were hidden. The
// mode is stored even outside the driving scene, where CheckControls picks it up later.
void GameController::SetControlMode(int layout) {
  const int mode = layout - 12;  // 13 → 1 wheel, 14 → 2 buttons, 15 → 3 tilt
  runtime().prefs().SetInt(prefs::kControlsSet.name, mode);
  SetShown(SteerOn, mode == 2);
  SetShown(TouchOn, mode == 1);
  SetShown(AccelerometerOn, mode == 3);
  if (InDrive())
    if (VehicleController* v = PlayerVehicle()) {
      // Both flags are written for every mode, so that choosing one also switches the other off.
      v->useAccelerometerForSteer = mode == 3;
      v->steeringWheelControl = mode == 1;
    }
  if (shache) {
    // The object set as shache must have a RectTransform: the component is used without a test.
    glm::vec2& at = shache->GetComponent<engine::RectTransform>()->anchoredPosition;
    at.x = mode == 3 ? -500.0f : 400.0f;
  }
  // Has to agree with the vehicle's flag above, because LateUpdate copies SteeringGet into
  // steeringWheelControl on each driving frame and would overwrite a different value.
  SteeringGet = mode == 1;
  // The hiding pass closed the page the choice was made on. It is opened again, and the pause
  // panel with it only when the game is paused.
  SetShown(SettingPanel, true);
  SetShown(PausePanel, PauseGame);
}

void GameController::CheckControls() {
  engine::PrefStore& store = runtime().prefs();
  // With nothing stored yet, the default is saved and the scene's controls stay as they are; a
  // later call finds the key and applies it.
  if (!store.HasKey(prefs::kControlsSet.name)) {
    store.SetInt(prefs::kControlsSet.name, prefs::kControlsSet.fallback);
    return;
  }
  const int mode = store.GetInt(prefs::kControlsSet.name, prefs::kControlsSet.fallback);
  // A stored number outside 1 to 3 changes nothing, so the scene's own set-up stays.
  if (mode < 1 || mode > 3) return;
  SetShown(SteerOn, mode != 3);
  SetShown(TouchOn, false);
  SetShown(AccelerometerOn, mode == 3);
  if (InDrive()) {
    if (VehicleController* v = PlayerVehicle()) {
      v->steeringWheelControl = mode == 1;
      v->useAccelerometerForSteer = mode == 3;
    }
    SteeringGet = mode == 1;
  }
}

// Hides all the tutorial panels whatever the argument is.
void GameController::TutorialSetting(int) {
  for (const ObjectRef* p : {&TutorialPanel, &StartTut, &AcceleratorTut, &TrailerTut, &MapTut, &NewTut}) SetShown(*p, false);
}

// ---- the player's vehicle ----

void GameController::CurrentSelectTruck() {
  // All trucks go off before one comes on, so that the tag lookup below is not left with several
  // shown trucks to choose from.
  for (const auto& truck : playerTruck) SetShown(truck, false);
  runtime().prefs().SetInt(prefs::kThisTruck.name, CurrentTruck);
  // An index past the list shows truck 0, while CurrentTruck and the store keep the number they
  // had. With three trucks and a stored 5, truck 0 appears and 5 stays stored.
  if (const auto* chosen = At(playerTruck, CurrentTruck)) SetShown(*chosen, true);
  // Looked up after the switch, since the object found earlier may be a truck that is now hidden.
  playerIns = engine::Ref<engine::GameObject>(runtime().FindWithTag("Player"));
  // The trailer goes to the truck just found, so this has to follow the lookup. With
  // CoachBusActive set no trailer is asked for.
  if (!CoachBusActive && playerIns)
    if (auto* hitch = playerIns->GetComponent<TrailerHitch>()) hitch->GetTrailer(CurrentTrailer);
}

// Hands the player's object to everything that follows it. Call it after the truck has changed, or
// the minimap, camera and selector keep the old one. The minimap is served in every scene, the
// other two only while driving.
void GameController::PlayerUpdate() {
  playerIns = engine::Ref<engine::GameObject>(runtime().FindWithTag("Player"));
  if (MiniMap)
    if (auto* map = MiniMap->GetComponentInChildren<engine::Minimap>(true)) map->target = playerIns;
  if (!InDrive()) return;
  if (FollowCamera::instance) FollowCamera::instance->playerCar = playerIns;
  if (VehicleSelector* selector = VehicleSelector::instance.get(); selector && PlayerVehicle()) {
    // front() on an empty vector is undefined, so a slot is made first. Entries after the first
    // are left alone.
    if (selector->vehicles.empty()) selector->vehicles.emplace_back();
    selector->vehicles.front() = engine::Ref<VehicleController>(PlayerVehicle());
  }
}

void GameController::PlayGame() {
  if (VehicleSelector* selector = VehicleSelector::instance.get()) selector->SelectClick();
}

// Puts the chosen truck back at the stored spawn point. In the driving scene it is then held still
// for one second of game time and let go by ReleaseAfter.
void GameController::SpawnOnStart() {
  if (playerIns)
    if (const auto* chosen = At(playerTruck, CurrentTruck)) playerIns = *chosen;
  const int index = runtime().prefs().GetInt(prefs::kSpawnPoint.name, 0);
  const auto* point = At(SpawnPoints, index);
  if (SpawnPoint && point) SpawnPoint = *point;
  if (playerIns && point && *point) {
    const engine::Transform& at = (*point)->transform();
    playerIns->transform().SetPositionAndRotation(at.position(), at.rotation());
    if (auto* body = playerIns->GetComponent<engine::Rigidbody>()) {
      // Moving the transform does not take the speed away; without this the truck would drive or
      // spin on from its new place.
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
    }
  }
  if (InDrive()) {
    PlayerHolt();
    // Needed for the release as well: WaitSeconds counts game time, so with the clock stopped the
    // truck would stay held.
    runtime().time().SetTimeScale(1.0f);
    PanelSettings(1);
    StartCoroutine(ReleaseAfter(1.0));
  }
}

void GameController::RetryTransform() { SpawnOnStart(); }

engine::Routine GameController::ReleaseAfter(double seconds) {
  co_await engine::WaitSeconds(seconds);
  PlayerHoltGo();
}

// Works on the current instance and its player, and does nothing if either is absent. A kinematic
// body is not moved by forces or gravity, so the truck stays put until PlayerHoltGo.
void GameController::PlayerHolt() {
  if (GameController* c = instance.get(); c && c->playerIns)
    if (auto* body = c->playerIns->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}

void GameController::PlayerHoltGo() {
  if (GameController* c = instance.get(); c && c->playerIns)
    if (auto* body = c->playerIns->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
}

void GameController::HoltGo() { PlayerHoltGo(); }

void GameController::GetPlayerProfile() {
  PlayerName = prefs::Read(runtime().prefs(), prefs::kPlayerName);
  SetText(PlayerNameText, PlayerName);
  GetGold();
}

// ---- scene changes ----

void GameController::BeginLoading(int sceneNumber, std::string_view) {
  // Stored before the change, because the next scene's Start reads its ActiveScene from this key.
  runtime().prefs().SetInt(prefs::kThisScene.name, sceneNumber);
  ActiveScene = sceneNumber;
  SetShown(LoadingScreen, true);
  // One animation per controller: a second routine would switch the same images on and off against
  // the first.
  if (!loadingStarted_) {
    loadingStarted_ = true;
    loadingRoutine_ = StartCoroutine(LoadingAnimation());
  }
}

engine::Routine GameController::LoadingAnimation() {
  // Runs on real time: the loading screen moves while a paused game changes scene.
  std::vector<engine::GameObject*> images;
  // Takes at most the first three children, in order; with fewer the cycle keeps its timing. The
  // plain pointers are held across waits, so these children must not be destroyed while the
  // routine runs.
  if (LoadingScreen)
    for (std::size_t i = 0; i < LoadingScreen->transform().childCount() && i < 3; ++i)
      images.push_back(&LoadingScreen->transform().GetChild(i).gameObject());
  constexpr std::array<double, 4> kHold{1.0, 1.0, 2.0, 1.0};
  while (true) {
    // Shows 0, 1, 2 and then 3 images, held for 1, 1, 2 and 1 seconds: a cycle of five seconds
    // that repeats without an end of its own.
    for (std::size_t shown = 0; shown <= 3; ++shown) {
      for (std::size_t i = 0; i < images.size(); ++i) images[i]->SetActive(i < shown);
      co_await engine::WaitRealSeconds(kHold[shown]);
    }
  }
}

engine::Routine GameController::LoadAfter(int sceneNumber, double realSeconds) {
  // A delay of 0 skips the wait, so nothing here holds the request back.
  if (realSeconds > 0.0) co_await engine::WaitRealSeconds(realSeconds);
  // Always in the background: the driving scene's world is built a slice a frame while this
  // scene's loading screen keeps moving. A second press meanwhile would start the build over.
  if (!runtime().scenes().loading()) runtime().scenes().LoadSceneAsync(sceneNumber);
}

void GameController::SceneTwo() {
  Host("LoadHome");
  // Only a change from a menu scene sets the preview; coming from the drive, the stored value
  // stays as it is.
  const bool fromMenu = scene().name() == "Home" || scene().name() == "garage";
  BeginLoading(1, "Home");
  if (fromMenu) {
    ShowPreview = 1;
    runtime().prefs().SetInt(prefs::kPreview.name, 1);
  }
  // Real time, so that the change also happens from a paused game.
  StartCoroutine(LoadAfter(1, 1.0));
}

// Leads to Home, not to a new start of the drive; SceneThree is the call that loads the driving
// scene.
void GameController::Retry() { SceneTwo(); }

void GameController::SceneThree() {
  Host("LoadPlayOne");
  // Loading the drive from within the drive gives up the running mission.
  if (InDrive()) MissionActive = false;
  BeginLoading(2, "PlayOne");
  // Unlike SceneTwo this writes the preview on each call: 1 from the garage or Home, 0 from any
  // other scene.
  ShowPreview = (scene().name() == "Home" || scene().name() == "garage") ? 1 : 0;
  runtime().prefs().SetInt(prefs::kPreview.name, ShowPreview);
  StartCoroutine(LoadAfter(2, 0.0));
}

void GameController::SceneThree_next() { SceneThree(); }

void GameController::HomeCall() {
  Host("Loadgarage");
  // The pause is lifted before the change, so that neither the stopped clock nor PauseGame goes
  // along with it.
  runtime().time().SetTimeScale(1.0f);
  PauseGame = false;
  BeginLoading(0, "garage");
  StartCoroutine(LoadAfter(0, 0.0));
}

// The same change as HomeCall; only the message to the host differs.
void GameController::HomeBackCall() {
  Host("ClickBack");
  runtime().time().SetTimeScale(1.0f);
  PauseGame = false;
  BeginLoading(0, "garage");
  StartCoroutine(LoadAfter(0, 0.0));
}

void GameController::HomeCallLevelcomp() {
  runtime().time().SetTimeScale(1.0f);
  PauseGame = false;
  runtime().prefs().SetInt(prefs::kThisScene.name, 0);
  ActiveScene = 0;
  // The screen appears at once, but its images start to move only when BeginLoading runs a second
  // later.
  SetShown(LoadingScreen, true);
  // The lambda takes the controller as a parameter and captures nothing. Parameters are copied
  // into the coroutine's frame, while captures would live in the temporary lambda, which is gone
  // before the wait ends.
  StartCoroutine([](GameController* self) -> engine::Routine {
    co_await engine::WaitRealSeconds(1.0);
    self->BeginLoading(0, "garage");
    self->runtime().scenes().LoadSceneAsync(0);
  }(this));
}

// Loads no scene: it gives the main camera a plain black background, and does nothing when there
// is no such camera.
void GameController::SceneOne() {
  if (engine::GameObject* main = runtime().FindWithTag("MainCamera"))
    if (auto* cam = main->GetComponent<engine::Camera>()) {
      cam->clearFlags = engine::CameraClearFlags::SolidColor;
      cam->backgroundColor = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

// ---- pause and the exit dialog ----

void GameController::GameContinue() {
  runtime().time().SetTimeScale(1.0f);
  PauseGame = false;
}

// The clock and the flag come first, then the layout, which hides the pause and setting panels.
void GameController::BackToDriving() {
  GameContinue();
  PanelSettings(21);
}

// Leaves the time scale and PauseGame alone; only the host is told to pause. Update's back key,
// pressed again while the dialog is up, leads to ExitToGame.
void GameController::ShowExitDialog() {
  Host("PauseGame");
  for (const auto& o : playUIs) SetShown(o, false);
  SetShown(ExitPanel, true);
}

// Closes the dialog and goes on with the game; QuitGame is what ends the program. All of playUIs
// is switched on, whatever was showing before the dialog.
void GameController::ExitToGame() {
  Host("ContinueGame");
  SetShown(ExitPanel, false);
  for (const auto& o : playUIs) SetShown(o, true);
  if (MenuController* menu = MenuController::instance.get()) {
    // The menu's transition for the current screen is run again, to bring back the page that the
    // dialog covered.
    switch (menu->screenNum) {
      case MenuController::kStore: menu->GarageToStore(); break;
      case MenuController::kCityMap: menu->GarageToCityMap(); break;
      case MenuController::kJobBoard: menu->GameToJobPage(); break;
      case MenuController::kJobResult: menu->CompleteJob(); break;
      case MenuController::kHome:
      case MenuController::kSettings: menu->StoreToGarage(); break;
      default: break;
    }
  }
  GameContinue();
  // Layout 19 may have taken the wheel away; with control mode 1 it is given back here. Other
  // modes leave SteeringGet as it is.
  if (runtime().prefs().GetInt(prefs::kControlsSet.name, prefs::kControlsSet.fallback) == 1) SteeringGet = true;
}

void GameController::QuitGame() { runtime().Quit(0); }

// ---- store, links, minimap ----

void GameController::ResetSaveData() {
  // Clears the store only. Values already read into fields, such as CurrentTruck, stay until they
  // are read again.
  prefs::DeleteGameKeys(runtime().prefs());
  engine::Log::Info("Data Reset Done");
}

// The link follows the command directly, with no separator between them.
void GameController::MoreGames(std::string AppLink) { Host("OpenUrl" + AppLink); }

void GameController::Gamelink() {}  // the promoted games' links land with the publisher screens

void GameController::MiniMapCall() {
  if (!MiniMap) return;
  auto* rect = MiniMap->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // Reads the full-screen flag without changing it. Off, the map takes the anchors MapMin and
  // MapMax; on, both anchors meet in the middle of the parent.
  if (!engine::Minimap::fullScreen()) {
    rect->anchorMin = MapMin;
    rect->anchorMax = MapMax;
  } else {
    rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
  }
}

void GameController::Describe(engine::TypeBuilder<GameController>& t) {
  t.Name("GameController");
// The registered name is the member's own spelling, so renaming a member in C++ also renames it
// for the data. Odd spellings such as NewDistace have to stay in step on both sides.
#define HW_FIELD(name) t.Field(#name, &GameController::name)
  HW_FIELD(PlayPanel); HW_FIELD(TimerPanel); HW_FIELD(MiniMap); HW_FIELD(MinMapObj); HW_FIELD(MiniButton);
  HW_FIELD(FinePanel); HW_FIELD(GoodsInfoPanel); HW_FIELD(FuelPanel); HW_FIELD(QualityPanel); HW_FIELD(GoodsPanel);
  HW_FIELD(TimeOutPanel); HW_FIELD(JobPanel); HW_FIELD(CompletePanel); HW_FIELD(PausePanel); HW_FIELD(SettingPanel);
  HW_FIELD(ExitPanel); HW_FIELD(LoadingScreen); HW_FIELD(HomeGarage); HW_FIELD(GarageMiddlePanel);
  HW_FIELD(ProfileTopPanel); HW_FIELD(ProfileBottomPanel); HW_FIELD(InfoPanel); HW_FIELD(StorePanel);
  HW_FIELD(CityMapPanel); HW_FIELD(TruckPanel); HW_FIELD(TrailerPanel); HW_FIELD(TutorialPanel); HW_FIELD(StartTut);
  HW_FIELD(AcceleratorTut); HW_FIELD(TrailerTut); HW_FIELD(MapTut); HW_FIELD(NewTut); HW_FIELD(playUIs);
  HW_FIELD(SteerOn); HW_FIELD(TouchOn); HW_FIELD(AccelerometerOn); HW_FIELD(shache);
  HW_FIELD(playerTruck); HW_FIELD(PlayerTrailer); HW_FIELD(playerIns); HW_FIELD(CurrentTruck);
  HW_FIELD(CurrentTrailer); HW_FIELD(SpawnPoints); HW_FIELD(SpawnPoint); HW_FIELD(T1); HW_FIELD(T2); HW_FIELD(T3);
  HW_FIELD(T4); HW_FIELD(ActiveScene); HW_FIELD(PauseGame); HW_FIELD(MissionActive); HW_FIELD(CoachBusActive);
  HW_FIELD(TutorialOn); HW_FIELD(ShowPreview); HW_FIELD(CameraCount); HW_FIELD(SteeringGet); HW_FIELD(EngineStartOn);
  HW_FIELD(AccelActive); HW_FIELD(InfoPanelON); HW_FIELD(Gold); HW_FIELD(TruckPrice); HW_FIELD(TruckName);
  HW_FIELD(GearUp); HW_FIELD(xp); HW_FIELD(currentMissionTrigger); HW_FIELD(missionButArray); HW_FIELD(speed); HW_FIELD(NewDistace); HW_FIELD(GoodsDamage); HW_FIELD(CurruntFine);
  HW_FIELD(InCityLimit); HW_FIELD(OutCityLimit); HW_FIELD(SpeedLimitFifty); HW_FIELD(SpeedLimitEighty);
  HW_FIELD(FuelSlider); HW_FIELD(GoodsDamageSlider); HW_FIELD(isLightClickOpt); HW_FIELD(turnLeftOn);
  HW_FIELD(turnRightOn); HW_FIELD(turnBothOn); HW_FIELD(EngineStart_UI); HW_FIELD(HeadLight_On_UI);
  HW_FIELD(HandBrake_UI); HW_FIELD(turnBothLightOn); HW_FIELD(LeftIn); HW_FIELD(RightIn); HW_FIELD(GFI); HW_FIELD(GBI);
  HW_FIELD(EffectSlider); HW_FIELD(MusicSlider); HW_FIELD(MapMin); HW_FIELD(MapMax); HW_FIELD(PlayerNameText);
  HW_FIELD(GoldText); HW_FIELD(NameText); HW_FIELD(PriceText); HW_FIELD(SpeedText); HW_FIELD(DistaceText);
  HW_FIELD(SpeedFineText); HW_FIELD(GoodsInfoText); HW_FIELD(CityNameText); HW_FIELD(city_bus_text);
  HW_FIELD(PlayerName);
  HW_FIELD(Meter2); HW_FIELD(Meter4); HW_FIELD(bottomUI); HW_FIELD(bottomUI_topParent); HW_FIELD(bottomUI_bottomParent);
  HW_FIELD(isOpt_t); HW_FIELD(isOpt_b); HW_FIELD(origPos); HW_FIELD(PassangerBoardPanel);
#undef HW_FIELD
#define HW_METHOD(name) t.Method(#name, &GameController::name)
  // HW_FIELD is gone by this point, so the fields registered from here on are written out in full.
  t.Field("PickPoints", &GameController::PickPoints); HW_METHOD(PickPointsActive); HW_METHOD(ActiveOnMissionTrailer);
  HW_METHOD(TrailerLoad); HW_METHOD(TrailerUnload);
  HW_METHOD(PanelSettings); HW_METHOD(DeclineMission); HW_METHOD(JobStatus); HW_METHOD(MissionPanelActivate); HW_METHOD(SceneTwo); HW_METHOD(Retry); HW_METHOD(SceneThree); HW_METHOD(SceneThree_next);
  HW_METHOD(HomeCall); HW_METHOD(HomeBackCall); HW_METHOD(HomeCallLevelcomp); HW_METHOD(SceneOne);
  HW_METHOD(GameContinue); HW_METHOD(ExitToGame); HW_METHOD(ShowExitDialog); HW_METHOD(QuitGame);
  HW_METHOD(SpawnOnStart); HW_METHOD(RetryTransform); HW_METHOD(PlayerHolt); HW_METHOD(PlayerHoltGo); HW_METHOD(HoltGo);
  HW_METHOD(PlayerUpdate); HW_METHOD(CurrentSelectTruck); HW_METHOD(PlayGame); HW_METHOD(CheckControls);
  HW_METHOD(GetPlayerProfile); HW_METHOD(TutorialSetting); HW_METHOD(ResetSaveData); HW_METHOD(MoreGames);
  HW_METHOD(Gamelink); HW_METHOD(MiniMapCall); HW_METHOD(HeadLightClickON); HW_METHOD(TurnLeft); HW_METHOD(TurnRight);
  HW_METHOD(TurnBothOn); HW_METHOD(HornPlay); HW_METHOD(HandBreackButton); HW_METHOD(GearChange); HW_METHOD(GoOn);
  HW_METHOD(GoBack); HW_METHOD(AddFuel); HW_METHOD(AddFuelByWatchVideo); HW_METHOD(FullFuel); HW_METHOD(GetDamageFine);
  HW_METHOD(EngineButton); HW_METHOD(GetGold); HW_METHOD(ChangeGold); HW_METHOD(TruckPanelC);
  // Garage.
  t.Field("BuyInGarage", &GameController::BuyInGarage); t.Field("PriceTextButton", &GameController::PriceTextButton);
  t.Field("DriveButton", &GameController::DriveButton); t.Field("tips", &GameController::tips);
  t.Field("tipsSeconds", &GameController::tipsSeconds);
  HW_METHOD(TruckNext); HW_METHOD(TruckPrev); HW_METHOD(TrailerNext); HW_METHOD(TrailerPre); HW_METHOD(TrailerSet);
  HW_METHOD(TrailerPanelC); HW_METHOD(TruckPanelDone); HW_METHOD(CheckTruckPrice); HW_METHOD(CheckTruckPrefs);
  HW_METHOD(BuyTruck); HW_METHOD(CloseAnim); HW_METHOD(FreeGoldSuc);
  HW_METHOD(CheckCamView); HW_METHOD(StartCameraUI);
  // Result page and city map.
  t.Field("MissionRoadText", &GameController::MissionRoadText);
  t.Field("TravelPassangerText", &GameController::TravelPassangerText); HW_METHOD(MissionUiTrigger); HW_METHOD(MissionContinue);
  HW_METHOD(MissionContinue_levelcomp); HW_METHOD(ShowCityMapPanel); HW_METHOD(CitySelected);
#undef HW_METHOD
}

}  // namespace game
