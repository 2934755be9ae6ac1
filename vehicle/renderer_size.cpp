/*
 * Looks up a mesh renderer through the component search and returns its bounds' size, or nullopt
 * if none turns up.
 */
#include "vehicle/renderer_size.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

std::optional<glm::vec3> RendererSize(const engine::GameObject& object) {
  const auto* renderer = object.GetComponentInChildren<engine::MeshRenderer>(true);
  if (!renderer) return std::nullopt;
  return renderer->bounds().size();
}

}  // namespace game
