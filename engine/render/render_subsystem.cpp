/*
 * Turns the registered renderers, cameras, lights, particle systems and settings into draw lists
 * for a RenderDevice. Render brings the static batches up to date, gathers lighting, draws the
 * shadow map and then calls RenderOne for each camera, where BuildFrame culls, runs callbacks and
 * sorts before the device draws. A callback may re-enter through RenderCamera, so current_, depth_
 * and the busy flags in frames_ track nested renders. With no device, culling, callbacks and
 * statistics still run.
 */
#include "engine/render/render_subsystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

// Side of the square X/Z cells that split static batches, so that one batch does not span the
// whole world and defeat culling.
constexpr float kStaticCell = 128.0f;

glm::vec3 Rgb(const Color& c, float k = 1.0f) { return glm::vec3(c.r, c.g, c.b) * k; }

// The sort in BuildFrame uses the same 2500 limit for blended materials; change both together.
bool Transparent(const Material& m) { return m.renderQueue() >= 2500; }

// Looks the filter up only when the cached reference yields nothing, which saves a component
// search per renderer and frame.
MeshFilter* FilterOf(MeshRenderer& r, Ref<MeshFilter>& cache) {
  MeshFilter* f = cache.get();
  if (!f) {
    f = r.GetComponent<MeshFilter>();
    cache = f;
  }
  return f;
}

// Layer 4 with mask 16 gives 16 >> 4 = 1, so it is in; mask -1 holds all 32 layers. The unsigned
// casts and the & 31 keep the shift well defined.
bool LayerIn(int layer, int mask) { return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(layer & 31)) & 1u; }

}  // namespace

// Geometry merged from several static renderers. Its vertices are already in world space, so it is
// drawn with an identity matrix, and it owns the material that draw items point to by raw pointer.
struct RenderSubsystem::StaticBatch {
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;
  Bounds bounds;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
};

RenderSubsystem::RenderSubsystem(Runtime& runtime, std::unique_ptr<RenderDevice> device)
    : runtime_(runtime), device_(std::move(device)) {
  // Components enabled before this subsystem existed register now.
  runtime.ForEachObject([this](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) Add(*r);
      else if (auto* cam = dynamic_cast<Camera*>(c.get())) Add(*cam);
      else if (auto* l = dynamic_cast<Light*>(c.get())) Add(*l);
      else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) Add(*p);
      else if (auto* s = dynamic_cast<RenderSettings*>(c.get())) Add(*s);
    }
  });
}

RenderSubsystem::~RenderSubsystem() = default;

RenderSubsystem* RenderSubsystem::Of(const Runtime& runtime) { return runtime.GetSubsystem<RenderSubsystem>(); }

// Keeps both sides at least 1, so a 0 x 720 window counts as 1 x 720.
void RenderSubsystem::SetScreenSize(glm::ivec2 size) { screenSize_ = glm::max(size, glm::ivec2(1)); }

// ---- registration ------------------------------------------------------------------------------

template <class T>
void RenderSubsystem::AddTo(std::vector<T*>& list, T& item, std::size_t& slot) {
  // Adding an item twice does nothing, so a component found by the constructor may safely register
  // again.
  if (slot < list.size() && list[slot] == &item) return;
  slot = list.size();
  list.push_back(&item);
}

template <class T>
bool RenderSubsystem::RemoveFrom(std::vector<T*>& list, T& item, std::size_t& slot) {
  // The item's stored slot must still point back at it; otherwise it is not in this list and
  // nothing changes.
  if (slot >= list.size() || list[slot] != &item) return false;
  // Constant-time removal: the last item moves into the gap and learns its new slot. With A, B, C,
  // removing A leaves C, B, so list order is not registration order after a removal. The slot is
  // cleared last because the item may itself be the last one, and then the line before has just
  // written to it.
  list[slot] = list.back();
  list[slot]->slot_ = slot;
  list.pop_back();
  slot = static_cast<std::size_t>(-1);
  return true;
}


