#pragma once
// The OpenGL 3.3 core / GLES 3.0 device: uploads meshes and textures on first use (and again
// when their version changes), keeps one program per shader kind and keyword set, renders the
// sun's shadow map, the sky, surfaces, decals and particles. Needs a current GL context.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/frame.h"
#include "engine/render/texture.h"

namespace engine {

class GlDevice : public RenderDevice {
 public:
  // Null (with `error`) when the current context is missing or older than GL 3.3 / GLES 3.0.
  static std::unique_ptr<GlDevice> Create(std::string* error);
  ~GlDevice() override;

  void BeginFrame(glm::ivec2 screenSize) override;
  void RenderShadowMap(const ShadowPass& pass, FrameStats& stats) override;
  void DrawCamera(const CameraFrame& frame, const FrameLighting& lighting, FrameStats& stats) override;

  // "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe ..."
  static std::string ContextDescription();
  // GL_TEXTURE_MAX_ANISOTROPY given to mipmapped textures on this context (1: none).
  float textureAnisotropy() const;

 private:
  struct Impl;
  explicit GlDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Anisotropic filtering for a GL_RENDERER: 8 where the extension is, but none on a software
// rasterizer. Mesa's walks the whole footprint at the level of its short side, so its cost grows
// without bound as a surface turns edge-on: one terrain chunk at the horizon took minutes.
float TextureAnisotropyFor(std::string_view renderer, bool hasExtension);

// The screen's (default framebuffer's) pixels, rows from the top, as drawn so far this frame.
std::shared_ptr<Texture> ReadScreenPixels(glm::ivec2 size);

}  // namespace engine
