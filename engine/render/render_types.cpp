/*
 * Fills the global registry with the render components in one call; a new component of this folder
 * needs its own Add line here.
 */
#include "engine/render/render_types.h"

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/planar_mirror.h"

namespace engine {

void RegisterRenderTypes() {
  Registry& r = Registry::Global();
  r.Add<Camera>();
  r.Add<MeshFilter>();
  r.Add<MeshRenderer>();
  r.Add<Light>();
  r.Add<RenderSettings>();
  r.Add<ParticleSystem>();
  r.Add<PlanarMirror>();
}

}  // namespace engine
