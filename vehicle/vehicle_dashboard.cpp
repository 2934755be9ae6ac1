// The dashboard and the ground: the surface under the vehicle, its skid sound, skid marks and
// the on-screen dashboard.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/rect_transform.h"
#include "vehicle/dashboard.h"
#include "vehicle/drivetrain.h"
#include "vehicle/driver_animator.h"
#include "vehicle/skidmarks.h"
#include "vehicle/terrain_texture_mix.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;
using engine::Lerp;
using engine::WheelCollider;
using engine::WheelHit;

// Returns null when no other non-trigger collider is found below. With a null body nothing counts
// as the vehicle's own, so even its hull would be taken as ground. The contact may be null too,
// which leads straight to the rays.
engine::Collider* VehicleController::GroundBelow(const WheelCollider& wheel, const WheelHit* contact,
                                                const engine::Rigidbody* body) const {
  const auto own = [&](const engine::Collider* c) { return body && c->attachedRigidbody() == body; };
  // The wheel's own contact is the first surface below it when it has one.
  if (contact && contact->collider && !contact->collider->isTrigger && !own(contact->collider))
    return contact->collider;
  // In the air: the nearest surface below that is not the vehicle itself (the wheel may sit
  // inside the body's hull), past each of its own colliders in turn. Trigger volumes (stations,
  // zones) are no ground.
  glm::vec3 from = wheel.transform().position();
  // Follows the wheel's tilt, not gravity: with the vehicle on its side the rays run sideways.
  const glm::vec3 down = -wheel.transform().up();
  for (int hops = 0; hops < 8; ++hops) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(runtime(), from, down, hit, engine::kInfinity, engine::kDefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
      return nullptr;
    if (!own(hit.collider)) return hit.collider;
    // A step of 0.001 beyond the hit keeps the next ray from finding the same surface at once.
    from = hit.point + down * 1e-3f;
  }
  return nullptr;
}

// Holds one entry, keyed on collider id, structure version and shared material pointer. The
// returned reference points into groundMemo_, so the next call for another collider overwrites it.
const VehicleController::GroundMemo& VehicleController::RememberGround(engine::Collider& ground) {
  // A collider's terrain-ness and material change only when components come or go or its
  // material is replaced; the vehicle mostly stays on one collider for many frames.
  const uint64_t structure = engine::GameObject::structureVersion();
  GroundMemo& m = groundMemo_;
  if (ground.id() == m.collider && structure == m.structure && ground.sharedMaterial.get() == m.material) return m;
  m.collider = ground.id();
  m.structure = structure;
  m.onTerrain = dynamic_cast<const engine::TerrainCollider*>(&ground) ||
                ground.gameObject().GetComponent<engine::TerrainCollider>();
  const std::string& name = ground.material().name;  // makes the collider's own copy, as before
  // Read after material(), which may put a copy in place of the shared material. An earlier
  // pointer would then no longer match at the next call, and the entry would be rebuilt.
  m.material = ground.sharedMaterial.get();
  m.byMaterial = IsInstanceOf(name, grassPhysicsMaterial.get())  ? GroundMaterial::Grass
                 : IsInstanceOf(name, sandPhysicsMaterial.get()) ? GroundMaterial::Sand
                                                                 : GroundMaterial::Asphalt;
  return m;
}

// Resolves the references to plain pointers and keeps them until the structure version or one of
// the four ids changes. The ids catch a reference set to another object without a change of
// structure.
const VehicleController::GroundParts& VehicleController::GroundCheckParts() {
  GroundParts& p = groundParts_;
  const uint64_t structure = engine::GameObject::structureVersion();
  if (structure == p.structure && FrontRightWheelCollider.id() == p.frontId && RearRightWheelCollider.id() == p.rearId &&
      rigid.id() == p.bodyId && skidSound.id() == p.skidId)
    return p;
  p.structure = structure;
  p.frontId = FrontRightWheelCollider.id();
  p.rearId = RearRightWheelCollider.id();
  p.bodyId = rigid.id();
  p.skidId = skidSound.id();
  p.front = FrontRightWheelCollider.get();
  p.rear = RearRightWheelCollider.get();
  p.body = rigid.get();
  p.skid = skidSound.get();
  return p;
}

