// Damage and effects: visual wheels and camber, righting an overturned vehicle, dents and their
// repair, sparks, crash sounds, tyre and exhaust smoke.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "vehicle/audio_source_factory.h"
#include "vehicle/effect_rules.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::ParticleSystem;
using engine::WheelCollider;
using engine::WheelHit;

namespace {

// Rejection sampling: points are drawn in a cube and kept only inside the unit ball, so no
// direction is favoured as the cube's corners would be. About half the draws pass (π/6 of the
// volume), so running through all 16 tries is very rare; up is then the answer.
glm::vec3 RandomUnitVector(engine::Random& random) {
  for (int i = 0; i < 16; ++i) {
    const glm::vec3 v(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    const float len2 = glm::dot(v, v);
    // The lower bound keeps the division away from a near-zero length, whose direction would be
    // mostly rounding.
    if (len2 > 1e-4f && len2 <= 1.0f) return v / std::sqrt(len2);
  }
  return engine::kUp;
}

// The smoke pass calls this for its effects every step; the setter runs only when the state really
// changes.
void Emit(ParticleSystem& ps, bool on) {
  if (ps.emissionEnabled != on) ps.SetEmissionEnabled(on);
}

// A pooled copy of an effect template under `parent`; null when the template holds no particles.
ParticleSystem* PooledEffect(engine::Runtime& rt, const engine::Prefab& prefab, const glm::vec3& at, const glm::quat& rot,
                             engine::GameObject* parent, bool atParentOrigin = false) {
  engine::GameObject* o = engine::Instantiate(rt, prefab, at, rot, parent);
  if (!o) return nullptr;
  // Overrides `at`: the effect sits on the parent's own origin, as the tyre smoke needs to follow
  // its wheel.
  if (atParentOrigin) o->transform().SetLocalPosition(glm::vec3(0.0f));
  auto* ps = o->GetComponentInChildren<ParticleSystem>();
  // Pooled effects start silent; whoever uses one must switch its emission on.
  if (ps) ps->SetEmissionEnabled(false);
  return ps;
}

}  // namespace

// ---- dents ------------------------------------------------------------------------------------

void VehicleController::DamageInit() {
  // A list given in data is kept as it is. Otherwise the wheel models are left out by comparing
  // objects, so unset wheel handles are harmless here: a null never equals a filter's object.
  if (deformableMeshFilters.empty()) {
    const std::array<engine::GameObject*, 6> wheels = {
        FrontLeftWheelTransform.get(), FrontRightWheelTransform.get(),  RearLeftWheelTransform.get(),
        RearRightWheelTransform.get(), RearLeftWheelTransform_1.get(), RearRightWheelTransform_1.get()};
    for (engine::MeshFilter* f : gameObject().GetComponentsInChildren<engine::MeshFilter>())
      if (std::find(wheels.begin(), wheels.end(), &f->gameObject()) == wheels.end()) deformableMeshFilters.emplace_back(f);
  }
  // Has to come after the list is filled, since it records one entry per filter, matched by index.
  LoadOriginalMeshData();
  if (contactSparkle.empty()) return;
  for (int i = 0; i < maximumContactSparkle; ++i)
    if (ParticleSystem* ps = PooledEffect(runtime(), contactSparkle, transform().position(),
                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), allContactParticles.get()))
      contactSparkeList.emplace_back(ps);
}

// Whatever shape the meshes have at this call becomes the undamaged one that dents are measured
// from and repairs return to. A missing filter or mesh still gets an empty entry, so that index i
// means the same mesh in both lists.
void VehicleController::LoadOriginalMeshData() {
  originalMeshData.clear();
  originalMeshData.reserve(deformableMeshFilters.size());
  for (const auto& filter : deformableMeshFilters) {
    // The filter's own copy: a mesh shared with other objects must not dent with this one.
    const engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    originalMeshData.push_back({mesh ? mesh->vertices() : std::vector<glm::vec3>{}});
  }
}