void RenderSubsystem::Add(MeshRenderer& r) {
  AddTo(renderers_, r, r.slot_);
  if (r.isStatic) staticDirty_ = true;
}
void RenderSubsystem::Remove(MeshRenderer& r) {
  // Only a renderer that was really listed, and that a batch may contain, forces a rebuild.
  if (RemoveFrom(renderers_, r, r.slot_) && (r.batched_ || r.isStatic)) staticDirty_ = true;
  r.batched_ = false;
  r.staticSeen_ = false;
  // Cleared without sending OnBecameInvisible; if the renderer returns and is seen, it gets
  // OnBecameVisible again.
  r.visible_ = false;
}
void RenderSubsystem::Add(Camera& c) { AddTo(cameras_, c, c.slot_); }
void RenderSubsystem::Remove(Camera& c) {
  RemoveFrom(cameras_, c, c.slot_);
  // A busy frame is still being filled or drawn further up the call stack, so it must not be freed
  // here.
  if (auto it = frames_.find(&c); it != frames_.end() && !it->second.busy) frames_.erase(it);
}
void RenderSubsystem::Add(Light& l) { AddTo(lights_, l, l.slot_); }
void RenderSubsystem::Remove(Light& l) { RemoveFrom(lights_, l, l.slot_); }
void RenderSubsystem::Add(ParticleSystem& p) { AddTo(particles_, p, p.slot_); }
void RenderSubsystem::Remove(ParticleSystem& p) { RemoveFrom(particles_, p, p.slot_); }
void RenderSubsystem::Add(RenderSettings& s) { AddTo(settings_, s, s.slot_); }
void RenderSubsystem::Remove(RenderSettings& s) { RemoveFrom(settings_, s, s.slot_); }

// Batches hold copies of the geometry, which would go on being drawn after their renderers are
// gone.
void RenderSubsystem::SceneUnloading(Runtime&, Scene&) { staticDirty_ = true; }

// Null if the camera has no stored frame. The frame belongs to this subsystem, is overwritten when
// the camera renders again, and can be freed when the camera is removed.
const CameraFrame* RenderSubsystem::LastFrameOf(const Camera& camera) const {
  auto it = frames_.find(&camera);
  return it == frames_.end() ? nullptr : it->second.frame.get();
}

// ---- static batching ---------------------------------------------------------------------------

