// The dashboard and the ground: the surface under the vehicle, its skid sound, skid marks and
// the on-screen dashboard.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/terrain_texture_mix.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::Clamp;
using engine::Clamp01;
using engine::Lerp;
using engine::WheelCollider;
using engine::WheelHit;

void VehicleController::GroundPhysicsMaterial() {
  if (!skidSound) return;
  const WheelCollider& wheel = *FrontRightWheelCollider;
  // The nearest surface below that is not the vehicle itself: the wheel may sit inside the
  // body's hull. Trigger volumes (stations, zones) are no ground.
  const engine::RaycastHit* ground = nullptr;
  const std::vector<engine::RaycastHit> hits =
      engine::Physics::RaycastAll(runtime(), wheel.transform().position(), -wheel.transform().up(), engine::kInfinity,
                                  engine::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore);
  for (const engine::RaycastHit& hit : hits)
    if (hit.collider && (!rigid || hit.collider->attachedRigidbody() != rigid.get())) {
      ground = &hit;
      break;
    }

  GroundMaterial surface = GroundMaterial::Asphalt;
  if (ground) {
    const bool onTerrain = dynamic_cast<engine::TerrainCollider*>(ground->collider) ||
                           ground->collider->gameObject().GetComponent<engine::TerrainCollider>();
    if (UseTerrainSplatMapForGroundPhysic && onTerrain) {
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
      const std::string& name = ground->collider->material().name;
      if (grassPhysicsMaterial && name == grassPhysicsMaterial->name + " (Instance)")
        surface = GroundMaterial::Grass;
      else if (sandPhysicsMaterial && name == sandPhysicsMaterial->name + " (Instance)")
        surface = GroundMaterial::Sand;
    }
  }

  _groundMaterial = surface;
  switch (surface) {
    case GroundMaterial::Grass:
      SetSkidVolume(settings.grassSkidClip, surface, Lerp(0.0f, 0.35f, speed / 35.0f));
      break;
    case GroundMaterial::Sand:
      SetSkidVolume(settings.sandSkidClip, surface, Lerp(0.0f, 0.35f, speed / 35.0f));
      break;
    case GroundMaterial::Asphalt:
      SetSkidVolume(settings.asphaltSkidClip, surface, 0.0f);
      break;
  }
}

void VehicleController::SetSkidVolume(const engine::AudioClipPtr& clip, GroundMaterial ground, float minSpeed) {
  engine::AudioSource& source = *skidSound;
  if (source.clip != clip) {
    source.clip = clip;
    if (source.isActiveAndEnabled()) source.Play();
  }
  const auto slips = [](const WheelCollider& wc) {
    WheelHit hit;
    if (!wc.GetGroundHit(hit)) return glm::vec2(0.0f);
    return glm::vec2(std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip));
  };
  const glm::vec2 f = slips(*FrontRightWheelCollider);
  const glm::vec2 r = slips(*RearRightWheelCollider);
  const float v = glm::length(rigid->velocity());
  const float dt = runtime().time().deltaTime();
  float volume = source.volume;
  if (ground != GroundMaterial::Asphalt) {
    const bool rolling = f.x > 0.2f || r.x > 0.2f || f.y > 0.7f || r.y > 0.7f || v > 5.0f;
    if (rolling && v > 1.0f)
      volume = Clamp((f.x + r.x) / 10.0f + f.y + r.y * 0.5f, minSpeed, 1.0f);
    else
      volume -= dt * 1.25f;
  } else {
    const bool skidding = f.x > 0.25f || r.x > 0.25f || f.y > 0.7f || r.y > 0.7f;
    if (skidding && v > 1.0f)
      volume = Clamp(f.x + r.x / 10.0f + f.y + r.y * 0.5f, 0.0f, 1.0f);
    else
      volume -= dt * 1.5f;
  }
  // A source's volume is 0..1.
  source.volume = Clamp01(volume);
}

// Not built yet: no dashboard canvas and no skid marks.
void VehicleController::DashboardGUI() {}
void VehicleController::AddWheelSkidmarks(engine::GameObject&) {}

}  // namespace game
