// The truck's trailer: hidden on a fresh truck with its variant's wheel set applied, one cargo
// model per variant, the centre of mass of the variant on first showing, the reversing mass
// rule, free-rolling wheels placed on the road, and the coupled truck driving, cornering and
// braking with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "tests/vehicle/prefab_support.h"
#include "tests/vehicle/vehicle_test_support.h"
#include "vehicle/trailer_controller.h"
#include "vehicle/trailer_hitch.h"

namespace haulway_test {
namespace {

// Puts truck prefabs into a simulated world and judges the hitch, the trailer's controller and the
// trailer's body by the state they reach once frames have run. A Rig gathers plain pointers along
// one chain, from the truck to its hitch, to the trailer, to the trailer's components; it owns
// none of them. Truck builds a rig with the trailer as the prefab leaves it, and Coupled goes on
// to choose a variant, show it and let the pair settle. The driving tests then write the pedals
// and the steering at each step and read both bodies back, so a rig must have been through Coupled
// before its trailer can be driven.
struct Rig {
  engine::GameObject* truck = nullptr;
  game::VehicleController* controller = nullptr;
  game::TrailerHitch* hitch = nullptr;
  engine::GameObject* trailer = nullptr;
  game::TrailerController* trailerController = nullptr;
  engine::Rigidbody* trailerBody = nullptr;
};

// gtest builds a new fixture for each test, so no truck carries over from one test to the next.
// Trucks made in a loop within one test do share the world, which is why those tests move the x
// position for each one.
class TrailerTest : public ::testing::Test {
 protected:
  // A variant of 0 or more is written into the hitch by the callback, ahead of the frame that runs
  // the hitch's start, so the start already works with that choice. A negative one keeps the value
  // the prefab has.
  Rig Truck(const glm::vec3& at, const std::string& tag = "Player", int variant = -1) {
    Rig r;
    r.truck = world.Vehicle("truck0", at, glm::quat(1, 0, 0, 0), tag, [&](engine::GameObject& o) {
      if (variant >= 0) o.GetComponent<game::TrailerHitch>()->CurrentTrailer = variant;
    });
    r.controller = r.truck->GetComponent<game::VehicleController>();
    r.hitch = r.truck->GetComponent<game::TrailerHitch>();
    r.trailer = r.hitch->Trailer.get();
    r.trailerController = r.trailer->GetComponent<game::TrailerController>();
    r.trailerBody = r.trailer->GetComponent<engine::Rigidbody>();
    world.Frames(1);  // the hitch's start
    return r;
  }
  // A truck with the trailer of `variant` shown, standing still with its engine running.
  Rig Coupled(const glm::vec3& at, int variant = 0) {
    Rig r = Truck(at);
    // The test writes the pedals and the wheel as a traffic driver would: no keyboard pass.
    r.controller->AIController = true;
    // The variant has to be chosen before the showing, because the first showing settles the
    // centre of mass from it.
    r.hitch->GetTrailer(variant);
    r.hitch->TrailerOn();
    // Time for the pair to drop from its 0.1 start height, come to rest and have the engine
    // running.
    world.Run(2.5);
    return r;
  }

