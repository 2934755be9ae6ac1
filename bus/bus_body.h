#pragma once
// Carried by every player vehicle (the bus, and each truck for its views): the in-cab view pose,
// the mirror object, the passenger view, the driver figure, the boarding and alighting points
// and the door, which slides each frame towards its open or closed pose.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class BusBody : public engine::Component {
 public:
  // The one that woke last: the active vehicle's, not the last of all the loaded ones built.
  static inline engine::Ref<BusBody> instance;

  engine::Ref<engine::GameObject> InView;         // in-cab eye pose
  engine::Ref<engine::GameObject> MirrorObject;   // shown in the in-cab view
  engine::Ref<engine::GameObject> PassangerView;  // camera pose of the passenger view
  bool PassangerViewShow = false;
  std::vector<engine::Ref<engine::GameObject>> StartView;
  engine::Ref<engine::GameObject> Driver;
  engine::Ref<engine::GameObject> Follow;  // boarding point at the door
  engine::Ref<engine::GameObject> FollowDrop, FollowDrop1;
  engine::Ref<engine::GameObject> Door;
  engine::Ref<engine::GameObject> DoorOpen, DoorClose;  // world positions of the two door poses
  float DoorSpeed = 1.0f;                               // m/s
  bool DoorOn = false;                                  // the door should be open
  bool AutoDoor = false;

  // Whether a job runs and its last spawned passenger is still on the way in; the game
  // controller keeps it with the job state.
  bool passengerBoarding = false;

  // A HUD button.
  void DoorActiveCall() { DoorOn = !DoorOn; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<BusBody>& t);
};

}  // namespace game
