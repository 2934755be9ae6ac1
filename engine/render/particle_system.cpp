/*
 * Simulates particles on the CPU and reports their colour, size and bounds for drawing. Each
 * Update runs Simulate, which ages and moves the live particles first and then, while playing,
 * spawns new ones through Emit and Spawn. Stopping therefore ends only the automatic emission, and
 * particles already alive carry on. Positions are in world or local space depending on
 * `worldSpace`, which spawning, gravity, bounds and particleToWorld must all treat alike.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_subsystem.h"
#include "engine/render/texture_library.h"

namespace engine {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Name("ParticleSystem");
  t.Field("duration", &ParticleSystem::duration);
  t.Field("loop", &ParticleSystem::loop);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("prewarm", &ParticleSystem::prewarm);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("endSizeFactor", &ParticleSystem::endSizeFactor);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("endColor", &ParticleSystem::endColor);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier);
  t.Field("drag", &ParticleSystem::drag);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("worldSpace", &ParticleSystem::worldSpace);
  t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("material", &ParticleSystem::material);
  t.Method("Play", &ParticleSystem::Play);
  t.Method("Stop", &ParticleSystem::Stop);
  t.Method("Clear", &ParticleSystem::Clear);
  t.Method("Emit", &ParticleSystem::Emit);
  t.Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
  t.Method("SetEmissionRate", &ParticleSystem::SetEmissionRate);
}

void ParticleSystem::Awake() {
  // Each system its own sequence: particles never draw from the game's random numbers.
  rng_ ^= id().index * 2654435761u + 1u;
  if (!material) {
    material = std::make_shared<Material>("Default-Particle", ShaderKind::Particle);
    material->SetMainTexture(TextureLibrary::Get("particle"));
  }
  // Comes after the seeding above, because a prewarming Play already spawns particles and draws
  // random numbers.
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Add(*this);
}
void ParticleSystem::OnDisable() {
  if (RenderSubsystem* rs = RenderSubsystem::Of(runtime())) rs->Remove(*this);
}

void ParticleSystem::Play() {
  // Calling this on a playing system does nothing; it does not restart the clock.
  if (playing_) return;
  time_ = 0.0f;
  playing_ = true;
  // Runs about one lifetime in steps of 1/30 s, roughly 60 steps for the default 2 s. `playing_`
  // must already be true, or Simulate would return before emitting.
  if (prewarm && loop)
    for (float t = 0.0f; t < startLifetime; t += 1.0f / 30.0f) Simulate(1.0f / 30.0f);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// A xorshift generator: the state must not be zero, or it would stay zero. The low 24 bits divided
// by 2^24 fit a float exactly and give a value from 0 up to but not including 1.
float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void ParticleSystem::Spawn() {
  // At the limit new particles are dropped, not queued, and no live one is replaced.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const float pi = std::numbers::pi_v<float>;
  // A direction inside the cone about +Z, then the emitter's pose.
  const float cosMax = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Choosing z evenly between cosMax and 1 spreads directions evenly over the cone's solid angle;
  // choosing the angle evenly would crowd them round the axis. An angle of 0 gives z = 1, straight
  // ahead, and 180 covers the whole sphere.
  const float z = 1.0f - Random01() * (1.0f - cosMax);
  const float phi = Random01() * 2.0f * pi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const glm::vec3 localDir(r * std::cos(phi), r * std::sin(phi), z);
  // The square root spreads the points evenly over the disc, since area grows with the radius
  // squared.
  const float a = Random01() * 2.0f * pi, d = std::sqrt(Random01()) * shapeRadius;
  const glm::vec3 localPos(std::cos(a) * d, std::sin(a) * d, 0.0f);
  Particle p{};
  if (worldSpace) {
    p.position = transform().TransformPoint(localPos);
    p.velocity = transform().TransformDirection(localDir) * startSpeed;
  } else {
    p.position = localPos;
    p.velocity = localDir * startSpeed;
  }
  p.age = 0.0f;
  // Lifetimes vary by 20% either way: 2 s gives 1.6 to 2.4 s. The floor keeps age / lifetime from
  // dividing by zero.
  p.lifetime = std::max(startLifetime * (0.8f + 0.4f * Random01()), 1e-3f);
  p.size = startSize * (0.85f + 0.3f * Random01());
  p.rotation = Random01() * 2.0f * pi;
  particles_.push_back(p);
}

// Works on a stopped system too; a zero or negative count spawns nothing.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Update() { Simulate(runtime().time().deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Age and move; the dead go by swap-remove (order does not matter: drawing sorts).
  const glm::vec3 g = glm::vec3(0.0f, -9.81f, 0.0f) * gravityModifier;
  // Local-space velocities are in the emitter's axes, so gravity is turned into them to keep
  // pulling down in the world.
  const glm::vec3 gravity = worldSpace ? g : transform().InverseTransformDirection(g);
  // Drag 2 with dt 0.1 keeps 0.8 of the velocity. The floor at zero stops a long step from
  // reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // `i` stays put, because the particle moved into this place has not been stepped yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  time_ += dt;
  if (emissionEnabled && emissionRate > 0.0f) {
    emitAccumulator_ += emissionRate * dt;
    // Spawns whole particles and carries the fraction over: at rate 10 and 60 frames per second
    // about 0.17 builds up per frame, so one appears roughly every sixth frame.
    const int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
  // Checked after emission, so the step that reaches `duration` still emits its share.
  if (!loop && time_ >= duration) playing_ = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const { return Lerp(startColor, endColor, p.age / p.lifetime); }

float ParticleSystem::SizeAt(const Particle& p) const {
  // With the default factor 2, a particle of size 0.5 is 0.75 at half its life and 1 at the end.
  return p.size * LerpUnclamped(1.0f, endSizeFactor, Clamp01(p.age / p.lifetime));
}

glm::mat4 ParticleSystem::particleToWorld() const {
  return worldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return {transform().position(), glm::vec3(0.0f)};
  // Inverted start values, so the first particle sets both corners; the empty case has already
  // returned.
  glm::vec3 lo(1e30f), hi(-1e30f);
  float maxSize = 0.0f;
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    maxSize = std::max(maxSize, SizeAt(p));
  }
  // Positions are only centres, so the box grows on every side by the largest current size. In
  // local space that margin is transformed with the box.
  Bounds b = Bounds::FromMinMax(lo - glm::vec3(maxSize), hi + glm::vec3(maxSize));
  return worldSpace ? b : TransformBounds(transform().localToWorldMatrix(), b);
}

}  // namespace engine