void RenderSubsystem::RebuildStaticBatches() {
  staticDirty_ = false;
  batches_.clear();
  using Key = std::tuple<const Material*, int, bool, bool, int, int>;
  struct Member {
    MeshRenderer* renderer;
    const Mesh* mesh;
    int subMesh;
    glm::mat4 model;
  };
  std::map<Key, std::vector<Member>> groups;
  // The group keys hold raw material pointers; this maps them back to their owners for the
  // finished batches.
  std::map<const Material*, std::shared_ptr<Material>> keep;
  for (MeshRenderer* r : renderers_) {
    r->batched_ = false;
    // Recorded for skipped renderers too, since Render compares it with isStatic to notice a flag
    // changed at run time.
    r->staticSeen_ = r->isStatic;
    if (!r->isStatic || r->materials.empty()) continue;
    // One set instanced_ flag keeps the whole renderer out of the batches; it is then drawn on its
    // own each frame.
    if (std::find(r->instanced_.begin(), r->instanced_.end(), true) != r->instanced_.end()) continue;
    const MeshFilter* f = r->GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh() || !f->sharedMesh()->Valid()) continue;
    const Mesh& mesh = *f->sharedMesh();
    // The combined vertices and staticBounds_ keep this matrix until the next rebuild.
    const glm::mat4 model = r->transform().localToWorldMatrix();
    r->staticBounds_ = TransformBounds(model, mesh.bounds());
    // floor rather than a plain cast: x = 130 falls in cell 1 and x = -5 in cell -1, whereas
    // truncation would put -5 and 5 together in cell 0.
    const int cx = static_cast<int>(std::floor(r->staticBounds_.center.x / kStaticCell));
    const int cz = static_cast<int>(std::floor(r->staticBounds_.center.z / kStaticCell));
    bool all = true;
    for (int s = 0; s < std::max(mesh.subMeshCount(), 1); ++s) {
      // With fewer materials than submeshes the last material serves the rest: with 2 materials,
      // submesh 3 uses material 1. The shadow and camera passes use the same rule.
      const auto& m = r->materials[std::min<std::size_t>(static_cast<std::size_t>(s), r->materials.size() - 1)];
      if (!m || Transparent(*m)) {
        all = false;
        continue;
      }
      keep[m.get()] = m;
      groups[{m.get(), r->gameObject().layer(), r->castShadows, r->receiveShadows, cx, cz}].push_back({r, &mesh, s, model});
    }
    // Set only if all submeshes could be batched. The other passes skip batched renderers, so a
    // partly batched one would lose its remaining submeshes.
    r->batched_ = all;
  }
  // A renderer with a transparent submesh is drawn whole on its own; take it back out.
  for (auto& [key, members] : groups)
    std::erase_if(members, [](const Member& m) { return !m.renderer->batched_; });

  for (auto& [key, members] : groups) {
    if (members.empty()) continue;
    // One mesh with colours is enough to give the batch a colour array; members without colours
    // are filled with white to keep the arrays the same length.
    bool anyColors = false;
    std::size_t vertexCount = 0, indexCount = 0;
    for (const Member& m : members) {
      anyColors = anyColors || !m.mesh->colors().empty();
      vertexCount += m.mesh->vertices().size();
      indexCount += m.mesh->subMeshCount() > 0 ? m.mesh->subMesh(m.subMesh).count : 0;
    }
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> idx;
    v.reserve(vertexCount);
    n.reserve(vertexCount);
    uv.reserve(vertexCount);
    idx.reserve(indexCount);
    Bounds bounds = members.front().renderer->staticBounds_;
    for (const Member& m : members) {
      const Mesh& mesh = *m.mesh;
      if (mesh.subMeshCount() == 0) continue;
      // Indices are shifted by the vertices already merged: after a 24-vertex mesh, triangle 0, 1,
      // 2 becomes 24, 25, 26.
      const auto base = static_cast<uint32_t>(v.size());
      // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
      // A negative determinant means the transform mirrors the mesh and reverses its winding.
      // Swapping the last two indices of each triangle restores it, so 24, 25, 26 is stored as 24,
      // 26, 25 and the batch needs no flip when drawn.
      const bool flip = glm::determinant(glm::mat3(m.model)) < 0.0f;
      // Only the vertices the submesh uses would be tighter; whole meshes keep indices simple.
      for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        v.push_back(glm::vec3(m.model * glm::vec4(mesh.vertices()[i], 1.0f)));
        n.push_back(mesh.normals().empty() ? glm::vec3(0, 1, 0) : glm::normalize(normalMatrix * mesh.normals()[i]));
        uv.push_back(mesh.uv().empty() ? glm::vec2(0.0f) : mesh.uv()[i]);
        if (anyColors) colors.push_back(mesh.colors().empty() ? Color::White() : mesh.colors()[i]);
      }
      const Mesh::SubMesh& sm = mesh.subMesh(m.subMesh);
      const auto& tri = mesh.triangles();
      // The bound drops an incomplete triangle at the end of the submesh.
      for (uint32_t i = sm.first; i + 3 <= sm.first + sm.count; i += 3) {
        if (flip) idx.insert(idx.end(), {base + tri[i], base + tri[i + 2], base + tri[i + 1]});
        else idx.insert(idx.end(), {base + tri[i], base + tri[i + 1], base + tri[i + 2]});
      }
      bounds.Encapsulate(m.renderer->staticBounds_);
    }
    auto batch = std::make_unique<StaticBatch>();
    batch->material = keep[std::get<0>(key)];
    batch->mesh = std::make_shared<Mesh>("Combined Mesh (" + batch->material->name() + ")");
    batch->mesh->SetVertices(std::move(v));
    batch->mesh->SetNormals(std::move(n));
    batch->mesh->SetUV(std::move(uv));
    if (anyColors) batch->mesh->SetColors(std::move(colors));
    batch->mesh->SetTriangles(std::move(idx));
    batch->bounds = bounds;
    batch->layer = std::get<1>(key);
    batch->castShadows = std::get<2>(key);
    batch->receiveShadows = std::get<3>(key);
    batches_.push_back(std::move(batch));
  }
}