// Runs the crash in stages, each with its own gate: the sound needs only a hard enough hit, the
// sparks also need `useDamage`, and the dents also need enough speed left along the contact normal
// once vertical blows are damped.
void VehicleController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.contacts.empty() || glm::length(collision.relativeVelocity) < minimumCollisionForce) return;
  const engine::ContactPoint& first = collision.contacts.front();
  if (!settings.crashClips.empty()) {
    const engine::Transform* parent = transform().parent();
    // A hit taken by a collider on the parent object makes no crash sound, but still goes on to
    // sparks and dents.
    const bool onParent = first.thisCollider && parent && &first.thisCollider->transform() == parent;
    if (!onParent) {
      engine::Random& random = runtime().random();
      const auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(settings.crashClips.size())));
      crashSound = AudioSourceFactory::NewAudioSource(gameObject(), "Crash Sound AudioSource", 5.0f,
                                                      settings.maxCrashSoundVolume, settings.crashClips[pick], false,
                                                      true, true);
    }
  }
  if (!settings.useDamage) return;
  CollisionParticles(first.point);
  // Blows from above or below (a landing, a kerb) are damped away; side and front ones count whole.
  const glm::vec3 n = first.normal;
  // The factor is 0 for a normal along the vehicle's up axis, 1 for one at right angles to it, and
  // about 0.29 for one at 45°.
  const glm::vec3 v = collision.relativeVelocity * (1.0f - std::abs(glm::dot(n, transform().up())));
  const float len = glm::length(v);
  // Written as a negation so that NaN leaves too; a zero length would break the division below.
  if (!(len > 0.0f)) return;
  // `c` is the cosine between the blow and the normal, so `len * c` is the speed straight into the
  // surface. With the default minimum of 5, a 12 m/s blow at 60° to the normal gives 6 and dents;
  // at 80° it gives about 2 and does not.
  const float c = std::abs(glm::dot(n, v / len));
  if (len * c < minimumCollisionForce) return;
  sleep = false;
  // Kept in the vehicle's frame. At the default multiplier a 10 m/s blow gives a vector 0.2 long,
  // the push for a vertex right at the contact before the cosine and scale are applied.
  localVector = transform().InverseTransformDirection(v) * (damageMultiplier / 50.0f);
  if (originalMeshData.size() != deformableMeshFilters.size()) LoadOriginalMeshData();
  for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
    engine::MeshFilter* filter = deformableMeshFilters[i].get();
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh) continue;
    const engine::Transform& t = filter->transform();
    // Dividing by the scale keeps the dent's world depth the same for a model scaled up or down:
    // at scale 2 a vertex moves half as many mesh units. Only x is read, so this holds for uniform
    // scales.
    DeformMesh(*mesh, originalMeshData[i].meshVerts, collision, c / t.lossyScale().x, t, rot);
  }
}

