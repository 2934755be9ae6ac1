/*
 * Slides a vehicle's door towards its open or closed pose each frame and keeps the shared instance
 * on the body enabled last. Other code only sets flags; LateUpdate reads them and does the moving.
 */
#include "bus/bus_body.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/math/vector.h"

namespace game {

void BusBody::OnEnable() { instance = this; }

// When vehicles are swapped, the new body may be enabled before the old one is disabled; the check
// keeps the old one from clearing its successor.
void BusBody::OnDisable() {
  if (instance.get() == this) instance = nullptr;
}

void BusBody::Describe(engine::TypeBuilder<BusBody>& t) {
  t.Name("BusBody");
  t.Field("InView", &BusBody::InView);
  t.Field("MirrorObject", &BusBody::MirrorObject);
  t.Field("PassangerView", &BusBody::PassangerView);
  t.Field("PassangerViewShow", &BusBody::PassangerViewShow);
  t.Field("StartView", &BusBody::StartView);
  t.Field("Driver", &BusBody::Driver);
  t.Field("Follow", &BusBody::Follow);
  t.Field("FollowDrop", &BusBody::FollowDrop);
  t.Field("FollowDrop1", &BusBody::FollowDrop1);
  t.Field("Door", &BusBody::Door);
  t.Field("DoorOpen", &BusBody::DoorOpen);
  t.Field("DoorClose", &BusBody::DoorClose);
  t.Field("DoorSpeed", &BusBody::DoorSpeed);
  t.Field("DoorOn", &BusBody::DoorOn);
  t.Field("AutoDoor", &BusBody::AutoDoor);
  t.Field("passengerBoarding", &BusBody::passengerBoarding);
  t.Method("DoorActiveCall", &BusBody::DoorActiveCall);
}

void BusBody::LateUpdate() {
  if (Door) {
    const engine::Ref<engine::GameObject>& pose = DoorOn ? DoorOpen : DoorClose;
    if (pose) {
      engine::Transform& door = Door->transform();
      // The pose is read anew each frame in world space, so the target moves with the bus. At 1
      // m/s a 0.02 s frame moves the door 2 cm.
      door.SetPosition(
          engine::MoveTowards(door.position(), pose->transform().position(), DoorSpeed * runtime().time().deltaTime()));
    }
  }
  // The automatic door only opens; seating the last passenger or the job's end closes it.
  if (AutoDoor && passengerBoarding) DoorOn = true;
}

}  // namespace game
