/*
 * Renders a flat mirror's reflection into a texture just before the mirror is drawn. For the
 * current camera it sets up a second camera with a mirrored view, renders it by hand, and gives
 * the texture and a projection matrix to the mirror's own material. The texture and camera are
 * made on demand and reused; the texture is dropped on disable, the camera object on destroy.
 */
#include "engine/render/planar_mirror.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/matrices.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/render_texture.h"

namespace engine {

void PlanarMirror::Describe(TypeBuilder<PlanarMirror>& t) {
  t.Name("PlanarMirror");
  t.Field("textureSize", &PlanarMirror::textureSize);
  t.Field("clipPlaneOffset", &PlanarMirror::clipPlaneOffset);
  t.Field("reflectLayers", &PlanarMirror::reflectLayers);
}

void PlanarMirror::OnWillRenderObject() {
  RenderSubsystem* rs = RenderSubsystem::Of(runtime());
  Camera* viewer = Camera::Current(runtime());
  // A mirror seen in a mirror (or in any texture view) shows what it last held.
  if (!rs || !viewer || rendering_ || viewer->targetTexture) return;
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial()) return;

  // Comparing the width is enough because the texture is square. A changed `textureSize` takes
  // effect at the next render.
  if (!texture_ || texture_->width() != textureSize) {
    texture_ = std::make_shared<RenderTexture>(textureSize, textureSize, 16, "__MirrorReflection" + std::to_string(id().index));
  }
  Camera* cam = camera_.get();
  if (!cam) {
    GameObject* o = scene().CreateObject("Mirror Refl Camera " + std::to_string(id().index));
    cam = o->AddComponent<Camera>();
    cam->SetEnabled(false);  // rendered by hand below
    camera_ = cam;
  }
  // Copied on every call, since the viewer's settings can change and different cameras may look at
  // the same mirror.
  cam->clearFlags = viewer->clearFlags;
  cam->backgroundColor = viewer->backgroundColor;
  cam->nearClipPlane = viewer->nearClipPlane;
  cam->farClipPlane = viewer->farClipPlane;
  cam->fieldOfView = viewer->fieldOfView;
  cam->orthographic = viewer->orthographic;
  cam->orthographicSize = viewer->orthographicSize;
  cam->SetAspect(viewer->aspect());
  cam->targetTexture = texture_;
  // Layer bit 4 is left out whatever `reflectLayers` says.
  cam->cullingMask = reflectLayers & ~(1 << 4);

  const glm::vec3 pos = transform().position();
  // The reflecting side faces against the object's forward axis.
  const glm::vec3 normal = -transform().forward();
  // The plane is stored as (n, d) with dot(n, x) + d = 0. For normal (0,1,0), height 2 and an
  // offset of 0.1, d is -2.1, so the plane lies at height 2.1.
  const glm::vec4 plane(normal, -glm::dot(normal, pos) - clipPlaneOffset);
  const glm::mat4 reflection = ReflectionMatrix(plane);
  // World points are reflected first, then taken into the viewer's space.
  const glm::mat4 view = viewer->worldToCameraMatrix() * reflection;
  cam->SetWorldToCameraMatrix(view);
  // Clipping at the mirror plane keeps things behind the mirror out of the reflection.
  const glm::vec4 clip = CameraSpacePlane(view, pos, normal, 1.0f, clipPlaneOffset);
  cam->SetProjectionMatrix(ObliqueProjection(viewer->projectionMatrix(), clip));

  // A reflection reverses triangle winding, so culling is flipped for this render and then put
  // back to the saved value.
  const bool invert = rs->invertCulling();
  rs->SetInvertCulling(!invert);
  // Stops this mirror from starting another render of itself while its camera is drawing.
  rendering_ = true;
  cam->Render();
  rendering_ = false;
  rs->SetInvertCulling(invert);

  Material* m = renderer->material();  // its own copy: the matrix is this mirror's
  m->SetTexture("_ReflectionTex", texture_);
  // Column by column, this maps clip coordinates from -1..1 to 0..1 after the divide by w: x = -1
  // becomes 0 and x = 1 becomes 1. The full product takes the mirror's local positions to texture
  // coordinates as seen by the viewer.
  const glm::mat4 scaleOffset(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
  m->SetMatrix("_ProjMatrix", scaleOffset * viewer->projectionMatrix() * viewer->worldToCameraMatrix() *
                                  transform().localToWorldMatrix());
}

void PlanarMirror::OnDisable() { texture_.reset(); }

void PlanarMirror::OnDestroy() {
  // The camera lives on a separate object made in the scene, so it has to be destroyed explicitly.
  if (Camera* c = camera_.get()) runtime().Destroy(&c->gameObject());
}

}  // namespace engine
