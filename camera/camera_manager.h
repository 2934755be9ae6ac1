#pragma once
// Decides which view the main camera shows and flies the arrival preview. The cycle runs chase,
// in-cab, cockpit, wheel, orbit and back to chase, skipping a view whose marker the vehicle lacks
// (and orbit unless `useOrbitCamera`). The fixed views are no cameras of their own: both moving
// cameras go off and the camera rides as a child of the vehicle at the pose it carries.
//
// At scene start the vehicle is handed to the player exactly once: by the preview's end when
// "Preview" is 1, else by the start check one second in.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class TweenPiece;
}  // namespace engine

namespace game {

class CockpitCameraPoint;
class FollowCamera;
class OrbitCamera;
class WheelCameraPoint;

class CameraManager : public engine::Component {
 public:
  static inline engine::Ref<CameraManager> instance;

  // Positions of the view cycle; 2 and 5 are empty and always passed over.
  enum View { kChase = 0, kInCab = 1, kCockpit = 3, kWheel = 4, kOrbit = 6, kViews = 7 };

  engine::Ref<FollowCamera> carCamera;
  engine::Ref<OrbitCamera> orbitScript;
  engine::Ref<CockpitCameraPoint> cockpitCamera;
  engine::Ref<WheelCameraPoint> wheelCamera;
  bool useOrbitCamera = false;
  bool useFixedCamera = false, selectScreen = false;
  engine::Ref<engine::GameObject> ThisObject;  // shown on entering chase, cockpit, wheel or orbit
  float dist = 25.0f, height = 5.0f;           // last taken from the vehicle's VehicleCameraDistance
  int cameraChangeCount = 0;
  engine::Ref<engine::GameObject> target;
  bool PreviewOn = true;
  // The preview's pace: seconds on a view point before the fade, and of the fade to dark.
  float previewHold = 2.0f, previewFade = 1.5f;

  // Advances to the next view the vehicle offers; nothing without a target.
  void ChangeCamera();
  // Flies the start city's view points, then hands the vehicle over.
  void StartShow();
  // In bus mode: the passenger view while the bus shows it, else back to the driving views.
  void PassangerCamera();
  void OnFinished_1();
  void OnFinished_2();

  // Whether the vehicle was handed to the player since the scene started.
  bool handedOver() const { return handedOver_; }
  bool previewRunning() const { return previewRoutine_ != 0; }
  // The preview's view points for the city started from: the list of the spawn point's city.
  const std::vector<engine::Ref<engine::GameObject>>* PreviewPoints() const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<CameraManager>& t);

 private:
  engine::Routine StartCheck();
  engine::Routine PreviewTour();
  void HandOver();
  void TakeVehicleDistance();
  void PlaceAt(const engine::Ref<engine::GameObject>& point);
  void Fade(engine::TweenPiece* piece, void (CameraManager::*onFinished)(), int* listener);
  void EndFade(engine::TweenPiece* piece, int* listener);
  void SetCameras(bool orbit, bool follow);
  void Attach(bool toTarget);

  bool handedOver_ = false;
  bool inPassengerView_ = false;
  engine::RoutineId previewRoutine_ = 0;
  int fade1Listener_ = 0, fade2Listener_ = 0;
};

}  // namespace game