// ---- one frame ---------------------------------------------------------------------------------

void RenderSubsystem::GatherLighting() {
  FrameLighting& L = lighting_;
  const SceneLook defaults;
  // Only the first listed settings component counts; without one the SceneLook defaults apply.
  const SceneLook& look = settings_.empty() ? defaults : static_cast<const SceneLook&>(*settings_.front());
  L.ambientSky = Rgb(look.ambientSkyColor, look.ambientIntensity);
  L.ambientGround = Rgb(look.ambientGroundColor, look.ambientIntensity);
  L.skyTop = Rgb(look.skyTopColor);
  L.skyHorizon = Rgb(look.skyHorizonColor);
  L.skyGround = Rgb(look.skyGroundColor);
  L.fog = look.fog;
  L.fogColor = Rgb(look.fogColor);
  L.fogStart = look.fogStartDistance;
  // Keeps the end beyond the start, so the fog range is never zero or negative.
  L.fogEnd = std::max(look.fogEndDistance, look.fogStartDistance + 1e-3f);
  L.shadowDistance = std::max(look.shadowDistance, 1.0f);
  L.shadowResolution = std::clamp(look.shadowResolution, 256, 8192);
  L.time = static_cast<float>(runtime_.time().time());

  // Takes the first directional light, but lets a later one replace it if the first casts no
  // shadows and the later one does. For lights with shadows None, None, Soft, Hard the third is
  // chosen, and the fourth cannot displace it.
  const Light* sun = nullptr;
  for (const Light* l : lights_)
    if (l->type == LightType::Directional && (!sun || (sun->shadows == LightShadows::None && l->shadows != LightShadows::None)))
      sun = l;
  L.hasSun = sun != nullptr;
  L.sunShadows = false;
  // Stays false until RenderShadows has run for this lighting, so a map from an earlier frame is
  // not taken for a current one.
  L.shadowMapReady = false;
  if (sun) {
    L.sunDirection = glm::normalize(sun->transform().forward());
    L.sunColor = Rgb(sun->color, sun->intensity);
    L.sunShadows = sun->shadows != LightShadows::None;
    L.softShadows = sun->shadows == LightShadows::Soft;
    L.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    L.shadowBias = sun->shadowBias;
  }
  L.lights.clear();
  for (const Light* l : lights_) {
    // Directional lights other than the sun are left out, and lights past kMaxLights are dropped
    // in list order, not by distance or brightness.
    if (l->type == LightType::Directional || static_cast<int>(L.lights.size()) >= kMaxLights) continue;
    LightData d;
    d.position = l->transform().position();
    d.direction = glm::normalize(l->transform().forward());
    d.color = Rgb(l->color, l->intensity);
    d.range = std::max(l->range, 1e-3f);
    if (l->type == LightType::Spot) {
      // spotAngle is the full cone: 60 degrees gives an outer half angle of 30 and an inner one of
      // 24, and both are stored as cosines.
      const float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f;
      d.cosOuter = std::cos(glm::radians(half));
      d.cosInner = std::cos(glm::radians(half * 0.8f));
    }
    L.lights.push_back(d);
  }
}

