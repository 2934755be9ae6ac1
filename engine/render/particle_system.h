#pragma once
// CPU particles drawn as camera-facing billboards. The simulation runs in Update, headless too,
// so `isPlaying` and the particle count behave the same without a window.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/bounds.h"

namespace engine {

class Material;

class ParticleSystem : public Component {
 public:
  static void Describe(TypeBuilder<ParticleSystem>& t);

  // ---- main ----
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  bool prewarm = false;  // a looping system starts as if it had run for one lifetime
  float startLifetime = 2.0f;
  float startSpeed = 2.0f;
  float startSize = 0.5f;
  float endSizeFactor = 2.0f;  // size at the end of life, times the start size
  Color startColor = Color::White();
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  // colour at the end of life (fades out by default)
  float gravityModifier = 0.0f;            // times 9.81 m/s² downwards
  float drag = 0.0f;                       // fraction of speed lost per second
  int maxParticles = 500;
  bool worldSpace = true;                  // particles stay where emitted when the system moves
  // ---- emission and shape ----
  bool emissionEnabled = true;
  float emissionRate = 10.0f;  // particles per second
  float coneAngle = 25.0f;     // spread about the object's forward, degrees
  float shapeRadius = 0.1f;    // emitted within this radius of the object
  // ---- look ----
  std::shared_ptr<Material> material;  // default: the soft round "particle" texture, alpha-blended

  void Play();
  void Stop();   // stops emitting; live particles finish their lives
  void Clear();  // removes live particles
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  void SetEmissionEnabled(bool on) { emissionEnabled = on; }
  void SetEmissionRate(float rate) { emissionRate = rate; }

  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // World-space box of the live particles.
  Bounds bounds() const;
  // A particle's colour and size at its age.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;
  // Local-space particles are drawn through this.
  glm::mat4 particleToWorld() const;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // Steps the simulation by `dt` seconds (Update calls it with the frame's delta time).
  void Simulate(float dt);

 private:
  friend class RenderSubsystem;
  void Spawn();
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  uint32_t rng_ = 0x9e3779b9u;
  std::size_t slot_ = 0;
};

}  // namespace engine
