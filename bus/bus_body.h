#pragma once
// Carried by every player vehicle (the bus, and each truck for its views): the in-cab view pose,
// the mirror object, the passenger view, the driver figure, the boarding and alighting points
// and the door, which slides each frame towards its open or closed pose.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

class BusBody : public engine::Component {
 public:
  BusBody();

  // The most recently created one.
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
  // controller installs it with the job state. Unset, nobody is boarding.
  static inline std::function<bool()> passengerBoarding;

  // A HUD button.
  void DoorActiveCall() { DoorOn = !DoorOn; }

  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<BusBody>& t);
};

}  // namespace game
