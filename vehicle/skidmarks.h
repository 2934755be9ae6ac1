#pragma once
// Skid marks: the scene's one ring of trail sections drawn as one mesh (Skidmarks), and the
// wheel-side writer that lays them while a tyre slides and eases the tyre's grip to the surface
// under it (WheelSkidmarks).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_model.h"
#include "engine/math/color.h"

namespace engine {
class Collider;
class Mesh;
class PhysicMaterial;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class VehicleController;

// Whether `name` is a collider's own copy of `base` ("NAME (Instance)"), without building the name.
bool IsInstanceOf(const std::string& name, const engine::PhysicMaterial* base);

struct markSection {
  glm::vec3 pos{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec4 tangent{0.0f};
  glm::vec3 posl{0.0f}, posr{0.0f};  // left and right edge points
  float intensity = 0.0f;            // 0..1
  int lastIndex = -1;                // the section this one continues, −1 for a start
  engine::Color tint = engine::Color::Black();  // rubber on the road, earth off it
};

class Skidmarks : public engine::Component {
 public:
  int maxMarks = 1024;
  float markWidth = 0.275f;
  float groundOffset = 0.02f;
  // The oldest part of the ring (this share of it) fades out before it is overwritten, so a
  // trail thins away instead of vanishing at once.
  float fadeShare = 0.25f;
  int numMarks = 0;  // sections written so far; the ring slot is numMarks mod maxMarks
  std::vector<markSection> skidmarks;
  bool updated = false;

  // The tints of the two kinds of trail: black rubber on asphalt, dark earth on grass and sand.
  static engine::Color RubberTint() { return engine::Color::Black(); }
  static engine::Color EarthTint() { return {0.22f, 0.16f, 0.08f, 1.0f}; }

  // Adds a section continuing `lastIndex` (−1 starts a trail) and returns its index, or −1 for a
  // negative intensity.
  int AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex);
  int AddSkidMark(glm::vec3 pos, glm::vec3 normal, float intensity, int lastIndex, engine::Color tint);
  // The quads as they would be drawn: section index pairs (predecessor, section).
  bool Drawn(int index) const;
  // The alpha a section's vertices carry: its intensity, faded by its age in the ring.
  float Alpha(int index) const;
  const engine::Mesh* mesh() const { return mesh_.get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<Skidmarks>& t);

 private:
  void Rebuild();
  std::shared_ptr<engine::Mesh> mesh_;
};

class WheelSkidmarks : public engine::Component {
 public:
  engine::Ref<VehicleController> carController;
  engine::Ref<engine::Rigidbody> carRigid;
  float startSlipValue = 0.25f;
  engine::Ref<Skidmarks> skidmarks;
  int lastSkidmark = -1;
  engine::Ref<engine::WheelCollider> wheelCollider;
  float wheelSlipAmountSideways = 0.0f, wheelSlipAmountForward = 0.0f;
  std::shared_ptr<engine::PhysicMaterial> grassPhysicsMaterial, sandPhysicsMaterial;
  engine::WheelFrictionCurve forwardFrictionCurve, sidewaysFrictionCurve;
  float defForwardStiffness = 1.0f, defSidewaysStiffness = 1.0f;

  // Eases both curves' stiffness toward the asphalt grip ÷ `factor` (1 asphalt, 2 sand, 3 grass).
  void SetWheelStiffnessByGroundPhysic(float factor);
  // The grip divisor of a ground collider at `point`; 0 when a blend of terrain layers leaves
  // the grip as it is.
  float GroundFactor(engine::Collider& ground, const glm::vec3& point);

  void Start() override;
  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<WheelSkidmarks>& t);

 private:
  // The last ground's terrain-ness and material factor, kept while the collider, its material and
  // the scene's components stay the same.
  struct {
    engine::ObjectId collider;
    const engine::PhysicMaterial* material = nullptr;
    uint64_t structure = 0;
    bool onTerrain = false;
    float byMaterial = 1.0f;
  } memo_;
};

}  // namespace game
