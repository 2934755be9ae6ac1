/*
 * Gives each physics test its own runtime, scene and physics world, and drives them in frames as
 * long as one fixed step, so that a count of steps is also a count of frames. Tests build objects
 * with the helpers, step, then read transforms, bodies or an event probe. Poses set between steps
 * are in world space.
 */
#pragma once
// A runtime with one live scene and physics, stepped one fixed step per frame; boxes and a
// component that records the trigger and collision events it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/rigidbody.h"

namespace haulway_test {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : scene(rt.scenes().CreateScene("physics")), physics(engine::AddPhysics(rt)) {
    engine::Log::SetEcho(false);
  }
  // n frames of exactly one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Step(rt.time().fixedDeltaTime());
  }
  // Rounds to the nearest whole step. Without the added half, a quotient such as 24.999 for half a
  // second would be cut to 24 steps instead of 25.
  void Seconds(float s) { Steps(static_cast<int>(s / rt.time().fixedDeltaTime() + 0.5f)); }

  // A mass of zero adds no Rigidbody, which leaves a static collider or, under a parent with a
  // body, a part of that body. The position is set after parenting and is in world space, not
  // relative to the parent.
  engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                          float mass = 0.0f, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    o->transform().SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->size = size;
    if (mass > 0.0f) o->AddComponent<engine::Rigidbody>()->mass = mass;
    return o;
  }
  // The slab is 2 m thick, so its centre lies 1 m below the wanted surface.
  engine::GameObject* Ground(float top = 0.0f) { return Box("Ground", {0, top - 1.0f, 0}, {400, 2, 400}); }

  // Must stay declared before the two references: members are initialised in declaration order,
  // and both are obtained from this runtime.
  engine::Runtime rt;
  engine::Scene& scene;
  engine::PhysicsSubsystem& physics;
};

// Counts what it hears; `log` keeps "Enter:Other" style lines.
class EventProbe : public engine::Component {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  std::vector<std::string> log;
  std::vector<engine::Collision> collisions;  // copies of Enter collisions

  void Reset() {
    triggerEnter = triggerStay = triggerExit = collisionEnter = collisionStay = collisionExit = 0;
    log.clear();
    collisions.clear();
  }

  void OnTriggerEnter(engine::Collider& c) override { ++triggerEnter; log.push_back("TriggerEnter:" + c.gameObject().name()); }
  // Stay events are counted but not logged, which keeps `log` a plain sequence of beginnings and
  // endings.
  void OnTriggerStay(engine::Collider&) override { ++triggerStay; }
  void OnTriggerExit(engine::Collider& c) override { ++triggerExit; log.push_back("TriggerExit:" + c.gameObject().name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisionEnter;
    collisions.push_back(c);
    log.push_back("CollisionEnter:" + c.gameObject()->name());
  }
  void OnCollisionStay(const engine::Collision&) override { ++collisionStay; }
  void OnCollisionExit(const engine::Collision& c) override {
    ++collisionExit;
    // The collision may arrive without a collider, and then "?" stands in for the name.
    log.push_back("CollisionExit:" + (c.collider ? c.collider->gameObject().name() : std::string("?")));
  }
};

}  // namespace haulway_test
