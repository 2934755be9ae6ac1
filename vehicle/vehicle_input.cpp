// Driver input: the keyboard and pads today; the on-screen buttons, the on-screen wheel and tilt
// steering fill the functions that wait here.
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;
using engine::Lerp;

void VehicleController::KeyboardControlling() {
  const float dt = runtime().time().deltaTime();
  const engine::Input& in = *input_;
  if (in.GetKeyDown("I")) KillOrStartEngine();
  const float vertical = in.GetAxis("Vertical");
  gasInput = Lerp(gasInput, changingGear ? 0.0f : Clamp01(vertical), dt * 40.0f);
  brakeInput = Lerp(brakeInput, -Clamp(vertical, -1.0f, 0.0f), dt * 40.0f);
  handbrakeInput = in.GetAxis("Jump");
  steerInput = Lerp(steerInput, in.GetAxis("Horizontal"), dt * 40.0f);
  ApplySteering(*FrontLeftWheelCollider);
  ApplySteering(*FrontRightWheelCollider);
  boostInput = in.GetButton("Fire2") ? 1.5f : 1.0f;
  // Only the on-screen path switches the head-light objects; without this the key L would
  // change nothing one could see.
  for (const auto& light : headLights)
    if (light) light->SetActive(headLightsOn);
}

// The on-screen and tilt paths are not built yet; the vehicle drives from its input fields.
void VehicleController::WidgetKitControlling() {}
void VehicleController::UIControlling() {}
void VehicleController::MobileSteeringInputs() {}
void VehicleController::SteeringWheelControlling() {}
void VehicleController::FindDriveButtons() {}
void VehicleController::MobileGUI() {}
void VehicleController::SteeringWheelInit() {}

}  // namespace game
