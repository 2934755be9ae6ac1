#pragma once
// The platform edge of input: SDL's events become the input service's own events, SDL's key
// codes, pad buttons and axes its own enums. Opens SDL's game controllers and accelerometers.
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/input/input_types.h"

namespace engine {

class Input;

std::optional<Key> KeyFromSdl(SDL_Keycode key);
std::optional<PadButton> PadButtonFromSdl(SDL_GameControllerButton button);
std::optional<PadAxis> PadAxisFromSdl(SDL_GameControllerAxis axis);

// SDL's accelerometer reading (m/s², the reaction to gravity, in the device's own axes, which
// for a phone are those of portrait) as acceleration in units of gravity along the screen's
// axes for the display's orientation.
glm::vec3 AccelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation);

class SdlInput {
 public:
  explicit SdlInput(Input& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Translates one event (keys, mouse, fingers, game controllers and their hot plugging,
  // sensors, window focus and size) into the input's queue. The first event opens the game
  // controllers and sensors, unless SetOpenDevices(false) (tests that feed hand-made events).
  void HandleEvent(const SDL_Event& event);
  void SetOpenDevices(bool on) { openDevices_ = on; }

 private:
  glm::vec2 FromWindow(float x, float y) const;
  bool TrackWindow(uint32_t windowId, bool again = false);
  void OpenDevices();

  Input& input_;
  std::map<int, SDL_GameController*> pads_;  // by joystick instance id
  std::vector<SDL_Sensor*> sensors_;
  std::unordered_set<SDL_SensorID> accelerometers_;
  uint32_t initialized_ = 0;  // SDL subsystems this edge started
  bool opened_ = false;
  bool openDevices_ = true;
  glm::vec2 pointScale_{1.0f, 1.0f};  // pixels per window point (high-DPI windows)
  uint32_t windowId_ = 0;
};

}  // namespace engine
