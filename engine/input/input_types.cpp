#include "engine/input/input_types.h"

#include <cctype>

namespace engine {

std::string_view TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

namespace {
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() <= word.size() || text[word.size()] != ' ') return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}
}  // namespace

std::optional<Control> ParseControl(std::string_view name) {
  if (StartsWithWord(name, "mouse")) {
    const std::string_view rest = name.substr(6);
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] < '0' + kMouseButtonCount)
      return Control{Control::Kind::Mouse, rest[0] - '0'};
    return std::nullopt;
  }
  if (StartsWithWord(name, "pad")) {
    const std::string rest(name.substr(4));
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(rest.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return Control{Control::Kind::Pad, b};
  }
  const std::string key(name);
  const SDL_Keycode code = SDL_GetKeyFromName(key.c_str());
  if (code == SDLK_UNKNOWN) return std::nullopt;
  return Control{Control::Kind::Key, code};
}

glm::vec3 AccelerationFromSensor(const float data[3], SDL_DisplayOrientation orientation) {
  const glm::vec3 d = glm::vec3(data[0], data[1], data[2]) * (-1.0f / SDL_STANDARD_GRAVITY);
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:
      return {-d.y, d.x, d.z};  // the device's right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
      return {d.y, -d.x, d.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return {-d.x, -d.y, d.z};
    default:
      return d;
  }
}

}  // namespace engine
