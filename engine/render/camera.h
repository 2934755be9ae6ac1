#pragma once
// A view of the world. Enabled cameras render every frame in order of `depth` (lower first) into
// the screen, or into `targetTexture`; a disabled camera renders only when `Render()` is called
// (mirrors). Matrices follow engine/render/matrices.h: worldToCameraMatrix is GL camera space
// (looking down -Z), projectionMatrix GL clip space.
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
constexpr std::array<std::pair<std::string_view, CameraClearFlags>, 4> EnumEntries(CameraClearFlags) {
  return {{{"Skybox", CameraClearFlags::Skybox},
           {"SolidColor", CameraClearFlags::SolidColor},
           {"Depth", CameraClearFlags::Depth},
           {"Nothing", CameraClearFlags::Nothing}}};
}

struct ViewRay {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  static void Describe(TypeBuilder<Camera>& t);

  bool orthographic = false;
  float fieldOfView = 60.0f;  // vertical, degrees
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  int cullingMask = -1;  // bit per layer
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the target, 0..1 from bottom-left
  std::shared_ptr<RenderTexture> targetTexture;

  // Width / height of the pixel rect unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_.reset(); }

  glm::mat4 projectionMatrix() const;
  void SetProjectionMatrix(const glm::mat4& m) { projection_ = m; }
  void ResetProjectionMatrix() { projection_.reset(); }
  bool hasCustomProjection() const { return projection_.has_value(); }
  glm::mat4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const glm::mat4& m) { view_ = m; }
  void ResetWorldToCameraMatrix() { view_.reset(); }
  glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
  // The projection the camera would have without an override.
  glm::mat4 NonObliqueProjection() const;

  // Pixels of the target (screen or texture) that the rect covers.
  glm::ivec2 targetSize() const;
  glm::ivec4 pixelRect() const;
  int pixelWidth() const { return pixelRect().z; }
  int pixelHeight() const { return pixelRect().w; }

  // Viewport: 0..1 from the bottom-left of the rect, z = distance along the view.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // Screen pixels from the bottom-left, z = distance along the view.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  ViewRay ScreenPointToRay(const glm::vec2& pixel) const;
  ViewRay ViewportPointToRay(const glm::vec2& viewport) const;

  // Renders this camera now (with a window); nothing happens headless.
  void Render();
  // The first enabled camera tagged "MainCamera".
  static Camera* Main(const Runtime& runtime);
  // The camera rendering at this moment (inside OnWillRenderObject, say), else null.
  static Camera* Current(const Runtime& runtime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSubsystem;
  std::optional<float> aspect_;
  std::optional<glm::mat4> projection_;
  std::optional<glm::mat4> view_;
  std::size_t slot_ = 0;
};

}  // namespace engine