// Pushes every vertex within `damageRadius` of a contact and writes the mesh back once at the end.
// Contacts are applied in turn to the same working copy, so a vertex near two of them is pushed
// twice, the second time from where the first left it.
void VehicleController::DeformMesh(engine::Mesh& mesh, const std::vector<glm::vec3>& originalMesh,
                                   const engine::Collision& collision, float cos, const engine::Transform& meshTransform,
                                   const glm::quat& rot) {
  std::vector<glm::vec3> verts = mesh.vertices();
  // A mesh that changed its vertex count since it was recorded has no undamaged shape to hold to.
  const bool bounded = maximumDamage > 0.0f && originalMesh.size() == verts.size();
  const float radius2 = damageRadius * damageRadius;
  const float jitter = randomizeVertices / 500.0f;
  engine::Random& random = runtime().random();
  bool moved = false;
  for (const engine::ContactPoint& contact : collision.contacts) {
    // The contact is brought into the mesh's frame, where the vertices are; this is why
    // `damageRadius` counts in mesh units.
    const glm::vec3 p = meshTransform.InverseTransformPoint(contact.point);
    for (std::size_t k = 0; k < verts.size(); ++k) {
      glm::vec3& x = verts[k];
      const glm::vec3 to = p - x;
      const float d2 = glm::dot(to, to);
      // Squared distances are compared so that the root is taken only for vertices inside the
      // radius.
      if (!(d2 < radius2)) continue;
      const float d = std::sqrt(d2);
      // The push fades linearly with distance: with a radius of 0.5, a vertex 0.25 away gets half
      // of it and one at the edge almost none. The jitter does not fade, so it roughens the whole
      // dented area evenly, by 0.002 units at the default setting.
      x += rot * (localVector * ((damageRadius - d) / damageRadius) * cos + RandomUnitVector(random) * jitter);
      if (bounded) {
        const glm::vec3& o = originalMesh[k];
        const glm::vec3 off = x - o;
        const float len = glm::length(off);
        // Pulls the vertex back along its own offset: 0.8 from its origin with a limit of 0.5 ends
        // at 0.5 in the same direction. Repeated crashes therefore cannot stretch the mesh without
        // end.
        if (len > maximumDamage) x = o + off * (maximumDamage / len);
      }
      moved = true;
    }
  }
  if (!moved) return;
  // The vertices go in first, because normals and bounds are recomputed from them.
  mesh.SetVertices(std::move(verts));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

// One frame of repair, repeated while `repairNow` stays set. Each vertex covers a fixed share of
// its remaining way home, so it moves fast at first and slows as it nears.
void VehicleController::Damage() {
  // An intact vehicle (asleep) has nothing to repair: the request ends in this frame rather than
  // waiting to undo the next crash's dents.
  if (!repairNow) return;
  // Assumed finished until some vertex below proves otherwise; the last line of the method reads
  // the verdict.
  sleep = true;
  if (originalMeshData.size() != deformableMeshFilters.size()) LoadOriginalMeshData();
  // At 60 frames per second this is about 0.033, or 3.3% of the remaining distance per frame. A
  // dent of 0.5 comes within the default 0.002 after roughly 2.8 s.
  const float step = runtime().time().deltaTime() * 2.0f;
  const float done2 = minimumVertDistanceForDamagedMesh * minimumVertDistanceForDamagedMesh;
  for (std::size_t i = 0; i < deformableMeshFilters.size(); ++i) {
    engine::MeshFilter* filter = deformableMeshFilters[i].get();
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    const std::vector<glm::vec3>& original = originalMeshData[i].meshVerts;
    // A mesh whose vertex count no longer matches its record has no shape to return to and is left
    // as it is; it does not hold up the end of the repair.
    if (!mesh || original.size() != mesh->vertices().size()) continue;
    std::vector<glm::vec3> verts = mesh->vertices();
    bool dented = false;
    for (std::size_t k = 0; k < verts.size(); ++k) {
      const glm::vec3 to = original[k] - verts[k];
      // Exact comparison: vertices that never moved are skipped, so an undented mesh is not
      // written back at all.
      if (to == glm::vec3(0.0f)) continue;
      verts[k] += to * step;
      const glm::vec3 left = original[k] - verts[k];
      // Vertices already close enough keep easing while any other is still far, but only the far
      // ones keep the repair alive.
      if (glm::dot(left, left) >= done2) sleep = false;
      dented = true;
    }
    if (!dented) continue;
    mesh->SetVertices(std::move(verts));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
  }
  // The repair stops here with vertices up to the minimum distance from home; they are not snapped
  // the rest of the way.
  if (sleep) repairNow = false;
}

// ---- sparks -----------------------------------------------------------------------------------

void VehicleController::CollisionParticles(const glm::vec3& contactPoint) {
  for (const auto& ref : contactSparkeList) {
    ParticleSystem* ps = ref.get();
    if (!ps) continue;
    if (ps->isPlaying()) break;
    ps->transform().SetPosition(contactPoint);
    // Needed before playing, as pooled effects are made with emission off.
    ps->SetEmissionEnabled(true);
    ps->Play();
  }
}

// ---- smoke ------------------------------------------------------------------------------------

void VehicleController::SmokeInit() {
  // The asphalt template decides for both surfaces: without it no sand smoke is made either.
  if (wheelSlipAsphalt.empty()) return;
  const auto pool = [&](const engine::Prefab& prefab, std::vector<engine::Ref<ParticleSystem>>& into) {
    into.clear();
    // The wheel list must be filled before this runs. A missing wheel still takes a null slot, so
    // that smoke i belongs to wheel i.
    for (const auto& wc : allWheelColliders) {
      engine::GameObject* wheel = wc ? &wc->gameObject() : nullptr;
      ParticleSystem* ps =
          wheel ? PooledEffect(runtime(), prefab, transform().position(), transform().rotation(), wheel, true) : nullptr;
      into.emplace_back(ps);
    }
  };
  pool(wheelSlipAsphalt, _wheelSlipAsphalt);
  if (!wheelSlipSand.empty()) pool(wheelSlipSand, _wheelSlipSand);
}

// Switches each wheel's two smokes by the ground and that wheel's slip, then the exhaust by
// engine, speed and gas. Both smoke lists are visited every step, so the smoke of the surface just
// left gets its chance to stop.
void VehicleController::SmokeWeedEveryday(GroundMaterial ground) {
  const auto smoke = [&](std::vector<engine::Ref<ParticleSystem>>& list, GroundMaterial surface) {
    if (list.empty()) return;
    for (std::size_t i = 0; i < allWheelColliders.size() && i < list.size(); ++i) {
      ParticleSystem* ps = list[i].get();
      const WheelCollider* wc = allWheelColliders[i].get();
      if (!ps || !wc) continue;
      WheelHit hit;
      const bool grounded = wc->GetGroundHit(hit);
      // The present emission state goes into the decision along with the slips; a wheel in the air
      // counts as not slipping.
      Emit(*ps, effects::TyreSmoke(ps->emissionEnabled, ground, surface, grounded ? hit.sidewaysSlip : 0.0f,
                                   grounded ? hit.forwardSlip : 0.0f, speed));
    }
  };
  smoke(_wheelSlipAsphalt, GroundMaterial::Asphalt);
  smoke(_wheelSlipSand, GroundMaterial::Sand);

  for (const auto& ref : exhaustGas) {
    ParticleSystem* ps = ref.get();
    if (!ps) continue;
    // Exhaust shows only below 20 in the game's speed unit, about 6.7 m/s, and thickens once the
    // gas passes 0.05.
    if (engineRunning && speed < 20.0f) {
      Emit(*ps, true);
      ps->SetEmissionRate(gasInput > 0.05f ? 15.0f : 4.0f);
    } else {
      Emit(*ps, false);
    }
  }
}

// ---- visual wheels ----------------------------------------------------------------------------

void VehicleController::WheelAlign() {
  const float dt = runtime().time().deltaTime();
  const float scaleY = transform().localScale().y;
  engine::Transform& self = transform();
  const auto align = [&](WheelCollider* wc, engine::GameObject* model, float& spin, bool front) {
    if (!wc || !model) return;
    const engine::Transform& wt = wc->transform();
    const glm::vec3 centre = wt.TransformPoint(wc->center);
    const glm::vec3 up = wt.up();
    const glm::vec3 down = -up;
    // Suspension and radius are lengths in the collider's own units; the vehicle's y scale turns
    // them into world lengths.
    const float reach = (wc->suspensionDistance + wc->radius) * scaleY;
    // The wheel's own contact is that ray's hit; in the air, look for the nearest solid below that
    // is not this vehicle (the ray may start inside its own hull).
    WheelHit contact;
    bool grounded = wc->GetGroundHit(contact) && glm::length(contact.point - centre) <= reach;
    // Its drop below the centre, not the point itself: the body may be drawn between two steps.
    if (grounded)
      model->transform().SetPosition(centre - up * (glm::dot(centre - contact.point, up) - wc->radius * scaleY));
    // Each hit on the vehicle's own parts restarts the ray 1 mm beyond it with the remaining
    // length, so the search never reaches below the wheel's travel. Four rays at most keep the
    // cost bounded.
    glm::vec3 from = centre;
    float left = reach;
    for (int hops = 0; !grounded && hops < 4 && left > 0.0f; ++hops) {
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(runtime(), from, down, hit, left, engine::kDefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore) ||
          !hit.collider)
        break;
      if (!hit.collider->transform().IsChildOf(self)) {
        model->transform().SetPosition(hit.point + up * wc->radius * scaleY);
        grounded = true;
        break;
      }
      left -= glm::length(hit.point - from) + 1e-3f;
      from = hit.point + down * 1e-3f;
    }
    if (!grounded) model->transform().SetPosition(centre - up * wc->suspensionDistance * scaleY);
    const glm::quat wr = wt.rotation();
    // One revolution per minute is 6 degrees per second: 300 rpm over 0.02 s adds 36°. The
    // remainder keeps the angle small, so it does not lose precision on a long drive.
    const auto turn = [&] { spin = std::fmod(spin + wc->rpm() * 6.0f * dt, 360.0f); };
    // Front wheels advance before they are drawn and the others after, so the latter show the
    // angle of the previous frame.
    if (front) turn();
    model->transform().SetRotation(wr * engine::Euler(spin, front ? wc->steerAngle : 0.0f, wr.z));
    if (!front) turn();
  };
  align(FrontLeftWheelCollider.get(), FrontLeftWheelTransform.get(), _rotationValueFL, true);
  align(FrontRightWheelCollider.get(), FrontRightWheelTransform.get(), _rotationValueFR, true);
  align(RearLeftWheelCollider.get(), RearLeftWheelTransform.get(), _rotationValueRL, false);
  align(RearRightWheelCollider.get(), RearRightWheelTransform.get(), _rotationValueRR, false);
  // Keeps the spin already gathered and starts new wheels at 0. Wheels and models are then paired
  // by index up to the shorter list.
  rotationValueExtra.resize(ExtraRearWheelsCollider.size(), 0.0f);
  for (std::size_t i = 0; i < ExtraRearWheelsCollider.size() && i < ExtraRearWheelsTransform.size(); ++i)
    align(ExtraRearWheelsCollider[i].get(), ExtraRearWheelsTransform[i].get(), rotationValueExtra[i], false);

  // The cab's wheel is tilted 20° and turns six times as far as the road wheel, with opposite
  // sign: 30° of steering gives −180°.
  if (SteeringWheel && FrontLeftWheelCollider)
    SteeringWheel->transform().SetRotation(self.rotation() *
                                           engine::Euler(20.0f, 0.0f, FrontLeftWheelCollider->steerAngle * -6.0f));
}

