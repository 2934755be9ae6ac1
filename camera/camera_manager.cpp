/*
 * Switches the player's camera between chase, in-cab, cockpit, wheel, orbit and passenger views,
 * and plays the arrival preview before the drive. Start either runs the preview tour or waits a
 * second; both ways end in HandOver, which gives the vehicle to the player once. After that
 * ChangeCamera steps through the views, on the C key or when the passenger view ends. All views
 * share one transform: the follow and orbit scripts drive it while enabled, and the fixed views
 * switch both off and parent it to the vehicle.
 */
#include "camera/camera_manager.h"

#include "bus/bus_body.h"
#include "camera/cockpit_camera_point.h"
#include "camera/follow_camera.h"
#include "camera/orbit_camera.h"
#include "camera/vehicle_camera_distance.h"
#include "camera/wheel_camera_point.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/ui/tween_piece.h"
#include "game/game_controller.h"
#include "game/menu_controller.h"
#include "game/pref_keys.h"
#include "game/vehicle_selector.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Returns the first match under the root, or null when the vehicle carries no such marker.
template <class T>
T* InChildren(const engine::GameObject& root) {
  return root.GetComponentInChildren<T>(true);
}

// The marker's pose as seen from the vehicle, wherever in its children it sits.
void CopyPoseUnder(engine::Transform& camera, const engine::Transform& vehicle, const engine::Transform& marker) {
  // The result is local to the vehicle, so the camera must already be its child. Dividing by the
  // scale cancels what the parent applies again: a marker 3 m ahead of a vehicle scaled 1.5 gets
  // local z 2.
  const glm::quat inverse = glm::inverse(vehicle.rotation());
  camera.SetLocalPosition(inverse * (marker.position() - vehicle.position()) / vehicle.localScale());
  camera.SetLocalRotation(inverse * marker.rotation());
}

}  // namespace

void CameraManager::Awake() { instance = engine::Ref<CameraManager>(this); }

void CameraManager::OnDestroy() {
  // A newer manager may already have taken the instance; only the current holder clears it.
  if (instance.get() == this) instance = {};
}

// The follow camera must be found first, as it supplies the target. The orbit script is added when
// the object has none, so later code can switch to it.
void CameraManager::Start() {
  cameraChangeCount = kChase;
  carCamera = engine::Ref<FollowCamera>(GetComponent<FollowCamera>());
  if (carCamera) target = carCamera->playerCar;
  orbitScript = engine::Ref<OrbitCamera>(GetComponent<OrbitCamera>());
  if (!orbitScript) orbitScript = engine::Ref<OrbitCamera>(gameObject().AddComponent<OrbitCamera>());

  GameController* gc = GameController::instance.get();
  if (PreviewOn && gc) {
    engine::PrefStore& store = runtime().prefs();
    if (!store.HasKey(prefs::kPreview.name)) {
      // A first run straight into the drive: no preview, but the vehicle is still handed over.
      gc->ShowPreview = 0;
      store.SetInt(prefs::kPreview.name, 0);
    } else {
      // Only a stored value of exactly 1 plays the tour; any other goes to the delayed handover.
      gc->ShowPreview = store.GetInt(prefs::kPreview.name, 0);
    }
  }
  if (gc && gc->ShowPreview == 1 && PreviewOn)
    StartShow();
  else
    StartCoroutine(StartCheck());
}

// Hands over at 1.0 s and checks the controls at 2.1 s. The controller is looked up again after
// the wait, since it may have gone in the meantime.
engine::Routine CameraManager::StartCheck() {
  co_await engine::WaitSeconds(1.0);
  HandOver();
  co_await engine::WaitSeconds(1.1);
  if (GameController* gc = GameController::instance.get()) gc->CheckControls();
}

// Twice would toggle the selector back and take the vehicle away again.
void CameraManager::HandOver() {
  if (handedOver_) return;
  // Set before the calls, so a call that comes back here through them returns at once.
  handedOver_ = true;
  if (GameController* gc = GameController::instance.get()) {
    gc->PlayerUpdate();
    gc->PlayGame();
  }
}

// Compares the bus's flag with the state last applied. PassangerCamera stores the new state, so
// each change of the flag is acted on once and not every frame.
void CameraManager::LateUpdate() {
  if (engine::Input::Of(runtime()).GetKeyDown(engine::Key::C) && !previewRunning()) ChangeCamera();
  // The bus's passenger view follows its flag, whoever sets it with the doors.
  if (const GameController* gc = GameController::instance.get(); gc && gc->CoachBusActive && target)
    if (const auto* bus = target->GetComponent<BusBody>(); bus && bus->PassangerViewShow != inPassengerView_)
      PassangerCamera();
}

