#include "camera/vehicle_camera_distance.h"

#include "camera/follow_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/camera.h"

namespace game {

bool VehicleCameraDistance::Apply() {
  engine::Runtime& rt = runtime();
  engine::GameObject* camera = nullptr;
  if (engine::Camera* main = engine::Camera::Main(rt))
    camera = &main->gameObject();
  else
    camera = rt.FindWithTag("MainCamera");
  FollowCamera* follow = camera ? camera->GetComponent<FollowCamera>() : nullptr;
  if (!follow) return false;
  follow->distance = distance;
  follow->height = height;
  return true;
}

void VehicleCameraDistance::OnEnable() { Apply(); }

// A vehicle placed before the camera in a scene is enabled before the camera exists.
void VehicleCameraDistance::Start() { Apply(); }

void VehicleCameraDistance::Describe(engine::TypeBuilder<VehicleCameraDistance>& t) {
  t.Name("VehicleCameraDistance");
  t.Field("distance", &VehicleCameraDistance::distance);
  t.Field("height", &VehicleCameraDistance::height);
}

}  // namespace game