// Replaces only the z angle, from the load on the wheel (0 in the air) and the side it is on, told
// by the sign of its local x. It turns the collider's object, whose rotation WheelAlign copies to
// the model.
void VehicleController::WheelCamber(WheelCollider& wc) {
  WheelHit hit;
  const float force = wc.GetGroundHit(hit) ? hit.force : 0.0f;
  engine::Transform& t = wc.transform();
  const glm::vec3 e = t.localEulerAngles();
  t.SetLocalRotation(engine::Euler(e.x, e.y, effects::Camber(force, t.localPosition().x < 0.0f)));
}

// ---- righting ---------------------------------------------------------------------------------

void VehicleController::ResetCar() {
  // Only a slow, simulated vehicle is righted, so a roll still in progress is left to play out.
  if (speed >= 5.0f || !rigid || rigid->isKinematic) return;
  const float dt = runtime().time().deltaTime();
  engine::Transform& t = transform();
  // The overturned time is kept when the vehicle comes back upright by itself.
  for (const int axis : {2, 0}) {
    // Roll (z) and pitch (x) are tested separately, and each adds the frame's time. A vehicle over
    // on both therefore reaches the limit in about 1.5 s rather than 3.
    if (!effects::Overturned(t.eulerAngles()[axis])) continue;
    resetTime += dt;
    if (resetTime > 3.0f) {
      // Resets the heading too, not just the tilt. The 3 unit lift then lets the vehicle drop onto
      // its wheels instead of turning inside the ground.
      t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      t.SetPosition(t.position() + glm::vec3(0.0f, 3.0f, 0.0f));
      resetTime = 0.0f;
    }
  }
}