// ---- views ----

void CameraManager::SetCameras(bool orbit, bool follow) {
  if (orbitScript) orbitScript->SetEnabled(orbit);
  if (carCamera) carCamera->SetEnabled(follow);
}

void CameraManager::Attach(bool toTarget) {
  // Without a target the camera is detached, whatever was asked for.
  transform().SetParent(toTarget && target ? &target->transform() : nullptr, true);
}

// Fills dist and height for the current vehicle. When Apply succeeds the pair is read back from
// the follow camera, which holds the final values; otherwise the component's own pair is used.
void CameraManager::TakeVehicleDistance() {
  if (!target) return;
  auto* config = target->GetComponent<VehicleCameraDistance>();
  if (!config) return;
  // Through the component, so that a coupled trailer's farther pair counts.
  if (!config->Apply() || !carCamera) {
    dist = config->distance;
    height = config->height;
    return;
  }
  dist = carCamera->distance;
  height = carCamera->height;
}

// Moves on to the next view this vehicle can show. Inside the switch, continue goes to the next
// pass of the for loop, so a view without its marker is skipped, and return ends the search. The
// chase view needs no marker and always returns.
void CameraManager::ChangeCamera() {
  if (!target) return;
  GameController* gc = GameController::instance.get();
  BusBody* body = target->GetComponent<BusBody>();
  engine::Camera* camera = GetComponent<engine::Camera>();
  for (int advance = 0; advance < kViews; ++advance) {
    if (body) SetShown(body->MirrorObject, false);
    cameraChangeCount = cameraChangeCount + 1 >= kViews ? kChase : cameraChangeCount + 1;
    if (gc) {
      // Undoes the in-cab layout before the next view is chosen: any count but 6 lets CheckCamView
      // bring back the meters, the driver figure and the bottom bar. It does nothing while the
      // game is paused or the play panel is hidden.
      gc->CameraCount = 0;
      gc->CheckCamView();
    }
    TakeVehicleDistance();
    if (useOrbitCamera && orbitScript) {
      // Needs the distance just taken from the vehicle, so it must stay after TakeVehicleDistance.
      orbitScript->target = target;
      orbitScript->distance = dist;
    }
    // A marker on the vehicle replaces the reference; if there is none, the one already set is
    // kept.
    if (auto* marker = InChildren<CockpitCameraPoint>(*target)) cockpitCamera = engine::Ref<CockpitCameraPoint>(marker);
    if (auto* marker = InChildren<WheelCameraPoint>(*target)) wheelCamera = engine::Ref<WheelCameraPoint>(marker);

    const auto showAround = [&] {
      SetShown(ThisObject, true);
      if (body) SetShown(body->InView, true);
    };
    // Shared by the cockpit and wheel views. Attaching comes before the pose is copied because
    // that pose is local to the vehicle. False means there is no marker, and the caller tries the
    // next view, which sets scripts and parent again.
    const auto fixedAt = [&](const engine::Component* marker) {
      showAround();
      SetCameras(false, false);
      Attach(true);
      if (!marker) return false;
      CopyPoseUnder(transform(), target->transform(), marker->transform());
      if (camera) camera->fieldOfView = 60.0f;
      return true;
    };
    switch (cameraChangeCount) {
      case kChase:
        showAround();
        SetCameras(false, true);
        Attach(false);
        return;
      case kInCab:
        if (!body || !body->InView) continue;
        SetCameras(false, false);
        Attach(true);
        SetShown(body->MirrorObject, true);
        // The pose is given in world space, after attaching, so the camera starts at the eye point
        // and then rides along with the vehicle.
        transform().SetPositionAndRotation(body->InView->transform().position(), body->InView->transform().rotation());
        if (camera) camera->fieldOfView = 80.0f;
        if (gc) {
          // 6 is the count CheckCamView takes as in-cab: it hides the two meters and the driver
          // figure, and moves the bottom bar up.
          gc->CameraCount = 6;
          gc->CheckCamView();
        }
        return;
      case kCockpit:
        if (fixedAt(cockpitCamera.get())) return;
        continue;
      case kWheel:
        if (fixedAt(wheelCamera.get())) return;
        continue;
      case kOrbit:
        showAround();
        if (!useOrbitCamera) continue;
        SetCameras(true, false);
        Attach(false);
        return;
      default:
        continue;  // the empty positions
    }
  }
}

