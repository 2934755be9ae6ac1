/*
 * Switches between a selection view and driving the vehicle at activeObjectIdx. Awake idles the
 * listed vehicles; each SelectClick idles them again, flips selectScreen and, on leaving the
 * selection, hands control and the camera target to the active vehicle. While selectScreen is set,
 * Update moves the main camera towards that vehicle. Active does the index check for both, and its
 * null result means there is no vehicle to act on.
 */
#include "game/vehicle_selector.h"

#include "camera/camera_manager.h"
#include "camera/follow_camera.h"
#include "camera/orbit_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/camera.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

void Idle(VehicleController& v) {
  v.canControl = false;
  v.settings.runEngineAtAwake = false;
  v.engineRunning = false;
}

}  // namespace

void VehicleSelector::Awake() {
  instance = engine::Ref<VehicleSelector>(this);
  Rebuild();
  for (const auto& v : vehicles)
    if (v) Idle(*v);
}

void VehicleSelector::OnDestroy() {
  // Another selector may have registered in the meantime, and its reference must survive.
  if (instance.get() == this) instance = {};
}

void VehicleSelector::Rebuild() {
  objects.clear();
  // An empty vehicle entry keeps a null object in its place, so one index fits both lists.
  for (const auto& v : vehicles) objects.emplace_back(v ? &v->gameObject() : nullptr);
}

VehicleController* VehicleSelector::Active() const {
  // The negative test comes first because the cast would turn -1 into a huge index. The entry
  // itself may still be null.
  if (activeObjectIdx < 0 || static_cast<std::size_t>(activeObjectIdx) >= vehicles.size()) return nullptr;
  return vehicles[static_cast<std::size_t>(activeObjectIdx)].get();
}

void VehicleSelector::SelectClick() {
  Rebuild();
  VehicleController* active = Active();
  // An engine still in its start routine must be left to finish: stopping it then would leave
  // the start routine's guard up and the engine off for good.
  const bool starting = active && active->engineStarting;
  // Read before the loop below, since Idle clears engineRunning; a vehicle caught in its start
  // routine gets this value back.
  const bool wasRunning = active && active->engineRunning;
  for (const auto& v : vehicles)
    if (v) Idle(*v);
  mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(runtime()));
  if (selectScreen) {
    selectScreen = false;
    if (active) {
      active->canControl = true;
      if (starting)
        active->engineRunning = wasRunning;
      else
        active->KillOrStartEngine();
      // The camera components are looked up on this selector's own object; without a CameraManager
      // the vehicle still gets control.
      if (CameraManager* manager = GetComponent<CameraManager>()) {
        manager->SetEnabled(true);
        // The target is set before ChangeCamera, so the view switches with the new vehicle already
        // in place.
        manager->target = engine::Ref<engine::GameObject>(&active->gameObject());
        if (FollowCamera* follow = GetComponent<FollowCamera>()) follow->playerCar = manager->target;
        manager->cameraChangeCount = CameraManager::kViews;
        manager->ChangeCamera();
      }
    }
  } else {
    selectScreen = true;
    if (active) {
      active->canControl = false;
      active->engineRunning = false;
    }
  }
  // Runs for both directions of the switch.
  if (OrbitCamera* orbit = GetComponent<OrbitCamera>()) orbit->SetEnabled(false);
}

void VehicleSelector::Update() {
  if (!selectScreen) return;
  const VehicleController* active = Active();
  engine::Camera* camera = engine::Camera::Main(runtime());
  if (!active || !camera) return;
  engine::Transform& at = camera->transform();
  // The goal lies 15 units behind the vehicle along the camera's own view direction, plus the
  // offset; only the position changes, never the rotation.
  const glm::vec3 wanted = active->transform().position() - at.forward() * 15.0f + cameraOffset;
  // Covers a share of the remaining distance, a tenth for a frame of 0.02 s. The cap takes effect
  // from 0.2 s, so a long frame lands on the goal and does not overshoot it.
  const float step = std::min(1.0f, runtime().time().deltaTime() * 5.0f);
  at.SetPosition(at.position() + (wanted - at.position()) * step);
}

void VehicleSelector::Describe(engine::TypeBuilder<VehicleSelector>& t) {
  using S = VehicleSelector;
  t.Name("VehicleSelector");
  t.Field("vehicles", &S::vehicles);
  // Rebuild refills this list from vehicles, so values set here last only until the next Rebuild.
  t.Field("objects", &S::objects);
  t.Field("activeObjectIdx", &S::activeObjectIdx);
  t.Field("selectScreen", &S::selectScreen);
  t.Field("mainCamera", &S::mainCamera);
  t.Field("cameraOffset", &S::cameraOffset);
  t.Method("SelectClick", &S::SelectClick);
}

}  // namespace game
