/*
 * Copies one of two sets of chase numbers, solo or with the trailer, into the main camera's
 * FollowCamera. Apply does the copying and remembers the trailer state it used; Update compares
 * that with the present state each frame and applies again only when they differ. A change to the
 * fields alone therefore shows only at the next enable or trailer change.
 */
#include "camera/vehicle_camera_distance.h"

#include "camera/follow_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/camera.h"
#include "vehicle/trailer_hitch.h"

namespace game {

bool VehicleCameraDistance::TrailerShown() const {
  const auto* hitch = GetComponent<TrailerHitch>();
  return hitch && hitch->Trailer && hitch->Trailer->activeSelf();
}

bool VehicleCameraDistance::Apply() {
  engine::Runtime& rt = runtime();
  engine::GameObject* camera = nullptr;
  if (engine::Camera* main = engine::Camera::Main(rt))
    camera = &main->gameObject();
  else
    camera = rt.FindWithTag("MainCamera");
  FollowCamera* follow = camera ? camera->GetComponent<FollowCamera>() : nullptr;
  if (!follow) return false;
  // Recorded only once a FollowCamera was found, so a call that failed leaves the last applied
  // state as it was.
  appliedWithTrailer_ = TrailerShown();
  // trailerDistance switches the whole trailer set: at 0 the other two trailer values are ignored.
  // With trailerDistance 14 and trailerHeight 0 the camera goes 14 back at the solo height.
  const bool far = appliedWithTrailer_ && trailerDistance > 0.0f;
  follow->distance = far ? trailerDistance : distance;
  follow->height = far && trailerHeight > 0.0f ? trailerHeight : height;
  follow->heightOffset = far && trailerHeightOffset > 0.0f ? trailerHeightOffset : heightOffset;
  return true;
}

void VehicleCameraDistance::OnEnable() { Apply(); }

// A vehicle placed before the camera in a scene is enabled before the camera exists.
void VehicleCameraDistance::Start() { Apply(); }

void VehicleCameraDistance::Update() {
  if (TrailerShown() != appliedWithTrailer_) Apply();
}

void VehicleCameraDistance::Describe(engine::TypeBuilder<VehicleCameraDistance>& t) {
  t.Name("VehicleCameraDistance");
  t.Field("distance", &VehicleCameraDistance::distance);
  t.Field("height", &VehicleCameraDistance::height);
  t.Field("trailerDistance", &VehicleCameraDistance::trailerDistance);
  t.Field("trailerHeight", &VehicleCameraDistance::trailerHeight);
  t.Field("heightOffset", &VehicleCameraDistance::heightOffset);
  t.Field("trailerHeightOffset", &VehicleCameraDistance::trailerHeightOffset);
}

}  // namespace game