// Enters or leaves the passenger view by the bus's flag. With the flag set but no pose to use, it
// takes the leaving branch and shows an ordinary view instead.
void CameraManager::PassangerCamera() {
  GameController* gc = GameController::instance.get();
  if (!gc || !gc->CoachBusActive || !target) return;
  BusBody* bus = target->GetComponent<BusBody>();
  inPassengerView_ = bus && bus->PassangerViewShow;
  if (inPassengerView_ && bus->PassangerView) {
    // Leaving calls ChangeCamera, which goes on from this position in the cycle.
    cameraChangeCount = kOrbit;
    SetCameras(false, false);
    Attach(true);
    const engine::Transform& pose = bus->PassangerView->transform();
    transform().SetPositionAndRotation(pose.position(), pose.rotation());
    // The boarding panel stays hidden while the completion panel is up.
    SetShown(gc->PassangerBoardPanel, !(gc->CompletePanel && gc->CompletePanel->activeInHierarchy()));
  } else {
    SetShown(gc->PassangerBoardPanel, false);
    ChangeCamera();
  }
  // Wakes the body, which may have gone to sleep while the bus stood at the stop.
  if (auto* rigid = target->GetComponent<engine::Rigidbody>()) {
    rigid->isKinematic = true;
    rigid->isKinematic = false;
  }
}

// ---- the arrival preview ----

const std::vector<engine::Ref<engine::GameObject>>* CameraManager::PreviewPoints() const {
  const GameController* gc = GameController::instance.get();
  if (!gc) return nullptr;
  // Spawn 5 gives 5 % 4 = 1 and so T2, the same list as spawn 1. A negative number gives null,
  // which callers treat as no points. The pointer leads into the controller's own list.
  const int spawn = runtime().prefs().GetInt(prefs::kSpawnPoint.name, prefs::kSpawnPoint.fallback);
  // The spawn points follow the cities' order, two rounds of four.
  switch (spawn < 0 ? -1 : spawn % 4) {
    case 0: return &gc->T1;
    case 1: return &gc->T2;
    case 2: return &gc->T3;
    case 3: return &gc->T4;
    default: return nullptr;
  }
}

void CameraManager::PlaceAt(const engine::Ref<engine::GameObject>& point) {
  if (!point) return;
  transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
}

// Shows the piece and plays it from the start. The listener id may be null only when no callback
// is given; 0 means none is registered. An earlier listener is removed first, so repeated fades
// don't stack callbacks.
void CameraManager::Fade(engine::TweenPiece* piece, void (CameraManager::*onFinished)(), int* listener) {
  if (!piece) return;
  piece->gameObject().SetActive(true);
  piece->Restart();
  if (!onFinished) return;
  if (*listener) piece->RemoveCompleteListener(*listener);
  // The callback holds a reference it checks, not a bare this, because the fade can finish after
  // the camera is gone.
  engine::Ref<CameraManager> self(this);
  *listener = piece->AddCompleteListener([self, onFinished] {
    if (CameraManager* m = self.get()) (m->*onFinished)();
  });
}

// Hides a finished fade and takes its listener off.
void CameraManager::EndFade(engine::TweenPiece* piece, int* listener) {
  // Resetting the id to 0 keeps a later Fade from removing a listener that is already off.
  if (!piece) return;
  piece->gameObject().SetActive(false);
  if (*listener) piece->RemoveCompleteListener(*listener);
  *listener = 0;
}

void CameraManager::OnFinished_1() {
  if (MenuController* menu = MenuController::instance.get()) EndFade(menu->FadePanelReverce.get(), &fade1Listener_);
}

void CameraManager::OnFinished_2() {
  if (MenuController* menu = MenuController::instance.get()) EndFade(menu->FadePanel.get(), &fade2Listener_);
}

// Prepares the tour: picks the vehicle, stops the selector and both camera scripts so nothing else
// moves the camera, and places it at the first point. A second call during a tour does nothing.
void CameraManager::StartShow() {
  if (previewRunning()) return;
  MenuController* menu = MenuController::instance.get();
  if (menu) Fade(menu->FadePanel.get(), nullptr, nullptr);
  GameController* gc = GameController::instance.get();
  if (!target) engine::Log::Info("Target None");
  // Prefers the controller's vehicle and falls back on the tag. The follow camera gets the same
  // one, since the tour reads its target back from there at the end.
  engine::GameObject* player = gc && gc->playerIns ? gc->playerIns.get() : runtime().FindWithTag("Player");
  target = engine::Ref<engine::GameObject>(player);
  if (carCamera) carCamera->playerCar = target;
  if (VehicleSelector* selector = VehicleSelector::instance.get()) selector->SetEnabled(false);
  TakeVehicleDistance();
  SetCameras(false, false);
  Attach(false);
  if (const auto* points = PreviewPoints(); points && !points->empty()) PlaceAt(points->front());
  if (gc) {
    // StartCameraUI opens panel 25 for a count of 1 and panel 1 for any other, such as the 7 set
    // when the tour ends.
    gc->CameraCount = 1;
    gc->StartCameraUI();
  }
  previewRoutine_ = StartCoroutine(PreviewTour());
}