void RenderSubsystem::RenderShadows(const CameraFrame& view) {
  // An ortho box around the slice of the view that gets shadows, snapped to whole texels so
  // shadows do not shimmer as the camera moves.
  const Camera& cam = *view.camera;
  const float near = std::max(cam.nearClipPlane, 0.01f);
  const float far = std::min(lighting_.shadowDistance, cam.farClipPlane);
  const glm::mat4 invView = glm::inverse(view.view);
  glm::vec3 corners[8];
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const float aspect = cam.aspect();
  int k = 0;
  // The eight corners of the slice between near and far, carried from view to world space. View
  // space looks down -Z, hence -d. An orthographic camera has the same half height at both ends.
  for (float d : {near, far})
    for (float sy : {-1.0f, 1.0f})
      for (float sx : {-1.0f, 1.0f}) {
        const float h = cam.orthographic ? cam.orthographicSize : d * tanHalf;
        corners[k++] = glm::vec3(invView * glm::vec4(sx * h * aspect, sy * h, -d, 1.0f));
      }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  // A sphere around the corners keeps its size as the camera turns, and rounding it up hides small
  // numeric changes. A box of changing size would change the texel size and make shadow edges
  // crawl.
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius);
  const glm::vec3 dir = lighting_.sunDirection;
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical sun
  // uses Z.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + 300.0f;  // casters between the sun and the slice
  glm::mat4 lightView = glm::lookAtRH(centre - dir * back, centre, up);
  // The world size of one shadow map texel: a radius of 50 at resolution 2048 gives 100 / 2048,
  // about 0.049.
  const float texel = 2.0f * radius / static_cast<float>(lighting_.shadowResolution);
  // Snaps the world origin as seen by the light. With texel 0.05 and x = 1.03, 20.6 texels round
  // to 21, or 1.05, and the whole view shifts by 0.02. Without this, each small camera move would
  // sample the casters at different points.
  glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snapped = glm::round(glm::vec2(origin) / texel) * texel;
  lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
  // The slice's centre lies back units from the light's eye, so back + radius reaches the far side
  // of the sphere.
  const glm::mat4 lightProj = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.1f, back + radius);

  ShadowPass pass;
  pass.viewProjection = lightProj * lightView;
  pass.resolution = lighting_.shadowResolution;
  const Frustum frustum = Frustum::FromMatrix(pass.viewProjection);
  for (MeshRenderer* r : renderers_) {
    // Batched renderers cast their shadows through their batch, added below.
    if (!r->castShadows || r->batched_) continue;
    const MeshFilter* f = FilterOf(*r, r->filter_);
    if (!f || !f->sharedMesh()) continue;
    const glm::mat4& model = r->transform().localToWorldMatrix();
    if (!frustum.Intersects(TransformBounds(model, f->sharedMesh()->bounds()))) continue;
    for (int s = 0; s < f->sharedMesh()->subMeshCount(); ++s) {
      const auto& m = r->materials.empty() ? nullptr : r->materials[std::min<std::size_t>(static_cast<std::size_t>(s), r->materials.size() - 1)];
      if (!m || Transparent(*m)) continue;
      pass.casters.push_back({f->sharedMesh().get(), s, m.get(), model, 0, 0.0f, false, false});
    }
  }
  for (const auto& b : batches_)
    if (b->castShadows && frustum.Intersects(b->bounds)) pass.casters.push_back({b->mesh.get(), 0, b->material.get(), glm::mat4(1.0f), 0, 0.0f, false, false});
  stats_.shadowCasters += static_cast<int>(pass.casters.size());
  stats_.drawCalls += static_cast<int>(pass.casters.size());
  if (device_) device_->RenderShadowMap(pass, stats_);
  lighting_.shadowViewProjection = pass.viewProjection;
  lighting_.shadowMapReady = true;
}

