#pragma once
// The world-space size of what draws an object.
#include <optional>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Size of the bounds of the first mesh renderer on `object` or below it; none without one.
std::optional<glm::vec3> RendererSize(const engine::GameObject& object);

}  // namespace game