// Picks the surface under the front right wheel, then hands the matching clip and a volume floor
// to SetSkidVolume. Without a skid source it returns before reading a wheel, and _groundMaterial
// keeps its value.
void VehicleController::GroundPhysicsMaterial() {
  const GroundParts& parts = GroundCheckParts();
  engine::AudioSource* source = parts.skid;
  if (!source) return;
  const WheelCollider& wheel = *parts.front;
  // One read of the wheel's contact serves the ground and the skid.
  WheelHit contact;
  const WheelHit* front = wheel.GetGroundHit(contact) ? &contact : nullptr;
  engine::Collider* ground = GroundBelow(wheel, front, parts.body);

  GroundMaterial surface = GroundMaterial::Asphalt;
  if (ground) {
    const GroundMemo& memo = RememberGround(*ground);
    // Terrain is judged by its texture weights at the vehicle's position, not the wheel's. Layers
    // 0, 1 and 2 stand for asphalt, sand and grass: weights 0.3, 0.6, 0.1 give sand, while 0.4,
    // 0.3, 0.3 hold nothing above half and leave surface, clip and volume as they are.
    if (UseTerrainSplatMapForGroundPhysic && memo.onTerrain) {
      const std::vector<float> w = TerrainTextureMix::GetTextureMix(scene(), transform().position());
      const auto weight = [&](std::size_t layer) { return layer < w.size() ? w[layer] : 0.0f; };
      if (weight(0) > 0.5f)
        surface = GroundMaterial::Asphalt;
      else if (weight(1) > 0.5f)
        surface = GroundMaterial::Sand;
      else if (weight(2) > 0.5f)
        surface = GroundMaterial::Grass;
      else
        return;  // a blend of layers keeps the last surface
    } else {
      surface = memo.byMaterial;
    }
  }

  _groundMaterial = surface;
  // The last argument is the quietest volume while the vehicle rolls: on grass and sand a speed of
  // 17.5 gives 0.175 and 35 gives 0.35. Asphalt passes 0, and its branch does not read it.
  switch (surface) {
    case GroundMaterial::Grass:
      SetSkidVolume(*source, front, settings.grassSkidClip, surface, Lerp(0.0f, 0.35f, speed / 35.0f));
      break;
    case GroundMaterial::Sand:
      SetSkidVolume(*source, front, settings.sandSkidClip, surface, Lerp(0.0f, 0.35f, speed / 35.0f));
      break;
    case GroundMaterial::Asphalt:
      SetSkidVolume(*source, front, settings.asphaltSkidClip, surface, 0.0f);
      break;
  }
}

// The argument minSpeed is a volume floor, not a speed. GroundCheckParts must have run before,
// since the rear wheel is taken from groundParts_.
void VehicleController::SetSkidVolume(engine::AudioSource& source, const WheelHit* front,
                                      const engine::AudioClipPtr& clip, GroundMaterial ground, float minSpeed) {
  // Swapped only when the clip differs, so the running sound is not started again each frame.
  if (source.clip != clip) {
    source.clip = clip;
    if (source.isActiveAndEnabled()) source.Play();
  }
  const auto slips = [](const WheelHit* hit) {
    return hit ? glm::vec2(std::abs(hit->sidewaysSlip), std::abs(hit->forwardSlip)) : glm::vec2(0.0f);
  };
  const GroundParts& parts = groundParts_;
  WheelHit rear;
  const glm::vec2 f = slips(front);
  const glm::vec2 r = slips(parts.rear->GetGroundHit(rear) ? &rear : nullptr);
  // The body's speed as the last step measured it, in the game's unit (1 and 5 m/s below): the
  // frame reads no physics state of its own for it.
  constexpr float kOne = drivetrain::SpeedUnits(1.0f), kFive = drivetrain::SpeedUnits(5.0f);
  const bool moving = speed > kOne;
  const float dt = runtime().time().deltaTime();
  // Both fades step down from the volume the source has now: 1.25 a second on grass and sand, from
  // full to silent in 0.8 s, and 1.5 on asphalt, in about 0.67 s.
  float volume = source.volume;
  if (ground != GroundMaterial::Asphalt) {
    // Loose ground sounds from rolling alone above 5 m/s. With slips f (0.5, 0.1) and r (0.3, 0.2)
    // the volume is 0.08 + 0.1 + 0.1 = 0.28, or minSpeed if that is higher.
    const bool rolling = f.x > 0.2f || r.x > 0.2f || f.y > 0.7f || r.y > 0.7f || speed > kFive;
    if (rolling && moving)
      volume = Clamp((f.x + r.x) / 10.0f + f.y + r.y * 0.5f, minSpeed, 1.0f);
    else
      volume -= dt * 1.25f;
  } else {
    const bool skidding = f.x > 0.25f || r.x > 0.25f || f.y > 0.7f || r.y > 0.7f;
    if (skidding && moving)
      volume = Clamp(f.x + r.x / 10.0f + f.y + r.y * 0.5f, 0.0f, 1.0f);
    else
      volume -= dt * 1.5f;
  }
  // A source's volume is 0..1.
  source.volume = Clamp01(volume);
}

// ---- dashboard ----