// Fills the frame in a fixed order: camera values, culling, callbacks, then draw items. Items are
// made after the callbacks so that changes to materials or transforms made there show in this very
// frame.
void RenderSubsystem::BuildFrame(Camera& camera, CameraFrame& frame) {
  frame.camera = &camera;
  frame.view = camera.worldToCameraMatrix();
  frame.projection = camera.projectionMatrix();
  frame.viewProjection = frame.projection * frame.view;
  // Position and axes come from the inverted view matrix and not from the transform, so a camera
  // with a custom view matrix, such as a reflection, is handled correctly.
  const glm::mat4 camToWorld = glm::inverse(frame.view);
  frame.position = glm::vec3(camToWorld[3]);
  frame.right = glm::normalize(glm::vec3(camToWorld[0]));
  frame.up = glm::normalize(glm::vec3(camToWorld[1]));
  frame.frustum = Frustum::FromMatrix(frame.viewProjection);
  frame.target = camera.targetTexture.get();
  frame.targetSize = camera.targetSize();
  frame.viewport = camera.pixelRect();
  frame.clear = camera.clearFlags;
  frame.background = camera.backgroundColor;
  frame.invertCulling = invertCulling_;
  frame.items.clear();
  frame.particles.clear();

  const int mask = camera.cullingMask;
  std::vector<MeshRenderer*>& seen = frame.seen;
  seen.clear();
  for (MeshRenderer* r : renderers_) {
    if (!LayerIn(r->gameObject().layer(), mask)) continue;
    Bounds b;
    // Batched renderers are culled singly too, so they still get visibility callbacks, although
    // their batch draws them.
    if (r->batched_) {
      b = r->staticBounds_;
    } else {
      const MeshFilter* f = FilterOf(*r, r->filter_);
      if (!f || !f->sharedMesh()) continue;
      b = TransformBounds(r->transform().localToWorldMatrix(), f->sharedMesh()->bounds());
    }
    if (!frame.frustum.Intersects(b)) {
      ++stats_.culledRenderers;
      continue;
    }
    // SendVisibilityChanges reads this stamp, so being seen by one camera in the frame is enough
    // to count as visible.
    r->seenFrame_ = frame_;
    seen.push_back(r);
  }
  // Added up per camera: a renderer seen by two cameras counts twice.
  stats_.visibleRenderers += static_cast<int>(seen.size());

  // Callbacks may render other cameras (mirrors) or switch objects off; the list is ours.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    GameObject& o = seen[i]->gameObject();
    // Indexed with the size read again each time, because a callback may add components and move
    // the list's storage.
    for (std::size_t c = 0; c < o.components().size(); ++c) {
      Component* comp = o.components()[c].get();
      if (comp->isActiveAndEnabled()) comp->OnWillRenderObject();
    }
  }

  for (MeshRenderer* r : seen) {
    // Checked again because a callback may have disabled the renderer after it passed culling.
    if (r->batched_ || !r->isActiveAndEnabled()) continue;
    const MeshFilter* f = r->filter_.get();
    if (!f || !f->sharedMesh() || r->materials.empty()) continue;
    const Mesh* mesh = f->sharedMesh().get();
    const glm::mat4& model = r->transform().localToWorldMatrix();
    const float distance = glm::length(glm::vec3(model[3]) - frame.position);
    // A mirrored transform reverses the winding; the item carries this so that the device can
    // allow for it.
    const bool flip = glm::determinant(glm::mat3(model)) < 0.0f;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const Material* m = r->materials[std::min<std::size_t>(static_cast<std::size_t>(s), r->materials.size() - 1)].get();
      if (!m) continue;
      frame.items.push_back({mesh, s, m, model, 0, distance, r->receiveShadows, flip});
    }
  }
  // Batches are tested by their own bounds, so one is drawn whole even if only some of its members
  // are in view.
  for (const auto& b : batches_) {
    if (!LayerIn(b->layer, mask) || !frame.frustum.Intersects(b->bounds)) continue;
    frame.items.push_back({b->mesh.get(), 0, b->material.get(), glm::mat4(1.0f), 0,
                           glm::length(b->bounds.center - frame.position), b->receiveShadows, false});
  }
  // Lower queues come first. From 2500 up, far items go before near ones so that blending layers
  // correctly; below it, items are grouped by shader, material and mesh to reduce state changes.
  // Example: queues 3000, 2000, 3000 at distances 5, 9, 20 are drawn as 2000, then 20, then 5.
  std::sort(frame.items.begin(), frame.items.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    if (qa >= 2500) return a.distance > b.distance;  // blended: far to near
    if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  });

  for (const ParticleSystem* p : particles_) {
    if (p->particleCount() == 0 || !LayerIn(p->gameObject().layer(), mask)) continue;
    const Bounds b = p->bounds();
    if (!frame.frustum.Intersects(b)) continue;
    frame.particles.push_back({p, glm::length(b.center - frame.position)});
    stats_.particles += p->particleCount();
  }
  std::sort(frame.particles.begin(), frame.particles.end(),
            [](const ParticleDraw& a, const ParticleDraw& b) { return a.distance > b.distance; });
  stats_.drawCalls += static_cast<int>(frame.items.size() + frame.particles.size());
  for (const DrawItem& d : frame.items)
    if (d.mesh->subMeshCount() > 0) stats_.triangles += static_cast<int>(d.mesh->subMesh(d.subMesh).count / 3);
}

