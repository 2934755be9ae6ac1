/*
 * Stores tyre trails in a fixed ring and draws them as one mesh, while each wheel's component
 * feeds that ring and adjusts its own grip. In the physics step WheelSkidmarks reads the ground
 * contact, adds a section if the tyre slides, and keeps the returned index to link the next one.
 * AddSkidMark only marks the ring as changed; LateUpdate then rebuilds the whole mesh. Indices run
 * on without wrapping and are reduced modulo maxMarks at each access, so age and overwriting can
 * be told from the index alone.
 */
#include "vehicle/skidmarks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/terrain_texture_mix.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// The length test forces prefix and suffix to meet exactly: for a base named "grass", "grass
// (Instance)" matches but "grass (Instance) (Instance)" does not. A null base matches nothing.
bool IsInstanceOf(const std::string& name, const engine::PhysicMaterial* base) {
  constexpr std::string_view kSuffix = " (Instance)";
  return base && name.size() == base->name.size() + kSuffix.size() && name.starts_with(base->name) &&
         name.ends_with(kSuffix);
}

// ---- the ring ----

void Skidmarks::Awake() {
  // Slots are found modulo maxMarks, so a ring of zero would divide by zero.
  maxMarks = std::max(maxMarks, 1);
  skidmarks.assign(static_cast<std::size_t>(maxMarks), markSection{});
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
  // A mesh already on the filter is reused, and its contents are replaced at the first rebuild.
  if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<engine::Mesh>());
  mesh_ = filter->sharedMesh();
  mesh_->SetName("Skidmarks");
}

void Skidmarks::Start() {
  // Sections hold world positions.
  if (transform().position() != glm::vec3(0.0f)) transform().SetPosition(glm::vec3(0.0f));
}

int Skidmarks::AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex) {
  return AddSkidMark(pos, normal, intensity, lastIndex, RubberTint());
}

int Skidmarks::AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex, engine::Color tint) {
  intensity = std::min(intensity, 1.0f);
  if (intensity < 0.0f) return -1;
  // Maps a running index to its slot: with 1024 marks, section 1030 overwrites slot 6.
  const auto slot = [&](int i) -> markSection& { return skidmarks[static_cast<std::size_t>(i % maxMarks)]; };
  markSection& c = slot(numMarks);
  c.pos = pos + normal * groundOffset;
  c.normal = normal;
  c.intensity = intensity;
  c.lastIndex = lastIndex;
  c.tint = tint;
  // The edges need a direction of travel, which only a predecessor can give, so a section that
  // starts a trail sets none of its own here.
  if (lastIndex != -1) {
    markSection& l = slot(lastIndex);
    const glm::vec3 d = c.pos - l.pos;
    // Perpendicular to both travel and ground normal. Moving along +z on flat ground this points
    // to −x, so at the default width posl lies 0.1375 to the −x side and posr as far to the other.
    const glm::vec3 across = glm::cross(d, normal);
    const float len = glm::length(across);
    // Two sections on one spot give no direction: keep the previous one's.
    const glm::vec3 x = len > 1e-6f ? across / len : glm::vec3(l.tangent);
    const float half = markWidth * 0.5f;
    c.posl = c.pos + x * half;
    c.posr = c.pos - x * half;
    c.tangent = glm::vec4(x, 1.0f);
    if (l.lastIndex == -1) {
      l.tangent = c.tangent;
      l.posl = c.pos + x * half;
      l.posr = c.pos - x * half;
    }
  }
  updated = true;
  return numMarks++;
}

bool Skidmarks::Drawn(int index) const {
  // Only the last maxMarks indices are still in the ring. With 1030 written and room for 1024,
  // those are 6 to 1029.
  if (index < 0 || index >= numMarks || index <= numMarks - maxMarks - 1) return false;
  const markSection& c = skidmarks[static_cast<std::size_t>(index % maxMarks)];
  // The predecessor must be in the ring too, or the quad would stretch to an unrelated newer
  // section that took over its slot. The bound also leaves out the oldest live section, so in the
  // case above the predecessor must be 7 or later.
  return c.lastIndex != -1 && c.lastIndex > numMarks - maxMarks;
}

float Skidmarks::Alpha(int index) const {
  const markSection& s = skidmarks[static_cast<std::size_t>(index % maxMarks)];
  // Age in sections from the newest; the oldest `fadeShare` of the ring thins to nothing.
  const float age = static_cast<float>(numMarks - 1 - index);
  // With 1024 marks and a share of 0.25, fading starts at age 768 and spans 256 sections, so age
  // 896 carries half its intensity. The minimum span of 1 avoids dividing by zero when the share
  // is 0.
  const float fadeFrom = static_cast<float>(maxMarks) * (1.0f - fadeShare);
  const float span = std::max(static_cast<float>(maxMarks) - fadeFrom, 1.0f);
  return s.intensity * engine::Clamp01(1.0f - (age - fadeFrom) / span);
}

