#pragma once
// The wheel tests' world and vehicle, built in code: flat ground, a 10 % slope and a ramp, and
// the 10 t six-wheel truck of the wheel collider's notes (axles +3.0 / -1.3 / -2.7 m from the
// centre of mass, which is 1.1 m up; front axle steered, both rear axles driven). Header-only so
// that the physics benchmark builds the same truck.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace haulway_test {

struct TruckSpec {
  float mass = 10000.0f;
  float comHeight = 1.1f;
  float radius = 0.52f;
  float wheelMass = 180.0f;
  float travel = 0.25f;
  float halfTrack = 1.0f;
  float forceAppPointDistance = 0.3f;
  std::array<float, 3> axleZ{3.0f, -1.3f, -2.7f};
  // k = m_s (2π·1.3 Hz)², c = 2·0.9·√(k·m_s) for the axle's sprung mass per wheel.
  std::array<float, 3> spring{132000.0f, 105000.0f, 96000.0f};
  std::array<float, 3> damper{29000.0f, 23000.0f, 21000.0f};
  glm::vec3 bodySize{2.5f, 1.6f, 9.0f};
  glm::vec3 bodyCenter{0.0f, 1.8f, 0.0f};
};

// Wheels in the order FL, FR, ML, MR, RL, RR.
struct Truck {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  std::array<engine::WheelCollider*, 6> wheels{};
  TruckSpec spec;

  engine::WheelCollider& wheel(int i) const { return *wheels[static_cast<std::size_t>(i)]; }
  void Steer(float degrees) const { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  // Torque on each of the four rear (driven) wheels.
  void Drive(float torque) const {
    for (int i = 2; i < 6; ++i) wheel(i).motorTorque = torque;
  }
  // Brake torque on the wheels whose bit is set in `mask` (bit 0 = FL ... bit 5 = RR).
  void Brake(float torque, unsigned mask = 0x3f) const {
    for (int i = 0; i < 6; ++i) wheel(i).brakeTorque = (mask >> i & 1u) ? torque : 0.0f;
  }
  glm::vec3 forward() const { return body->rotation() * glm::vec3(0, 0, 1); }
  float forwardSpeed() const { return glm::dot(body->velocity(), forward()); }
};

// Bits for Truck::Brake.
inline constexpr unsigned kFrontAxle = 0x03, kMiddleAxle = 0x0c, kRearAxle = 0x30;
inline constexpr unsigned kRearWheels = kMiddleAxle | kRearAxle;

// `position` is the ground point below the centre of mass; the truck stands there at rest.
inline Truck BuildTruck(engine::Scene& scene, const glm::vec3& position, const glm::quat& rotation = {1, 0, 0, 0},
                        const TruckSpec& spec = {}, const std::string& name = "Truck") {
  Truck t;
  t.spec = spec;
  t.root = scene.CreateObject(name);
  t.root->SetTag("mainTruck");
  t.root->transform().SetPositionAndRotation(position, rotation);
  auto* box = t.root->AddComponent<engine::BoxCollider>();
  box->size = spec.bodySize;
  box->center = spec.bodyCenter;
  const char* names[6] = {"FL", "FR", "ML", "MR", "RL", "RR"};
  engine::GameObject* holder = scene.CreateObject("Wheel Colliders", t.root);
  for (int i = 0; i < 6; ++i) {
    const int axle = i / 2;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    engine::GameObject* o = scene.CreateObject(names[i], holder);
    o->SetTag("WheelObj");
    auto* w = o->AddComponent<engine::WheelCollider>();
    w->radius = spec.radius;
    w->mass = spec.wheelMass;
    w->suspensionDistance = spec.travel;
    w->forceAppPointDistance = spec.forceAppPointDistance;
    w->suspensionSpring = {spec.spring[static_cast<std::size_t>(axle)], spec.damper[static_cast<std::size_t>(axle)], 0.5f};
    // Centre at full compression: the resting wheel touches the ground below.
    const float top = spec.radius + spec.travel * 0.5f;
    o->transform().SetLocalPosition({side * spec.halfTrack, top, spec.axleZ[static_cast<std::size_t>(axle)]});
    t.wheels[static_cast<std::size_t>(i)] = w;
  }
  t.body = t.root->AddComponent<engine::Rigidbody>();
  t.body->mass = spec.mass;
  t.body->SetCenterOfMass({0.0f, spec.comHeight, 0.0f});
  t.body->angularDrag = 0.0f;
  return t;
}

// A 12 m semi-trailer of 8 t under the truck's hierarchy, with its own body and two axles at its
// rear, hitched by a kingpin over the truck's rear tandem: linear motion and twist (roll) locked,
// the swings free (pitch to 30 degrees, yaw all the way), the two bodies colliding.
struct Trailer {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::ConfigurableJoint* kingpin = nullptr;
  std::array<engine::WheelCollider*, 4> wheels{};
};

inline Trailer BuildTrailer(engine::Scene& scene, const Truck& truck, float mass = 8000.0f) {
  Trailer tr;
  const float kingpinZ = -2.0f;  // on the truck
  tr.root = scene.CreateObject("Trailer", truck.root);
  tr.root->transform().SetLocalPosition({0, 0, kingpinZ - 5.0f});
  auto* box = tr.root->AddComponent<engine::BoxCollider>();
  box->size = {2.5f, 2.6f, 12.0f};
  box->center = {0, 4.1f, 0};  // its floor 2.8 m up, clear of the truck's body
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* o = scene.CreateObject(std::string("T") + std::to_string(i), tr.root);
    o->SetTag("WheelObj");
    auto* w = o->AddComponent<engine::WheelCollider>();
    w->radius = truck.spec.radius;
    w->mass = truck.spec.wheelMass;
    w->suspensionDistance = truck.spec.travel;
    w->forceAppPointDistance = truck.spec.forceAppPointDistance;
    w->suspensionSpring = {100000.0f, 22000.0f, 0.5f};
    o->transform().SetLocalPosition({i % 2 == 0 ? -1.0f : 1.0f, truck.spec.radius + truck.spec.travel * 0.5f,
                                     i < 2 ? -3.5f : -4.8f});
    tr.wheels[static_cast<std::size_t>(i)] = w;
  }
  tr.body = tr.root->AddComponent<engine::Rigidbody>();
  tr.body->mass = mass;
  tr.body->SetCenterOfMass({0, 2.0f, 0});
  tr.kingpin = tr.root->AddComponent<engine::ConfigurableJoint>();
  tr.kingpin->connectedBody = truck.body;
  tr.kingpin->anchor = {0, 2.7f, 5.0f};
  tr.kingpin->axis = {0, 0, 1};           // twist: roll along the trailer
  tr.kingpin->secondaryAxis = {1, 0, 0};  // pitch; the third axis is the pin (yaw)
  tr.kingpin->xMotion = tr.kingpin->yMotion = tr.kingpin->zMotion = engine::ConfigurableJointMotion::Locked;
  tr.kingpin->angularXMotion = engine::ConfigurableJointMotion::Locked;
  tr.kingpin->angularYMotion = engine::ConfigurableJointMotion::Limited;
  tr.kingpin->angularYLimit = 30.0f;
  tr.kingpin->angularZMotion = engine::ConfigurableJointMotion::Free;
  tr.kingpin->enableCollision = true;
  return tr;
}