// Each camera keeps one frame object between renders, which saves allocating its lists again. The
// busy flag marks it as in use, so a nested render of the same camera works in a scratch frame and
// leaves the outer one intact.
void RenderSubsystem::RenderOne(Camera& camera) {
  FrameSlot& slot = frames_[&camera];
  std::unique_ptr<CameraFrame> scratch;
  CameraFrame* frame = nullptr;
  if (slot.busy) {
    scratch = std::make_unique<CameraFrame>();  // the same camera again inside its own render
    frame = scratch.get();
  } else {
    if (!slot.frame) slot.frame = std::make_unique<CameraFrame>();
    frame = slot.frame.get();
    slot.busy = true;
  }
  // Saved and restored so that, after a nested render, current_ names the outer camera again.
  Camera* previous = current_;
  current_ = &camera;
  ++depth_;
  ++stats_.cameras;
  BuildFrame(camera, *frame);
  if (device_) device_->DrawCamera(*frame, lighting_, stats_);
  --depth_;
  current_ = previous;
  // Only the render that took the stored frame may release it; the scratch one must leave the
  // outer render's flag set.
  if (!scratch) frames_[&camera].busy = false;
}

// Entry point for rendering a camera on request. Inside another camera's render it reuses the
// lighting and shadow map already there. At depth 0 it gathers lighting afresh, which marks the
// shadow map as not ready, and this path does not draw a new one.
void RenderSubsystem::RenderCamera(Camera& camera) {
  if (depth_ == 0) {
    // Outside the frame's pass: lighting may not be gathered yet.
    if (staticDirty_) RebuildStaticBatches();
    GatherLighting();
  }
  RenderOne(camera);
}

void RenderSubsystem::SendVisibilityChanges() {
  // Copies: a callback may switch renderers on or off.
  std::vector<Ref<MeshRenderer>> changed;
  // A difference between "seen this frame" and the stored state is a change; renderers that stay
  // in or out of view cost no callback.
  for (MeshRenderer* r : renderers_)
    if ((r->seenFrame_ == frame_) != r->visible_) changed.emplace_back(r);
  for (const Ref<MeshRenderer>& ref : changed) {
    MeshRenderer* r = ref.get();
    if (!r) continue;
    // Flipped before the callbacks, which are chosen by the new state.
    r->visible_ = !r->visible_;
    GameObject& o = r->gameObject();
    for (std::size_t c = 0; c < o.components().size(); ++c) {
      Component* comp = o.components()[c].get();
      if (!comp->isActiveAndEnabled()) continue;
      if (r->visible_) comp->OnBecameVisible();
      else comp->OnBecameInvisible();
    }
  }
}

void RenderSubsystem::Render(Runtime&) {
  // Advancing the number first makes all seenFrame_ stamps stale, so a renderer counts as visible
  // only if a camera sees it in this frame.
  ++frame_;
  stats_ = {};
  for (MeshRenderer* r : renderers_)
    if (r->isStatic != r->staticSeen_) staticDirty_ = true;
  if (staticDirty_) RebuildStaticBatches();
  stats_.staticBatches = static_cast<int>(batches_.size());
  GatherLighting();
  if (device_) device_->BeginFrame(screenSize_);

  std::vector<Camera*> order = cameras_;
  // Lower depth draws first; the stable sort keeps cameras of equal depth in list order.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // A callback during one camera's render may disable or destroy another, so each is resolved and
  // checked again just before its turn.
  std::vector<Ref<Camera>> refs(order.begin(), order.end());
  if (lighting_.sunShadows)
    for (Camera* c : order)
      if (!c->targetTexture) {
        // The shadow map follows the first camera that draws to the screen.
        CameraFrame probe;
        probe.camera = c;
        probe.view = c->worldToCameraMatrix();
        RenderShadows(probe);
        break;
      }
  for (const Ref<Camera>& ref : refs)
    if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) RenderOne(*c);
  SendVisibilityChanges();
  // Published once the frame is complete, so readers of lastStats_ do not see half-counted values.
  lastStats_ = stats_;
}

}  // namespace engine