void Skidmarks::Rebuild() {
  std::vector<glm::vec3> vertices, normals;
  std::vector<glm::vec4> tangents;
  std::vector<engine::Color> colors;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> triangles;
  const int count = std::min(numMarks, maxMarks);
  vertices.reserve(static_cast<std::size_t>(count) * 4);
  normals.reserve(vertices.capacity());
  tangents.reserve(vertices.capacity());
  colors.reserve(vertices.capacity());
  uv.reserve(vertices.capacity());
  triangles.reserve(static_cast<std::size_t>(count) * 6);
  // Walk the live sections by their running index (oldest first) so that fades follow age.
  for (int index = numMarks - count; index < numMarks; ++index) {
    if (!Drawn(index)) continue;
    const markSection& c = skidmarks[static_cast<std::size_t>(index % maxMarks)];
    const markSection& l = skidmarks[static_cast<std::size_t>(c.lastIndex % maxMarks)];
    const auto k = static_cast<uint32_t>(vertices.size());
    const auto tinted = [&](const markSection& s, float alpha) { return engine::Color{s.tint.r, s.tint.g, s.tint.b, alpha}; };
    // Each quad gets its own four vertices, predecessor first and left before right. A section in
    // the middle of a trail is therefore written twice, once as the end of one quad and once as
    // the start of the next.
    vertices.insert(vertices.end(), {l.posl, l.posr, c.posl, c.posr});
    normals.insert(normals.end(), {l.normal, l.normal, c.normal, c.normal});
    tangents.insert(tangents.end(), {l.tangent, l.tangent, c.tangent, c.tangent});
    const float la = Alpha(c.lastIndex), ca = Alpha(index);
    colors.insert(colors.end(), {tinted(l, la), tinted(l, la), tinted(c, ca), tinted(c, ca)});
    uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
    // For k = 4 these are 4, 6, 5 and 6, 7, 5: two triangles of the same winding that share the
    // edge from 5 to 6.
    triangles.insert(triangles.end(), {k, k + 2, k + 1, k + 2, k + 3, k + 1});
  }
  mesh_->Clear();
  mesh_->SetVertices(std::move(vertices));
  mesh_->SetNormals(std::move(normals));
  mesh_->SetTangents(std::move(tangents));
  mesh_->SetColors(std::move(colors));
  mesh_->SetUV(std::move(uv));
  mesh_->SetTriangles(std::move(triangles));
  mesh_->RecalculateBounds();
}

void Skidmarks::LateUpdate() {
  // However many wheels added sections since the last call, the mesh is rebuilt once, and not at
  // all when none did.
  if (!updated) return;
  updated = false;
  Rebuild();
}

void Skidmarks::Describe(engine::TypeBuilder<Skidmarks>& t) {
  t.Name("Skidmarks");
  t.Field("maxMarks", &Skidmarks::maxMarks).Range(1, 65536);
  t.Field("markWidth", &Skidmarks::markWidth).Range(0, 10);
  t.Field("groundOffset", &Skidmarks::groundOffset).Range(0, 1);
  t.Field("fadeShare", &Skidmarks::fadeShare).Range(0, 1);
  t.Field("numMarks", &Skidmarks::numMarks);
}

// ---- the wheel's side ----

void WheelSkidmarks::Start() {
  wheelCollider = engine::Ref<engine::WheelCollider>(GetComponent<engine::WheelCollider>());
  // The controller and the body are looked up on the topmost object of the hierarchy, not on the
  // wheel.
  engine::Transform* root = &transform();
  while (root->parent()) root = root->parent();
  carController = engine::Ref<VehicleController>(root->gameObject().GetComponent<VehicleController>());
  carRigid = engine::Ref<engine::Rigidbody>(root->gameObject().GetComponent<engine::Rigidbody>());
  skidmarks = engine::Ref<Skidmarks>(runtime().FindAnyOfType<Skidmarks>());
  if (!skidmarks)
    engine::Log::Warning(
        "No skidmarks object found. Skidmarks will not be drawn. Add a Skidmarks object (\"KDRSkidmarksManager\") "
        "to the scene.");
  grassPhysicsMaterial = engine::PhysicMaterial::Load(runtime(), "grass");
  sandPhysicsMaterial = engine::PhysicMaterial::Load(runtime(), "sand");
  if (wheelCollider) {
    forwardFrictionCurve = wheelCollider->forwardFriction;
    sidewaysFrictionCurve = wheelCollider->sidewaysFriction;
    // These starting values are the full grip that later factors divide, so repeated surface
    // changes do not compound.
    defForwardStiffness = forwardFrictionCurve.stiffness;
    defSidewaysStiffness = sidewaysFrictionCurve.stiffness;
  }
}

