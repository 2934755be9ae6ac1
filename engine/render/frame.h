#pragma once
// What one camera draws in one frame, built on the CPU by RenderSubsystem and handed to the
// device. Nothing here touches GL.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/matrices.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  uint64_t sortKey = 0;
  float distance = 0.0f;  // from the camera, for transparent ordering
  bool receiveShadows = true;
  bool flipWinding = false;  // a mirrored model matrix
};

struct ParticleDraw {
  const ParticleSystem* system = nullptr;
  float distance = 0.0f;
};

struct LightData {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 color{1.0f};  // times intensity
  float range = 10.0f;
  float cosOuter = -1.0f;  // -1 for point lights
  float cosInner = -1.0f;
};

// Scene-wide light for a frame.
struct FrameLighting {
  bool hasSun = false;
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // where the light travels
  glm::vec3 sunColor{0.0f};                   // times intensity
  bool sunShadows = false;
  float shadowStrength = 1.0f;
  float shadowBias = 0.05f;
  bool softShadows = true;
  glm::mat4 shadowViewProjection{1.0f};
  bool shadowMapReady = false;
  std::vector<LightData> lights;  // spot and point, at most kMaxLights used
  glm::vec3 ambientSky{0.5f}, ambientGround{0.3f};
  glm::vec3 skyTop{0.2f, 0.4f, 0.7f}, skyHorizon{0.7f, 0.8f, 0.9f}, skyGround{0.4f};
  bool fog = false;
  glm::vec3 fogColor{0.7f};
  float fogStart = 400.0f, fogEnd = 1500.0f;
  float shadowDistance = 80.0f;
  int shadowResolution = 2048;
  float time = 0.0f;
};

inline constexpr int kMaxLights = 8;

struct CameraFrame {
  Camera* camera = nullptr;
  glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0};  // for billboards, world space
  Frustum frustum{};
  glm::ivec4 viewport{0};  // pixels in the target
  glm::ivec2 targetSize{0};
  RenderTexture* target = nullptr;  // null: the screen
  CameraClearFlags clear = CameraClearFlags::Skybox;
  Color background;
  bool invertCulling = false;
  std::vector<DrawItem> items;  // in draw order: opaque, decals, transparent
  std::vector<ParticleDraw> particles;  // far to near
  std::vector<MeshRenderer*> seen;      // renderers inside the frustum this frame
};

struct ShadowPass {
  glm::mat4 viewProjection{1.0f};
  std::vector<DrawItem> casters;
  int resolution = 2048;
};

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int staticBatches = 0;
  int shadowCasters = 0;
  int particles = 0;
};

// Where frames are drawn: the GL device, or nothing (headless and CPU-only measurements).
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void BeginFrame(glm::ivec2 screenSize) = 0;
  virtual void RenderShadowMap(const ShadowPass& pass, FrameStats& stats) = 0;
  virtual void DrawCamera(const CameraFrame& frame, const FrameLighting& lighting, FrameStats& stats) = 0;
};

}  // namespace engine
