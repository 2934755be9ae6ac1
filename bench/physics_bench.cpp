// One 0.02 s physics step with 1, 10, 50 and 100 six-wheel 10 t trucks, each circling at 5 m/s
// on flat ground (a box, or a triangle mesh as roads are): our WheelCollider (with and without a
// trigger zone in the world) (the whole physics step: catching up with the objects, the wheels,
// Bullet's step, poses back, events) against Bullet's own btRaycastVehicle on the same body,
// wheel layout and suspension in a bare Bullet world. Both run in the same benchmark, one step
// each in turn, so that the counters ours_us, bullet_us and their ratio share the machine's state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_subsystem.h"
#include "engine/physics/physics_world.h"
#include "tests/physics/truck_rig.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 5.0f;
constexpr float kSteer = 20.0f;
constexpr float kSpacing = 40.0f;  // trucks circle 15 m wide, far apart

// The ground: 0, one big box; 1, a triangle mesh of 20 m squares (roads are meshes in the game).
constexpr int kBoxGround = 0, kMeshGround = 1;
constexpr float kGroundHalf = 1000.0f, kCell = 20.0f;

void GroundMesh(std::vector<glm::vec3>& vertices, std::vector<int>& triangles) {
  const int cells = static_cast<int>(2.0f * kGroundHalf / kCell);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      vertices.push_back({-kGroundHalf + kCell * static_cast<float>(x), 0.0f, -kGroundHalf + kCell * static_cast<float>(z)});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
}

glm::vec3 Spot(int i, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  return {kSpacing * static_cast<float>(i % side), 0.0f, kSpacing * static_cast<float>(i / side)};
}

// ---- ours --------------------------------------------------------------------------------------

// The trucks in our world; `trigger`: a trigger zone somewhere in it, so that the wheels'
// trigger volumes are in play (without any trigger the world leaves them out).
struct OurVehicles {
  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("bench");
  engine::PhysicsSubsystem& physics = engine::AddPhysics(rt);
  std::vector<haulway_test::Truck> trucks;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);

  OurVehicles(int n, int groundKind, bool trigger) {
    engine::GameObject* ground = scene.CreateObject("Ground");
    if (groundKind == kBoxGround) {
      ground->transform().SetPosition({0, -1, 0});
      ground->AddComponent<engine::BoxCollider>()->size = {2 * kGroundHalf, 2, 2 * kGroundHalf};
    } else {
      std::vector<glm::vec3> vertices;
      std::vector<int> triangles;
      GroundMesh(vertices, triangles);
      ground->AddComponent<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
    }
    if (trigger) {
      engine::GameObject* zone = scene.CreateObject("Zone");
      zone->transform().SetPosition({-500, 1, -500});
      auto* box = zone->AddComponent<engine::BoxCollider>();
      box->size = {10, 3, 10};
      box->isTrigger = true;
    }
    for (int i = 0; i < n; ++i) trucks.push_back(haulway_test::BuildTruck(scene, Spot(i, n)));
    for (auto& t : trucks) t.Steer(kSteer);
  }
  void Step() {
    for (auto& t : trucks) t.Drive(std::clamp((kSpeed - t.forwardSpeed()) * 3000.0f, -2000.0f, 4000.0f));
    world.Step(kStep, physics.settings);
    world.DeliverEvents();
  }
  float Speed() const {
    float speed = 0.0f;
    for (const auto& t : trucks) speed += glm::length(t.body->velocity()) / static_cast<float>(trucks.size());
    return speed;
  }
};

// ---- Bullet's vehicle --------------------------------------------------------------------------