  PrefabWorld world;
};

// Variant 0 uses the first wheel set and variant 3 the second, so the two cases cover both.
// activeSelf is an object's own flag, which lets the sets be told apart while the trailer is
// hidden.
TEST_F(TrailerTest, FreshTruckHidesTheTrailerWithItsVariantsWheelSet) {
  for (int variant : {0, 3}) {
    const Rig r = Truck({-600.0f + 40.0f * static_cast<float>(variant), 0.1f, -900}, "Player", variant);
    EXPECT_FALSE(r.trailer->activeSelf()) << variant;
    for (const auto& w : r.hitch->wheelsActive1) EXPECT_EQ(w->activeSelf(), variant == 0) << variant;
    for (const auto& w : r.hitch->wheelsActive2) EXPECT_EQ(w->activeSelf(), variant != 0) << variant;
    for (std::size_t k = 0; k < r.hitch->PlayerLoader.size(); ++k)
      EXPECT_EQ(r.hitch->PlayerLoader[k]->activeSelf(), static_cast<int>(k) == variant) << variant << " loader " << k;
  }
}

TEST_F(TrailerTest, GetTrailerShowsExactlyTheVariantsLoader) {
  const Rig r = Truck({-600, 0.1f, -900});
  const int n = static_cast<int>(r.hitch->PlayerLoader.size());
  ASSERT_GE(n, 5);
  // The order jumps up and down, so a loader left on by an earlier choice would raise the count to
  // 2. Index 4 is the highest used, hence the demand for at least five loaders above.
  for (int k : {2, 0, 4, 1, 3}) {
    r.hitch->GetTrailer(k);
    EXPECT_EQ(r.hitch->CurrentTrailer, k);
    int shown = 0;
    for (const auto& l : r.hitch->PlayerLoader) shown += l->activeSelf();
    EXPECT_EQ(shown, 1) << k;
    EXPECT_TRUE(r.hitch->PlayerLoader[static_cast<std::size_t>(k)]->activeSelf()) << k;
    EXPECT_FALSE(r.trailer->activeSelf()) << "choosing a variant does not show the trailer";
  }
  r.hitch->TrailerOn();
  EXPECT_TRUE(r.trailer->activeSelf());
  r.hitch->TrailerOff();
  EXPECT_FALSE(r.trailer->activeSelf());
}

TEST_F(TrailerTest, FirstShowingTakesTheCentreOfMassOfTheVariant) {
  struct Case {
    std::string tag;
    int variant;
    const char* marker;  // the marker the trailer balances on
  };
  // Variant 0 stays on Com1, while 2 and 4 move the player's trailer to Com2. The last row takes a
  // variant other than 0 on an untagged truck, so a rule that forgot the tag would give Com2 there
  // and fail.
  const Case cases[] = {{"Player", 0, "Com1"},
                        {"Player", 2, "Com2"},
                        {"Player", 4, "Com2"},
                        // Only the player's truck changes the marker; the data's stays.
                        {"Untagged", 3, "Com1"}};
  float x = -700.0f;
  for (const Case& c : cases) {
    // x grows before it is used: the trucks stand at -660, -620, -580 and -540.
    const Rig r = Truck({x += 40.0f, 0.1f, -800}, c.tag);
    r.hitch->GetTrailer(c.variant);
    r.hitch->TrailerOn();
    world.Frames(2);
    ASSERT_TRUE(r.trailerController->COM);
    EXPECT_EQ(r.trailerController->COM->name(), c.marker) << c.tag << " " << c.variant;
    // A body's centre of mass is given in the body's own space, so it is compared with the
    // marker's local position and not with its place in the world.
    const glm::vec3 local = r.trailerController->COM->transform().localPosition();
    EXPECT_NEAR(glm::distance(r.trailerBody->centerOfMass(), local), 0.0f, 1e-4f) << c.tag << " " << c.variant;
    EXPECT_EQ(r.trailerBody->interpolation, engine::RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(r.trailerController->carController.get(), r.controller);
  }
}

TEST_F(TrailerTest, ReversingFromRestMakesTheTrailerLightAndItsWheelsRollFree) {
  const Rig r = Coupled({-600, 0.1f, -700});
  ASSERT_LT(r.controller->speed, 3.0f);
  // The controller's own mass field holds the loaded value, and the body's mass is switched
  // between it and the reversing mass. That is how the full weight can come back once the sign is
  // gone.
  const float loaded = r.trailerController->mass;
  EXPECT_FLOAT_EQ(loaded, r.hitch->loaderMasses.at(0)) << "the variant's cargo";
  EXPECT_FLOAT_EQ(r.trailerBody->mass, loaded) << "without the game controller's sign";
  // A reference, so the test switches the sign on the controller itself. One frame is enough for
  // the body to follow, in both directions.
  bool& shown = r.trailerController->reverseIndicatorShown;
  shown = true;
  world.Frames(1);
  EXPECT_FLOAT_EQ(r.trailerBody->mass, game::TrailerController::kReversingMass);
  shown = false;
  world.Frames(1);
  EXPECT_FLOAT_EQ(r.trailerBody->mass, loaded);

  // Moving at a speed of 3 or more, the sign does not lighten the trailer.
  shown = true;
  // Counts the steps at which the trailer was light although the truck was moving. Reading from
  // 3.05 and not from 3 leaves out the moment of crossing the limit. The count means something
  // only while the reversing mass is below 1000 and the cargo's is above it.
  int lightAtSpeed = 0;
  r.controller->gasInput = 1.0f;
  world.Run(6.0, [&] {
    if (r.controller->speed >= 3.05f) lightAtSpeed += r.trailerBody->mass < 1000.0f;
    r.controller->gasInput = 1.0f;
  });
  ASSERT_GE(r.controller->speed, 3.0f);
  EXPECT_EQ(lightAtSpeed, 0);
  EXPECT_FLOAT_EQ(r.trailerBody->mass, loaded);
  // The trailer's wheels take the gas input itself as their torque: 1 at full throttle here, 0.7
  // one frame after the pedal changes below.
  for (const auto& w : r.trailerController->wheelColliders) EXPECT_FLOAT_EQ(w->motorTorque, 1.0f);
  r.controller->gasInput = 0.7f;
  world.Frames(1);
  for (const auto& w : r.trailerController->wheelColliders) EXPECT_FLOAT_EQ(w->motorTorque, 0.7f);
}

TEST_F(TrailerTest, VisualWheelsSitOnTheRoadUnderTheirColliders) {
  const Rig r = Coupled({-600, 0.1f, -600}, 1);
  int placed = 0;
  for (std::size_t i = 0; i < r.trailerController->wheelColliders.size(); ++i) {
    engine::WheelCollider& wc = *r.trailerController->wheelColliders[i];
    if (!wc.gameObject().activeInHierarchy()) continue;  // the other variant's wheel set
    const glm::vec3 model = r.trailerController->wheelTransforms[i]->transform().position();
    const glm::vec3 centre = wc.transform().position();
    // The road is at y = 0, so a wheel standing on it has its centre one radius up.
    EXPECT_NEAR(model.y, wc.radius, 0.03f) << wc.gameObject().Path();
    // Compared in the ground plane only, since the suspension moves the model up and down relative
    // to its collider.
    EXPECT_NEAR(glm::distance(glm::vec2(model.x, model.z), glm::vec2(centre.x, centre.z)), 0.0f, 0.02f);
    ++placed;
  }
  // Also keeps the loop honest: had it skipped every collider as inactive, nothing above would
  // have been checked.
  EXPECT_EQ(placed, 4) << "variant 1 rolls on two axles";
  // Shown, the trailer's wheels and box belong to its own body, not the truck's.
  for (const auto& w : r.trailerController->wheelColliders) {
    if (w->gameObject().activeInHierarchy()) {
      EXPECT_EQ(w->attachedRigidbody(), r.trailerBody);
    }
  }
  for (const auto* c : r.trailer->GetComponentsInChildren<engine::Collider>())
    EXPECT_EQ(c->attachedRigidbody(), r.trailerBody) << c->gameObject().Path();
  for (const auto& w : r.controller->allWheelColliders) EXPECT_EQ(w->attachedRigidbody(), r.controller->rigid.get());
}

// A trailer hidden while swung out on its pin comes back straight behind the truck.
TEST_F(TrailerTest, ShownAgainTheTrailerIsStraightBehindTheTruck) {
  const Rig r = Coupled({-500, 0.1f, -300});
  game::VehicleController& v = *r.controller;
  world.Run(8.0, [&] {
    v.gasInput = 1.0f;
    v.steerInput = 0.7f;
  });
  const float swung = std::abs(RelativeYaw(v.rigid->rotation(), r.trailerBody->rotation()));
  // Without a real swing, the straightness checked after the second showing would prove nothing.
  ASSERT_GT(swung, 10.0f);
  r.hitch->TrailerOff();
  // On down a straight without it, then the trailer again.
  world.Run(4.0, [&] {
    v.gasInput = 0.5f;
    v.steerInput = 0.0f;
  });
  r.hitch->TrailerOn();
  // No frame runs between the showing and these two checks, so TrailerOn itself must have set the
  // pose and the velocity.
  EXPECT_NEAR(RelativeYaw(r.truck->transform().rotation(), r.trailer->transform().rotation()), 0.0f, 0.01f);
  EXPECT_NEAR(glm::distance(r.trailerBody->velocity(), v.rigid->velocity()), 0.0f, 0.01f) << "at the truck's speed";
  float worst = 0.0f;
  // The steering is still 0 from the straight above, so any yaw that builds up comes from the
  // joint and not from a turn.
  world.Run(1.0, [&] {
    v.gasInput = 0.5f;
    worst = std::max(worst, std::abs(RelativeYaw(v.rigid->rotation(), r.trailerBody->rotation())));
  });
  EXPECT_LT(worst, 2.0f) << "the joint's rest is straight, not the angle it was hidden at";
  EXPECT_TRUE(r.trailer->GetComponent<engine::ConfigurableJoint>()->connected());
}

// The coupled truck 0 on the flat: full throttle to 60, a 30 m radius right-hand curve held at
// 25, then full brake to a stop. The trailer must follow on its pin: within the joint's yaw
// limit, behind the truck, upright, the kingpin closed, every value finite.
TEST_F(TrailerTest, CoupledTruckAcceleratesCornersAndStops) {
  const Rig r = Coupled({-900, 0.1f, -1700}, 0);
  game::VehicleController& v = *r.controller;
  ASSERT_TRUE(v.engineRunning);
  auto* joint = r.trailer->GetComponent<engine::ConfigurableJoint>();
  ASSERT_TRUE(joint->connected());
  // The kingpin's place in the truck's space, taken while the pair stands settled. Later the same
  // anchor is carried to the world through each body, and the distance between the two points is
  // how far the pin has opened.
  const glm::vec3 pinOnTruck =
      r.truck->transform().InverseTransformPoint(r.trailer->transform().TransformPoint(joint->anchor));

  // Each extreme starts where the first sample can replace it; 1 is the largest height an up
  // vector of unit length can have.
  float worstYaw = 0.0f, worstGap = 0.0f, lowestUp = 1.0f, leastBehind = 1e9f;
  std::string broken;
  const auto watch = [&] {
    const float yaw = std::abs(RelativeYaw(v.rigid->rotation(), r.trailerBody->rotation()));
    worstYaw = std::max(worstYaw, yaw);
    const glm::vec3 pinTrailer = r.trailer->transform().TransformPoint(joint->anchor);
    worstGap = std::max(worstGap, glm::distance(pinTrailer, r.truck->transform().TransformPoint(pinOnTruck)));
    // The height of a turned up vector is the cosine of the tilt, so the limit of 0.9 checked at
    // the end allows about 26 degrees.
    lowestUp = std::min(
        {lowestUp, (v.rigid->rotation() * glm::vec3(0, 1, 0)).y, (r.trailerBody->rotation() * glm::vec3(0, 1, 0)).y});
    const glm::vec3 forward = v.rigid->rotation() * glm::vec3(0, 0, 1);
    // The sign is turned so that behind counts as positive: a centre of mass 5 m back along the
    // truck's axis gives 5.
    leastBehind = std::min(leastBehind, -glm::dot(r.trailerBody->worldCenterOfMass() - v.rigid->position(), forward));
    if (broken.empty()) broken = haulway_fixture::Broken(v);
    const glm::vec3 tp = r.trailerBody->position();
    // Broken is given the truck's controller, so the trailer's position is tested separately. The
    // first problem found is kept.
    if (broken.empty() && !(std::isfinite(tp.x) && std::isfinite(tp.y) && std::isfinite(tp.z))) broken = "trailer";
  };

  // Straight, flat out.
  double seconds = 0.0;
  // The time limit ends the loop for a truck that cannot reach 60, and the check after it then
  // reports the failure.
  while (v.speed < 60.0f && seconds < 60.0) {
    v.gasInput = 1.0f;
    world.Frames(1);
    watch();
    seconds += kStep;
  }
  EXPECT_GE(v.speed, 60.0f) << "after " << seconds << " s";
  RecordProperty("seconds_to_60", std::to_string(seconds));

  // Down to 25, then round a 30 m circle to the right by pure pursuit.
  v.gasInput = 0.0f;
  while (v.speed > 26.0f) {
    v.brakeInput = 0.6f;
    world.Frames(1);
    watch();
  }
  v.brakeInput = 0.0f;
  const float radius = 30.0f, wheelbase = 3.6f;
  const glm::vec3 right = v.rigid->rotation() * glm::vec3(1, 0, 0);
  // The centre lies one radius to the truck's right, so the truck begins on the circle and already
  // heads along it.
  const glm::vec3 centre = v.rigid->position() + right * radius;
  float radiusSum = 0.0f, speedSum = 0.0f;
  int samples = 0;
  world.Run(20.0, [&] {
    const glm::vec3 p = v.rigid->position();
    const glm::vec3 f = v.rigid->rotation() * glm::vec3(0, 0, 1);
    // Takes the point 9 m ahead and pulls it onto the circle. At the start, with the truck at the
    // origin heading along z, out is (-30, 0, 9) and the target comes to about (1.27, 0, 8.62).
    glm::vec3 out = p + f * 9.0f - centre;
    out.y = 0.0f;
    const glm::vec3 target = centre + glm::normalize(out) * radius;
    const glm::vec3 local = glm::inverse(v.rigid->rotation()) * (target - p);
    const float alpha = std::atan2(local.x, local.z);
    // The pure pursuit formula for a two-axle vehicle. With that target the distance is 8.71 and
    // the sine of alpha 0.145, which gives atan(0.12), or 6.8 degrees: just the lock a 3.6 m
    // wheelbase needs for a 30 m radius.
    const float steer = std::atan(2.0f * wheelbase * std::sin(alpha) / glm::length(local)) * engine::kRad2Deg;
    // The input is a share of the current lock, so 6.8 degrees under a lock of 25 becomes 0.27.
    // The lower bound of 1 keeps a tiny lock from blowing up the division.
    v.steerInput = std::clamp(steer / std::max(v.steerAngle, 1.0f), -1.0f, 1.0f);
    // Throttle in proportion to the missing speed: 0.6 at 21, none from 25 up. The brake waits
    // until 28, so the truck coasts in between and the two pedals are not pressed together.
    v.gasInput = std::clamp((25.0f - v.speed) * 0.15f, 0.0f, 1.0f);
    v.brakeInput = v.speed > 28.0f ? 0.3f : 0.0f;
    watch();
    radiusSum += glm::length(glm::vec2(p.x - centre.x, p.z - centre.z));
    speedSum += v.speed;
    ++samples;
  });
  const float meanRadius = radiusSum / static_cast<float>(samples), meanSpeed = speedSum / static_cast<float>(samples);
  EXPECT_NEAR(meanRadius, radius, 3.0f);
  EXPECT_NEAR(meanSpeed, 25.0f, 2.5f);
  // A single reading at the end of the 20 seconds, when the trailer has had time to take its angle
  // in the curve.
  const float yawInCurve = std::abs(RelativeYaw(v.rigid->rotation(), r.trailerBody->rotation()));
  EXPECT_GT(yawInCurve, 5.0f) << "the trailer swings on its pin in the curve";
  RecordProperty("trailer_yaw_in_curve", std::to_string(yawInCurve));

  // Full brake until the truck stands, then the handbrake.
  v.steerInput = 0.0f;
  v.gasInput = 0.0f;
  double stopping = 0.0;
  // The 15 second cap only ends the loop; the demand is the 6 seconds checked below.
  while (ForwardSpeed(v) > 0.3f && stopping < 15.0) {
    v.brakeInput = 1.0f;
    world.Frames(1);
    watch();
    stopping += kStep;
  }
  v.brakeInput = 0.0f;
  v.handbrakeInput = 1.0f;
  world.Run(2.0, watch);
  EXPECT_LT(stopping, 6.0);
  EXPECT_LT(v.speed, 1.5f);
  RecordProperty("seconds_to_stop_from_25", std::to_string(stopping));

  EXPECT_EQ(broken, "");
  EXPECT_LT(worstYaw, 80.5f);
  EXPECT_LT(worstGap, 0.05f) << "the kingpin stays closed";
  EXPECT_GT(lowestUp, 0.9f) << "neither tips";
  EXPECT_GT(leastBehind, 3.0f) << "the trailer stays behind the truck";
  RecordProperty("worst_trailer_yaw", std::to_string(worstYaw));
}

}  // namespace
}  // namespace haulway_test
