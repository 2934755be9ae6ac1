// The same inputs give the same world: two runtimes stepped side by side for 60 s of game time
// end in the same state, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/physics/physics_subsystem.h"
#include "physics/physics_test.h"
#include "physics/truck_rig.h"

namespace haulway_test {
namespace {

// Runs a small world of trucks, a trailer, crates and a trigger zone from scripted inputs and
// reduces its state to one number. Each Sim owns its runtime, so several can be stepped in turn
// without sharing a world. Step must be called with 0, 1, 2 and so on, since the index sets the
// script's time; Hash can be taken between steps. The test compares two equal Sims after 3000
// steps and uses a third, slightly different one to show that the hash reacts.
class Sim {
 public:
  explicit Sim(float torque) : torque_(torque), scene_(rt_.scenes().CreateScene("determinism")) {
    engine::AddPhysics(rt_);
    BuildTestWorld(scene_);
    truck_ = BuildTruck(scene_, {30, 0, -20});
    hauler_ = BuildTruck(scene_, {-10, 0, -60}, {1, 0, 0, 0}, {}, "Hauler");
    trailer_ = BuildTrailer(scene_, hauler_);
    zone_ = scene_.CreateObject("Zone");
    zone_->transform().SetPosition({30, 1, 10});
    auto* box = zone_->AddComponent<engine::BoxCollider>();
    box->size = {10, 3, 10};
    box->isTrigger = true;
    probe_ = zone_->AddComponent<EventProbe>();
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* crate = scene_.CreateObject("Crate");
      crate->transform().SetPosition({30.0f + static_cast<float>(i % 2), 1.0f + 1.2f * static_cast<float>(i), 90});
      crate->AddComponent<engine::BoxCollider>();
      crate->AddComponent<engine::Rigidbody>()->mass = 200.0f;
      crates_.push_back(crate->GetComponent<engine::Rigidbody>());
    }
  }

  void Step(int i) {
    // Worked out from the index rather than summed, so step i has the same time in every Sim.
    const float t = static_cast<float>(i) * 0.02f;
    truck_.Drive(t < 20.0f ? torque_ : (t < 30.0f ? 0.0f : -torque_ * 0.5f));
    truck_.Brake(t >= 20.0f && t < 30.0f ? 5000.0f : 0.0f);
    truck_.Steer(t < 8.0f ? 0.0f : 12.0f * std::sin(t * 0.4f));
    // Holds about 4 m/s. At rest 4 * 3000 = 12000 is cut to 5000; at 5 m/s -3000 is cut to -2000.
    // The input depends on the state, so a small difference feeds back and grows.
    hauler_.Drive(std::clamp((4.0f - hauler_.forwardSpeed()) * 3000.0f, -2000.0f, 5000.0f));
    hauler_.Steer(t > 10.0f ? -15.0f : 0.0f);
    rt_.Step(0.02);
  }

  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&](const void* data, std::size_t n) {
      const auto* p = static_cast<const unsigned char*>(data);
      // The multiply after each byte makes the order count as well as the values, so bodies must
      // be mixed in a fixed sequence.
      for (std::size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
    };
    const auto body = [&](const engine::Rigidbody& rb) {
      const glm::vec3 v[] = {rb.position(), rb.velocity(), rb.angularVelocity()};
      const glm::quat q = rb.rotation();
      // Raw bytes, not rounded values: a difference in the last bit of one float changes the hash.
      mix(v, sizeof v);
      mix(&q, sizeof q);
    };
    body(*truck_.body);
    body(*hauler_.body);
    body(*trailer_.body);
    for (const engine::Rigidbody* c : crates_) body(*c);
    for (const Truck* t : {&truck_, &hauler_})
      for (engine::WheelCollider* w : t->wheels) {
        const float s[] = {w->rpm(), w->compression(), w->sprungMass()};
        mix(s, sizeof s);
      }
    const int counts[] = {probe_->triggerEnter, probe_->triggerStay, probe_->triggerExit};
    mix(counts, sizeof counts);
    return h;
  }
  const Truck& truck() const { return truck_; }
  const EventProbe& zone() const { return *probe_; }

 private:
  float torque_;
  // Must come before `scene_`, which is created from it.
  engine::Runtime rt_;
  engine::Scene& scene_;
  Truck truck_, hauler_;
  Trailer trailer_;
  engine::GameObject* zone_ = nullptr;
  EventProbe* probe_ = nullptr;
  std::vector<engine::Rigidbody*> crates_;
};

TEST(DeterminismTest, SameInputsSameStateAfterSixtySeconds) {
  engine::Log::SetEcho(false);
  auto a = std::make_unique<Sim>(3000.0f);
  auto b = std::make_unique<Sim>(3000.0f);
  auto other = std::make_unique<Sim>(3000.5f);  // a hair more torque
  uint64_t early = 0;
  for (int i = 0; i < 3000; ++i) {
    a->Step(i);
    b->Step(i);
    // The third Sim stops after 100 steps, and `early` is taken after the first Sim's 100th, so
    // both hashes are of the same moment.
    if (i < 100) other->Step(i);
    if (i == 99) early = a->Hash();
  }
  EXPECT_EQ(a->Hash(), b->Hash());
  EXPECT_NE(early, other->Hash()) << "the hash must see the state";
  // Two worlds where nothing moved would match as well; these checks rule that out.
  EXPECT_GT(glm::length(a->truck().body->position() - glm::vec3(30, 0, -20)), 50.0f) << "the truck went somewhere";
  EXPECT_GT(a->zone().triggerEnter, 0) << "and through the zone";
}

}  // namespace
}  // namespace haulway_test