void VehicleController::FindDashboard() {
  if (!dashBoard) return;
  DashboardInputs* inputs = runtime().FindAnyOfType<DashboardInputs>();
  if (!inputs) {
    engine::Log::Error("VehicleController on \"" + gameObject().Path() +
                       "\": no DashboardInputs component found in the scene; one of the two UI canvases must carry it. "
                       "The dashboard is off.");
    // Clearing the flag makes later calls return at the top, so the error is not logged again.
    dashBoard = false;
    return;
  }
  UIInputs = engine::Ref<DashboardInputs>(inputs);
  inputs->GetNeedles();
  if (_dashboardType == DashboardType::WidgetKitDashboard) {
    RPMNeedleWidget = inputs->RPMNeedleWidget;
    KMHNeedleWidget = inputs->KMHNeedleWidget;
  } else {
    RPMNeedle = inputs->RPMNeedle;
    KMHNeedle = inputs->KMHNeedle;
  }
}

// With minEngineRPM 600 and maxEngineRPM 2400, idle lies at (600 - 400) / 3000, about 7% of the
// sweep, and 2400 rpm at 2000 / 3000, two thirds of it.
float VehicleController::RPMNeedleAngle(float rpm) const {
  // The tuned offset: idle sits just above the dial's start.
  return Lerp(minimumRPMNeedleAngle, maximumRPMNeedleAngle,
              (rpm - settings.minEngineRPM / 1.5f) / (settings.minEngineRPM + settings.maxEngineRPM));
}

// Linear in speed: half of maxspeed puts the needle halfway. maxspeed is a divisor and must not be
// 0.
float VehicleController::KMHNeedleAngle(float kmh) const {
  return Lerp(minimumKMHNeedleAngle, maximumKMHNeedleAngle, kmh / settings.maxspeed);
}

namespace {

// Needles turn about their own z (local: the cab's needles ride with the truck).
void TurnNeedle(const engine::Ref<engine::GameObject>& needle, float degrees) {
  if (!needle) return;
  engine::Transform& t = needle->transform();
  // x and y are kept as they are; z takes the negated angle, so a growing value turns the needle
  // the negative way.
  const glm::vec3 e = t.localEulerAngles();
  t.SetLocalEulerAngles({e.x, e.y, -degrees});
}

}  // namespace

void VehicleController::DashboardGUI() {
  if (!UIInputs) {
    engine::Log::Error("VehicleController on \"" + gameObject().Path() +
                       "\": the dashboard needs a DashboardInputs component on the canvas root. The dashboard is off.");
    dashBoard = false;
    return;
  }
  UIInputs->RPM = engineRPM;
  UIInputs->KMH = speed;
  UIInputs->Gear = DashboardGear(currentGear, FrontLeftWheelCollider->rpm());
  RPMNeedleRotation = RPMNeedleAngle(engineRPM);
  KMHNeedleRotation = KMHNeedleAngle(speed);
  // Covers dt * 5 of the remaining gap: at 0.02 s a gap of 50 degrees shrinks by 5. Only the RPM
  // needle is smoothed; the speed needle follows at once.
  smoothedNeedleRotation = Lerp(smoothedNeedleRotation, RPMNeedleRotation, runtime().time().deltaTime() * 5.0f);
  if (_dashboardType == DashboardType::WidgetKitDashboard) {
    TurnNeedle(RPMNeedleWidget, smoothedNeedleRotation);
    TurnNeedle(KMHNeedleWidget, KMHNeedleRotation);
  } else {
    TurnNeedle(RPMNeedle, smoothedNeedleRotation);
    TurnNeedle(KMHNeedle, KMHNeedleRotation);
  }
  TurnNeedle(cabRPMNeedle, smoothedNeedleRotation);
  TurnNeedle(cabKMHNeedle, KMHNeedleRotation);
}

// The strings are the names the schema uses for these members. The two rotations are listed as
// well, though DashboardGUI works them out anew on each pass.
void VehicleController::DescribeDashboard(engine::TypeBuilder<VehicleController>& t) {
  using V = VehicleController;
  t.Field("cabRPMNeedle", &V::cabRPMNeedle);
  t.Field("cabKMHNeedle", &V::cabKMHNeedle);
  t.Field("minimumRPMNeedleAngle", &V::minimumRPMNeedleAngle);
  t.Field("maximumRPMNeedleAngle", &V::maximumRPMNeedleAngle);
  t.Field("minimumKMHNeedleAngle", &V::minimumKMHNeedleAngle);
  t.Field("maximumKMHNeedleAngle", &V::maximumKMHNeedleAngle);
  t.Field("RPMNeedleRotation", &V::RPMNeedleRotation);
  t.Field("KMHNeedleRotation", &V::KMHNeedleRotation);
}

// Adds nothing to an AI vehicle, to one without a driver or to one that already has the component,
// so it can be called again.
void VehicleController::AddDriverAnimator() {
  if (AIController || GetComponent<DriverAnimator>() || !DriverAnimator::FindDriver(gameObject())) return;
  gameObject().AddComponent<DriverAnimator>();
}

void VehicleController::AddWheelSkidmarks(engine::GameObject& wheel) {
  if (!wheel.GetComponent<WheelSkidmarks>()) wheel.AddComponent<WheelSkidmarks>();
}

}  // namespace game