// ---- data -------------------------------------------------------------------------------------

void VehicleController::DescribeDamage(engine::TypeBuilder<VehicleController>& t) {
  using V = VehicleController;
  t.Field("deformableMeshFilters", &V::deformableMeshFilters);
  t.Field("randomizeVertices", &V::randomizeVertices).Min(0.0);
  // Must stay above zero: DeformMesh divides by it.
  t.Field("damageRadius", &V::damageRadius).Above(0.0);
  t.Field("minimumVertDistanceForDamagedMesh", &V::minimumVertDistanceForDamagedMesh).Min(0.0);
  // Has no lower limit because 0 or less is a valid choice, meaning no bound on dents.
  t.Field("maximumDamage", &V::maximumDamage);
  t.Field("minimumCollisionForce", &V::minimumCollisionForce).Min(0.0);
  t.Field("damageMultiplier", &V::damageMultiplier).Min(0.0);
  t.Field("sleep", &V::sleep);
  t.Field("repairNow", &V::repairNow);
  t.Field("localVector", &V::localVector);
  t.Field("rot", &V::rot);
  t.Field("contactSparkle", &V::contactSparkle);
  t.Field("maximumContactSparkle", &V::maximumContactSparkle).Min(0.0);
  // DamageInit adds its pool after any entries given here, while SmokeInit empties a smoke list
  // before filling it.
  t.Field("contactSparkeList", &V::contactSparkeList);
  t.Field("wheelSlipAsphalt", &V::wheelSlipAsphalt);
  t.Field("wheelSlipSand", &V::wheelSlipSand);
  t.Field("_wheelSlipAsphalt", &V::_wheelSlipAsphalt);
  t.Field("_wheelSlipSand", &V::_wheelSlipSand);
  t.Field("exhaustGas", &V::exhaustGas);
  t.Field("crashSound", &V::crashSound);
}

}  // namespace game