struct BulletVehicles {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundBox{btVector3(kGroundHalf, 1, kGroundHalf)};
  std::vector<btVector3> groundVertices;
  std::vector<int> groundTriangles;
  std::unique_ptr<btTriangleIndexVertexArray> groundArrays;
  std::unique_ptr<btBvhTriangleMeshShape> groundMesh;
  std::unique_ptr<btRigidBody> ground;
  btBoxShape boxShape{btVector3(1.25f, 0.8f, 4.5f)};
  btCompoundShape chassisShape;
  btDefaultVehicleRaycaster raycaster{&world};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  BulletVehicles(int n, int groundKind) {
    world.setGravity(btVector3(0, -9.81f, 0));
    if (groundKind == kBoxGround) {
      ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundBox));
      ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    } else {
      std::vector<glm::vec3> vertices;
      GroundMesh(vertices, groundTriangles);
      for (const glm::vec3& p : vertices) groundVertices.emplace_back(p.x, p.y, p.z);
      groundArrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(groundTriangles.size() / 3), groundTriangles.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(groundVertices.size()), reinterpret_cast<btScalar*>(groundVertices.data()),
          static_cast<int>(sizeof(btVector3)));
      groundMesh = std::make_unique<btBvhTriangleMeshShape>(groundArrays.get(), true);
      ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundMesh.get()));
    }
    world.addRigidBody(ground.get());
    // The truck's body box, 0.7 m above its centre of mass (1.1 m up).
    const haulway_test::TruckSpec spec;
    chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, spec.bodyCenter.y - spec.comHeight, 0)),
                               &boxShape);
    btVector3 inertia;
    boxShape.calculateLocalInertia(spec.mass, inertia);
    for (int i = 0; i < n; ++i) {
      const glm::vec3 at = Spot(i, n);
      btRigidBody::btRigidBodyConstructionInfo info(spec.mass, nullptr, &chassisShape, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, spec.comHeight, at.z)));
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      btRaycastVehicle::btVehicleTuning tuning;
      tuning.m_maxSuspensionTravelCm = spec.travel * 100.0f;
      tuning.m_maxSuspensionForce = 1e6f;
      tuning.m_frictionSlip = 1.0f;
      auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
      v->setCoordinateSystem(0, 1, 2);
      world.addVehicle(v.get());
      for (int w = 0; w < 6; ++w) {
        const int axle = w / 2;
        const float side = w % 2 == 0 ? -spec.halfTrack : spec.halfTrack;
        // Spring and damper per unit of chassis mass, as Bullet's vehicle takes them.
        tuning.m_suspensionStiffness = spec.spring[static_cast<std::size_t>(axle)] / spec.mass;
        tuning.m_suspensionDamping = tuning.m_suspensionCompression = spec.damper[static_cast<std::size_t>(axle)] / spec.mass;
        const float top = spec.radius + spec.travel - spec.comHeight;  // full extension's top, from the centre of mass
        btWheelInfo& wi = v->addWheel(btVector3(side, top, spec.axleZ[static_cast<std::size_t>(axle)]),
                                      btVector3(0, -1, 0), btVector3(-1, 0, 0), spec.travel, spec.radius, tuning, axle == 0);
        wi.m_rollInfluence = 1.0f;
      }
      bodies.push_back(std::move(body));
      vehicles.push_back(std::move(v));
    }
  }
  ~BulletVehicles() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
  void Step() {
    for (auto& v : vehicles) {
      const float speed = v->getCurrentSpeedKmHour() / 3.6f;
      const float force = std::clamp((kSpeed - speed) * 3000.0f, -2000.0f, 4000.0f) / 0.52f;
      for (int w = 0; w < 6; ++w) {
        v->setSteeringValue(w < 2 ? kSteer * 0.0174533f : 0.0f, w);
        v->applyEngineForce(w >= 2 ? force : 0.0f, w);
      }
    }
    world.stepSimulation(kStep, 0, kStep);
  }
};

// Arguments: trucks, ground (box 0, mesh 1), a trigger zone in our world (0, 1).
void BM_WheelColliderOverBullet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  engine::Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  OurVehicles ours(n, static_cast<int>(state.range(1)), state.range(2) == 1);
  BulletVehicles bullet(n, static_cast<int>(state.range(1)));
  for (int i = 0; i < 500; ++i) {  // up to speed, in the circle
    ours.Step();
    bullet.Step();
  }
  double oursSeconds = 0, bulletSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.Step();
    const auto t1 = Clock::now();
    bullet.Step();
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ours_us"] = oursSeconds / steps * 1e6;
  state.counters["bullet_us"] = bulletSeconds / steps * 1e6;
  state.counters["ratio"] = bulletSeconds > 0 ? oursSeconds / bulletSeconds : 0.0;
  state.counters["ours_speed"] = ours.Speed();
  float speed = 0.0f;
  for (auto& b : bullet.bodies) speed += b->getLinearVelocity().length() / static_cast<float>(n);
  state.counters["bullet_speed"] = speed;
}
BENCHMARK(BM_WheelColliderOverBullet)
    ->ArgsProduct({{1, 10, 50, 100}, {kBoxGround, kMeshGround}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
