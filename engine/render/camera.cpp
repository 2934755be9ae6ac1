/*
 * Derives a camera's pixel rectangle, matrices and point conversions on demand from its public
 * fields, transform and optional overrides. Nothing computed is cached, so a changed field shows
 * in the next call. Sizes flow from targetSize through pixelRect to aspect and the projection, and
 * the conversions build on the two matrices. Enabling and disabling register the camera with the
 * RenderSubsystem, whose list Main searches.
 */
#include "engine/render/camera.h"

#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/render/matrices.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/render_texture.h"

namespace engine {

// The aspect and matrix overrides are not registered as fields here; of them, only the two matrix
// resets are exposed, as methods.
void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Name("Camera");
  t.Field("orthographic", &Camera::orthographic);
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("depth", &Camera::depth);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("rect", &Camera::rect);
  t.Field("targetTexture", &Camera::targetTexture);
  t.Method("Render", &Camera::Render);
  t.Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
  t.Method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix);
}

glm::ivec2 Camera::targetSize() const {
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  const RenderSubsystem* rs = RenderSubsystem::Of(runtime());
  // The fixed size keeps pixelRect and aspect usable when there is no render subsystem.
  return rs ? rs->screenSize() : glm::ivec2(1920, 1080);
}

glm::ivec4 Camera::pixelRect() const {
  const glm::vec2 size(targetSize());
  const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
  const int x = static_cast<int>(r.x * size.x + 0.5f), y = static_cast<int>(r.y * size.y + 0.5f);
  // Width is cut to what remains right of x, then rounded: on a 1920-wide target, x 0.5 and width
  // 0.75 give 960 pixels from 960. The minimum of 1 keeps aspect and ScreenPointToRay from
  // dividing by zero.
  const int w = std::max(1, static_cast<int>(std::min(r.z, 1.0f - r.x) * size.x + 0.5f));
  const int h = std::max(1, static_cast<int>(std::min(r.w, 1.0f - r.y) * size.y + 0.5f));
  return {x, y, w, h};
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  const glm::ivec4 r = pixelRect();
  return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::NonObliqueProjection() const {
  // Near stays positive and far is pushed beyond it, since equal planes would make the depth terms
  // divide by zero: near 0.3 with far 0.1 uses far 0.301.
  const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  return orthographic ? OrthographicProjection(orthographicSize, aspect(), n, f)
                      : PerspectiveProjection(fieldOfView, aspect(), n, f);
}

glm::mat4 Camera::projectionMatrix() const { return projection_ ? *projection_ : NonObliqueProjection(); }

glm::mat4 Camera::worldToCameraMatrix() const {
  // While an override is set, moving the transform has no effect on the view.
  if (view_) return *view_;
  return WorldToCameraMatrix(transform().position(), transform().rotation());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 cam = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * cam;
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Maps clip -w..w to 0..1, so a clip.x of 0 lands at 0.5. Depth comes from camera space, where
  // forward is -Z, so points in front give a positive z.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -cam.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::ivec4 r = pixelRect();
  return {static_cast<float>(r.x) + v.x * static_cast<float>(r.z), static_cast<float>(r.y) + v.y * static_cast<float>(r.w), v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const ViewRay ray = ViewportPointToRay({viewport.x, viewport.y});
  // z is a distance along the view axis, not along the ray.
  const glm::vec3 forward = glm::normalize(glm::vec3(cameraToWorldMatrix() * glm::vec4(0, 0, -1, 0)));
  // This is the cosine between ray and view axis; at 0.5, advancing 10 along the axis takes 20
  // along the ray.
  const float along = glm::dot(ray.direction, forward);
  return ray.origin + ray.direction * (viewport.z / (std::abs(along) > 1e-6f ? along : 1e-6f));
}

// Unprojects the same point at NDC depths -1 and 1 and joins the results, so the ray starts on the
// near plane. Inverting the combined matrix makes this work for perspective, orthographic and
// overridden matrices alike.
ViewRay Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

ViewRay Camera::ScreenPointToRay(const glm::vec2& pixel) const {
  // Undoes the x and y mapping of WorldToScreenPoint; pixels outside the rect are not clamped and
  // give viewport values outside 0..1.
  const glm::ivec4 r = pixelRect();
  return ViewportPointToRay({(pixel.x - static_cast<float>(r.x)) / static_cast<float>(r.z),
                             (pixel.y - static_cast<float>(r.y)) / static_cast<float>(r.w)});
}

void Camera::Render() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->RenderCamera(*this);
}

Camera* Camera::Main(const Runtime& runtime) {
  if (const RenderSubsystem* rs = RenderSubsystem::Of(runtime)) {
    for (Camera* c : rs->cameras())
      if (c->gameObject().tag() == "MainCamera") return c;
    // With a subsystem present its list is final; the object scan below runs only without one.
    return nullptr;
  }
  Camera* found = nullptr;
  runtime.ForEachObject([&](GameObject& o) {
    // The callback has no way to stop the walk, so later objects are skipped once a match is
    // found.
    if (found || !o.activeInHierarchy() || o.destroyed() || o.tag() != "MainCamera") return;
    if (Camera* c = o.GetComponent<Camera>(); c && c->enabled()) found = c;
  });
  return found;
}

Camera* Camera::Current(const Runtime& runtime) {
  const RenderSubsystem* rs = RenderSubsystem::Of(runtime);
  return rs ? rs->currentCamera() : nullptr;
}

void Camera::OnEnable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Add(*this);
}
void Camera::OnDisable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Remove(*this);
}

}  // namespace engine