float WheelSkidmarks::GroundFactor(engine::Collider& ground, const glm::vec3& point) {
  const uint64_t structure = engine::GameObject::structureVersion();
  // The type and name checks run again only when one of these keys changes; a wheel staying on the
  // same ground reuses the result.
  if (ground.id() != memo_.collider || structure != memo_.structure || ground.sharedMaterial.get() != memo_.material) {
    memo_.collider = ground.id();
    memo_.structure = structure;
    memo_.onTerrain =
        dynamic_cast<engine::TerrainCollider*>(&ground) || ground.GetComponent<engine::TerrainCollider>();
    const std::string& name = ground.material().name;  // the collider's own copy, as the ground check reads it
    // Read after the material() call above, so the memo holds whichever pointer that call leaves
    // in place and can match on the next step.
    memo_.material = ground.sharedMaterial.get();
    memo_.byMaterial = IsInstanceOf(name, grassPhysicsMaterial.get())  ? 3.0f
                       : IsInstanceOf(name, sandPhysicsMaterial.get()) ? 2.0f
                                                                       : 1.0f;
  }
  if (memo_.onTerrain && (!carController || carController->UseTerrainSplatMapForGroundPhysic)) {
    // The layer mix depends on the contact point, so it is sampled on each call and not kept in
    // the memo. A layer counts only above half: weights of 0.4, 0.3 and 0.3 reach the 0 below.
    // Layers absent from the mix weigh 0.
    const std::vector<float> w = TerrainTextureMix::GetTextureMix(scene(), point);
    const auto weight = [&](std::size_t layer) { return layer < w.size() ? w[layer] : 0.0f; };
    if (weight(0) > 0.5f) return 1.0f;
    if (weight(1) > 0.5f) return 2.0f;
    if (weight(2) > 0.5f) return 3.0f;
    return 0.0f;
  }
  return memo_.byMaterial;
}

void WheelSkidmarks::SetWheelStiffnessByGroundPhysic(float factor) {
  // A step of 0.02 s gives t = 0.1, so on sand a stiffness of 1 with a default of 1 goes to 0.95,
  // then 0.905, toward 0.5.
  const float t = runtime().time().deltaTime() * 5.0f;
  forwardFrictionCurve.stiffness = engine::Lerp(forwardFrictionCurve.stiffness, defForwardStiffness / factor, t);
  sidewaysFrictionCurve.stiffness = engine::Lerp(sidewaysFrictionCurve.stiffness, defSidewaysStiffness / factor, t);
  // The whole curve is written back from this component's copy, so changes made to the collider's
  // curves elsewhere after Start are overwritten.
  wheelCollider->forwardFriction = forwardFrictionCurve;
  wheelCollider->sidewaysFriction = sidewaysFrictionCurve;
}

void WheelSkidmarks::FixedUpdate() {
  if (!wheelCollider || !carRigid) return;
  engine::WheelHit hit;
  const bool grounded = wheelCollider->GetGroundHit(hit);
  if (skidmarks) {
    wheelSlipAmountSideways = grounded ? std::abs(hit.sidewaysSlip) : 0.0f;
    wheelSlipAmountForward = grounded ? std::abs(hit.forwardSlip) : 0.0f;
    const glm::vec3 velocity = carRigid->velocity();
    if (grounded && (wheelSlipAmountForward > 0.5f || wheelSlipAmountSideways > startSlipValue) &&
        glm::length(velocity) > 1.0f) {
      // A step ahead, so the trail meets the tyre when it is drawn next frame.
      const glm::vec3 at = hit.point + 2.0f * velocity * runtime().time().deltaTime();
      const bool earth = carController && carController->_groundMaterial != GroundMaterial::Asphalt;
      // Slips of 0.4 sideways and 0.5 forward give an intensity of 0.2 + 0.2 = 0.4. The returned
      // index becomes the link for the next section.
      lastSkidmark = skidmarks->AddSkidMark(at, hit.normal, wheelSlipAmountSideways * 0.5f + wheelSlipAmountForward / 2.5f,
                                            lastSkidmark, earth ? Skidmarks::EarthTint() : Skidmarks::RubberTint());
    } else {
      // Breaks the chain, so the next slide starts a new trail instead of bridging the gap.
      lastSkidmark = -1;
    }
  }
  // Grip: the wheel's own contact is the surface under it; in the air nothing changes.
  if (!grounded || !hit.collider) return;
  const float factor = GroundFactor(*hit.collider, hit.point);
  // The factor is a divisor, so the 0 returned for a blend must not get through.
  if (factor > 0.0f) SetWheelStiffnessByGroundPhysic(factor);
}

void WheelSkidmarks::Describe(engine::TypeBuilder<WheelSkidmarks>& t) {
  t.Name("WheelSkidmarks");
  t.Field("startSlipValue", &WheelSkidmarks::startSlipValue).Range(0, 10);
  t.Field("lastSkidmark", &WheelSkidmarks::lastSkidmark);
  t.Field("wheelSlipAmountSideways", &WheelSkidmarks::wheelSlipAmountSideways);
  t.Field("wheelSlipAmountForward", &WheelSkidmarks::wheelSlipAmountForward);
  t.Field("defForwardStiffness", &WheelSkidmarks::defForwardStiffness);
  t.Field("defSidewaysStiffness", &WheelSkidmarks::defSidewaysStiffness);
}

}  // namespace game
