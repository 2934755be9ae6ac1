#pragma once

namespace engine {

// Makes the render components known to scene files: Camera, MeshFilter, MeshRenderer, Light,
// RenderSettings, ParticleSystem, PlanarMirror.
void RegisterRenderTypes();

}  // namespace engine