inline const float kSlopeAngle = std::atan(0.1f) * 57.29578f;  // degrees

// Ground: top at y = 0. Slope: 20 m wide at x = -100, rising 10 % towards +z from z = 20 for
// 80 m. Ramp: a trapezoid 8 m wide at x = 30, up 0.6 m over z 40..48, flat to 56, down by 64.
struct TestWorld {
  engine::GameObject* ground = nullptr;
  engine::GameObject* slope = nullptr;
  engine::GameObject* ramp = nullptr;
  // A point on the slope's surface `along` metres (horizontally) up from its foot.
  static glm::vec3 SlopePoint(float along) { return {-100.0f, 0.1f * along, 20.0f + along}; }
  static glm::quat SlopeRotation() { return engine::AngleAxis(-kSlopeAngle, {1, 0, 0}); }
};

inline TestWorld BuildTestWorld(engine::Scene& scene) {
  TestWorld w;
  w.ground = scene.CreateObject("Ground");
  w.ground->transform().SetPosition({0, -1, 0});
  w.ground->AddComponent<engine::BoxCollider>()->size = {1000, 2, 1000};

  const float length = 80.0f / std::cos(std::atan(0.1f));
  w.slope = scene.CreateObject("Slope");
  const glm::quat q = TestWorld::SlopeRotation();
  const glm::vec3 mid = TestWorld::SlopePoint(40.0f);
  w.slope->transform().SetPositionAndRotation(mid - q * glm::vec3(0, 1, 0), q);
  w.slope->AddComponent<engine::BoxCollider>()->size = {20, 2, length};

  w.ramp = scene.CreateObject("Ramp");
  w.ramp->transform().SetPosition({30, 0, 0});
  auto* mesh = w.ramp->AddComponent<engine::MeshCollider>();
  const float zs[4] = {40, 48, 56, 64}, ys[4] = {-0.05f, 0.6f, 0.6f, -0.05f};
  std::vector<glm::vec3> v;
  for (float x : {-4.0f, 4.0f})
    for (int i = 0; i < 4; ++i) v.push_back({x, ys[i], zs[i]});
  std::vector<int> tris;
  for (int i = 0; i < 3; ++i) {  // the top: three quads along z
    const int a = i, b = i + 1, c = 4 + i, d = 4 + i + 1;
    tris.insert(tris.end(), {a, c, b, b, c, d});
  }
  mesh->SetMesh(std::move(v), std::move(tris));
  return w;
}

}  // namespace haulway_test