// Holds at each point, fades and cuts to the next, then gives the camera back to the drive. With
// points it lasts 0.5 s plus hold and fade for each: four points at 3 s and 1 s take 16.5 s.
// Without points it still waits one hold and one fade, then hands over.
engine::Routine CameraManager::PreviewTour() {
  // Static, so that the reference below stays valid across the waits when there is no list.
  static const std::vector<engine::Ref<engine::GameObject>> kNone;
  const auto* listed = PreviewPoints();
  const std::vector<engine::Ref<engine::GameObject>>& points = listed ? *listed : kNone;
  const std::size_t n = points.size();
  co_await engine::WaitSeconds(0.5);
  if (GameController* gc = GameController::instance.get()) gc->PanelSettings(25);
  // Starts at 1 because StartShow has already placed the camera at point 0.
  for (std::size_t i = 1; i < n; ++i) {
    for (const auto& point : points) SetShown(point, false);
    co_await engine::WaitSeconds(previewHold);
    if (MenuController* menu = MenuController::instance.get()) Fade(menu->FadePanelReverce.get(), nullptr, nullptr);
    co_await engine::WaitSeconds(previewFade);
    if (MenuController* menu = MenuController::instance.get()) Fade(menu->FadePanel.get(), nullptr, nullptr);
    SetShown(points[i], true);
    PlaceAt(points[i]);
  }
  co_await engine::WaitSeconds(previewHold);
  if (MenuController* menu = MenuController::instance.get())
    Fade(menu->FadePanelReverce.get(), &CameraManager::OnFinished_1, &fade1Listener_);
  co_await engine::WaitSeconds(previewFade);
  if (MenuController* menu = MenuController::instance.get())
    Fade(menu->FadePanel.get(), &CameraManager::OnFinished_2, &fade2Listener_);
  GameController* gc = GameController::instance.get();
  // ChangeCamera below advances before it chooses, so the drive opens with the first usable view
  // after the in-cab one.
  cameraChangeCount = kInCab;
  if (gc) {
    gc->CameraCount = 7;
    gc->StartCameraUI();
  }
  if (carCamera) target = carCamera->playerCar;
  TakeVehicleDistance();
  if (n > 0) PlaceAt(points.front());
  previewRoutine_ = 0;
  SetEnabled(true);
  if (carCamera) carCamera->SetEnabled(true);
  if (VehicleSelector* selector = VehicleSelector::instance.get()) selector->SetEnabled(true);
  // Target, distances and scripts must be set by now, as ChangeCamera works from them. The
  // controls are checked last, after the vehicle is handed over.
  ChangeCamera();
  HandOver();
  if (gc) gc->CheckControls();
}

// The strings are the names that data uses for these members, so renaming a member in C++ should
// leave its string alone.
void CameraManager::Describe(engine::TypeBuilder<CameraManager>& t) {
  using M = CameraManager;
  t.Name("CameraManager");
  t.Field("carCamera", &M::carCamera);
  t.Field("orbitScript", &M::orbitScript);
  t.Field("cockpitCamera", &M::cockpitCamera);
  t.Field("wheelCamera", &M::wheelCamera);
  t.Field("useOrbitCamera", &M::useOrbitCamera);
  t.Field("useFixedCamera", &M::useFixedCamera);
  t.Field("selectScreen", &M::selectScreen);
  t.Field("ThisObject", &M::ThisObject);
  t.Field("dist", &M::dist);
  t.Field("height", &M::height);
  t.Field("cameraChangeCount", &M::cameraChangeCount);
  t.Field("target", &M::target);
  t.Field("PreviewOn", &M::PreviewOn);
  t.Field("previewHold", &M::previewHold);
  t.Field("previewFade", &M::previewFade);
  t.Method("ChangeCamera", &M::ChangeCamera);
  t.Method("StartShow", &M::StartShow);
  t.Method("PassangerCamera", &M::PassangerCamera);
  t.Method("OnFinished_1", &M::OnFinished_1);
  t.Method("OnFinished_2", &M::OnFinished_2);
}

}  // namespace game
