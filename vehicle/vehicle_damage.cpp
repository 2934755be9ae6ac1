// Damage and effects: visual wheels and camber, righting an overturned vehicle, dents and smoke.
#include "engine/physics/wheel_collider.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// Not built yet: the vehicle drives without them, its wheel models stand still and it takes no dents.
void VehicleController::ResetCar() {}
void VehicleController::WheelAlign() {}
void VehicleController::WheelCamber(engine::WheelCollider&) {}
void VehicleController::Damage() {}
void VehicleController::SmokeInit() {}
void VehicleController::DamageInit() {}
void VehicleController::SmokeWeedEveryday(GroundMaterial) {}

}  // namespace game
