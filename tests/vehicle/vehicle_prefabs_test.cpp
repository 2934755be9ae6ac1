// The game's vehicle prefabs: each loads, carries what the drive, camera, job and bus code look
// for, stands on its wheels, and is the size the look asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bus/bus_body.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/vehicle/prefab_support.h"
#include "tests/vehicle/vehicle_test_support.h"
#include "vehicle/body_model.h"
#include "vehicle/indicator_lamps.h"
#include "vehicle/trailer_controller.h"
#include "vehicle/trailer_hitch.h"

namespace haulway_test {
namespace {

enum class Kind { Truck, Bus, Car };

struct PrefabCase {
  std::string name;
  Kind kind;
  int wheels;         // wheel colliders on the vehicle's own body
  glm::vec3 size;     // body model extents without mirrors: width, height, length
  std::string layer;  // of the root
};

std::string PrintName(const ::testing::TestParamInfo<PrefabCase>& info) { return info.param.name; }
void PrintTo(const PrefabCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PrefabCase>& Prefabs() {
  static const std::vector<PrefabCase> cases = {
      // A day cab under its exhaust stack, a sleeper with a deflector, a long-nose, two high roofs.
      {"truck0", Kind::Truck, 6, {2.5f, 3.3f, 6.0f}, "Vehicle"},
      {"truck1", Kind::Truck, 6, {2.5f, 3.68f, 6.0f}, "Vehicle"},
      {"truck2", Kind::Truck, 6, {2.5f, 3.63f, 6.4f}, "Vehicle"},
      {"truck3", Kind::Truck, 6, {2.5f, 3.95f, 6.0f}, "Vehicle"},
      {"truck4", Kind::Truck, 6, {2.5f, 3.95f, 6.0f}, "Vehicle"},
      {"bus", Kind::Bus, 4, {2.55f, 3.0f, 12.0f}, "Vehicle"},
      {"car_sedan", Kind::Car, 4, {1.8f, 1.45f, 4.6f}, "Traffic"},
      {"car_hatch", Kind::Car, 4, {1.75f, 1.5f, 4.0f}, "Traffic"},
      {"car_van", Kind::Car, 4, {1.9f, 1.95f, 4.9f}, "Traffic"},
  };
  return cases;
}

class VehiclePrefab : public ::testing::TestWithParam<PrefabCase> {
 protected:
  PrefabWorld world;
};

// A named descendant.
engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void ExpectSettled(VehicleWorld& world, const game::VehicleController& controller) {
  world.Run(2.0);
  EXPECT_EQ(haulway_fixture::Broken(controller), "");
  for (engine::WheelCollider* w : MainWheels(controller)) {
    EXPECT_TRUE(w->isGrounded()) << w->gameObject().Path();
    // Near the middle of its travel: springs that fit the vehicle's weight.
    EXPECT_GT(w->compression(), w->suspensionDistance * 0.2f) << w->gameObject().Path();
    EXPECT_LT(w->compression(), w->suspensionDistance * 0.85f) << w->gameObject().Path();
  }
  EXPECT_LT(glm::length(controller.rigid->velocity()), 0.05f);
  EXPECT_GT((controller.rigid->rotation() * glm::vec3(0, 1, 0)).y, 0.999f);
}

TEST_P(VehiclePrefab, CarriesWhatTheGameLooksForAndStandsOnItsWheels) {
  const PrefabCase& c = GetParam();
  engine::GameObject* v = world.Vehicle(c.name, {-600, 0.1f, -1000});
  ASSERT_NE(v, nullptr) << engine::Log::Joined();
  world.Frames(1);
  auto* controller = v->GetComponent<game::VehicleController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->parameters.fileName, c.kind == Kind::Truck ? c.name : c.kind == Kind::Bus ? "bus" : "car");
  EXPECT_EQ(controller->settings.Problem(), "");
  EXPECT_EQ(v->layer(), world.rt.layers().NameToLayer(c.layer));
  auto* body = v->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(controller->rigid.get(), body);

  // Wheels: the four main ones and any extra, each with its model, tagged for the stop zones and
  // on the wheel layer; every one of the vehicle's own body.
  for (engine::WheelCollider* w : MainWheels(*controller)) ASSERT_NE(w, nullptr);
  EXPECT_EQ(controller->allWheelColliders.size(), static_cast<std::size_t>(c.wheels));
  for (const auto& w : controller->allWheelColliders) {
    EXPECT_EQ(w->gameObject().tag(), "WheelObj") << w->gameObject().Path();
    EXPECT_EQ(w->gameObject().layer(), world.rt.layers().NameToLayer("Wheel")) << w->gameObject().Path();
    EXPECT_EQ(w->attachedRigidbody(), body) << w->gameObject().Path();
  }
  EXPECT_EQ(controller->ExtraRearWheelsCollider.size(), controller->ExtraRearWheelsTransform.size());
  for (const auto* t : {&controller->FrontLeftWheelTransform, &controller->FrontRightWheelTransform,
                        &controller->RearLeftWheelTransform, &controller->RearRightWheelTransform})
    EXPECT_TRUE(*t);
  ASSERT_TRUE(controller->COM);
  EXPECT_NEAR(glm::distance(body->centerOfMass(), controller->COM->transform().localPosition()), 0.0f, 1e-4f);

  // Player vehicles carry the collider that stations and pick-up points recognise, two levels
  // down so that its grandparent is the vehicle; traffic carries none.
  engine::GameObject* hull = world.rt.FindWithTag("mainTruck");
  if (c.kind == Kind::Car) {
    EXPECT_EQ(hull, nullptr);
  } else {
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(hull->parent(), nullptr);
    EXPECT_EQ(hull->parent()->parent(), v);
    EXPECT_NE(hull->GetComponent<engine::BoxCollider>(), nullptr);
  }

  // Lights: head lights off, tail lights on, reverse lights off, all visible lamps.
  EXPECT_FALSE(controller->headLights.empty());
  EXPECT_FALSE(controller->brakeLights.empty());
  EXPECT_FALSE(controller->reverseLights.empty());
  for (const auto& l : controller->headLights) {
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->activeSelf()) << l->Path();
    EXPECT_NE(l->GetComponent<engine::MeshRenderer>(), nullptr) << l->Path();
  }
  for (const auto& l : controller->reverseLights) EXPECT_FALSE(l->activeSelf()) << l->Path();

  // The body model, with the panels that dent where they are a mesh of their own, is the asked
  // size (mirrors stick out sideways, so width is a floor).
  engine::GameObject* model = Child(*v, "Body");
  ASSERT_NE(model, nullptr);
  std::vector<const engine::Mesh*> meshes;
  for (engine::GameObject* o : {model, Child(*model, "Shell")})
    if (auto* f = o ? o->GetComponent<engine::MeshFilter>() : nullptr; f && f->sharedMesh())
      meshes.push_back(f->sharedMesh().get());
  ASSERT_FALSE(meshes.empty());
  engine::Bounds b = meshes[0]->bounds();
  for (const engine::Mesh* m : meshes) b.Encapsulate(m->bounds());
  EXPECT_GE(b.max().x - b.min().x, c.size.x - 0.02f);
  EXPECT_LE(b.max().x - b.min().x, c.size.x + 0.7f);
  EXPECT_NEAR(b.max().y, c.size.z > 10 ? c.size.y + 0.25f : c.size.y, 0.3f);  // the bus's roof unit
  EXPECT_NEAR(b.max().z - b.min().z, c.size.z, 0.3f);
  EXPECT_TRUE(std::any_of(meshes.begin(), meshes.end(), [](const engine::Mesh* m) { return m->subMeshCount() > 1; }))
      << "glass";

  ExpectSettled(world, *controller);
  if (c.kind == Kind::Car) {
    EXPECT_FALSE(controller->canControl);
    return;
  }
  // Player vehicles: the cab, the views and the blinkers.
  EXPECT_TRUE(controller->SteeringWheel);
  auto* busBody = v->GetComponent<game::BusBody>();
  ASSERT_NE(busBody, nullptr);
  EXPECT_TRUE(busBody->InView);
  EXPECT_TRUE(busBody->MirrorObject);
  EXPECT_TRUE(busBody->Driver);
  EXPECT_TRUE(busBody->PassangerView);
  auto* lamps = v->GetComponent<game::IndicatorLamps>();
  ASSERT_NE(lamps, nullptr);
  EXPECT_FALSE(lamps->LightLeft.empty());
  EXPECT_EQ(lamps->LightLeft.size(), lamps->LightRight.size());
  for (const auto& l : lamps->LightLeft) {
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->activeSelf());
    // Left lamps are on the left.
    EXPECT_LT(v->transform().InverseTransformPoint(l->transform().position()).x, -0.3f) << l->Path();
  }
  EXPECT_NE(ComponentNamed(*v, "VehicleCameraDistance"), nullptr);
  // The camera code copies these markers' local poses under the vehicle: direct children.
  int cockpit = 0, wheel = 0;
  for (const auto& child : v->children()) {
    cockpit += ComponentNamed(*child, "CockpitCameraPoint") != nullptr;
    wheel += ComponentNamed(*child, "WheelCameraPoint") != nullptr;
  }
  EXPECT_EQ(cockpit, 1);
  EXPECT_EQ(wheel, 1);
  // The in-cab eye sits in the cab: above the seat, inside the body, behind the windscreen.
  const glm::vec3 eye = v->transform().InverseTransformPoint(busBody->InView->transform().position());
  EXPECT_LT(std::abs(eye.x), c.size.x / 2 - 0.2f);
  EXPECT_GT(eye.y, 1.5f);
  EXPECT_LT(eye.y, c.size.y - 0.3f);
  EXPECT_GT(eye.z, c.size.z / 2 - 3.0f);  // a long nose puts the cab farther back
  EXPECT_LT(eye.z, c.size.z / 2 - 0.4f);

  if (c.kind == Kind::Bus) {
    for (const auto* r : {&busBody->Door, &busBody->DoorOpen, &busBody->DoorClose, &busBody->Follow,
                          &busBody->FollowDrop, &busBody->FollowDrop1})
      EXPECT_TRUE(*r);
    EXPECT_EQ(busBody->Follow->name(), "Follow");
    engine::GameObject* seats = Child(*v, "Seats");
    ASSERT_NE(seats, nullptr);
    EXPECT_GE(seats->children().size(), 20u);
    EXPECT_LE(seats->children().size(), 30u);
    const float travel = glm::distance(busBody->DoorOpen->transform().position(), busBody->DoorClose->transform().position());
    EXPECT_GT(travel, 1.0f);
    EXPECT_NEAR(glm::distance(busBody->Door->transform().position(), busBody->DoorClose->transform().position()), 0.0f, 1e-4f);
    return;
  }

  // Trucks: the trailer inside the truck, a body of its own hitched to the truck's.
  auto* hitch = v->GetComponent<game::TrailerHitch>();
  ASSERT_NE(hitch, nullptr);
  ASSERT_TRUE(hitch->Trailer);
  engine::GameObject& trailer = *hitch->Trailer;
  EXPECT_EQ(&trailer.transform().root(), &v->transform());
  EXPECT_FALSE(trailer.activeSelf()) << "a fresh truck drives without its trailer";
  auto* trailerBody = trailer.GetComponent<engine::Rigidbody>();
  ASSERT_NE(trailerBody, nullptr);
  EXPECT_NE(trailerBody, body);
  auto* joint = trailer.GetComponent<engine::ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody.get(), body);
  auto* tc = trailer.GetComponent<game::TrailerController>();
  ASSERT_NE(tc, nullptr);
  EXPECT_EQ(tc->wheelColliders.size(), tc->wheelTransforms.size());
  EXPECT_GE(tc->wheelColliders.size(), 4u);
  for (const auto& w : tc->wheelColliders) {
    ASSERT_TRUE(w);
    EXPECT_EQ(w->gameObject().tag(), "WheelObj");
  }
  EXPECT_GE(hitch->PlayerLoader.size(), 5u);
  EXPECT_FALSE(hitch->wheelsActive1.empty());
  EXPECT_FALSE(hitch->wheelsActive2.empty());
  EXPECT_TRUE(hitch->Com1);
  EXPECT_TRUE(hitch->Com2);
  // Semi-trailer: 13.6 m long, 2.55 wide, 4 m tall, kingpin 1.5 m behind its front, 1.1 m up.
  engine::Bounds all;
  bool first = true;
  for (const auto& l : hitch->PlayerLoader) {
    const auto mesh = l->GetComponent<game::BodyModel>() ? game::BodyModel::BuildMesh(l->GetComponent<game::BodyModel>()->parts, "cargo") : nullptr;
    ASSERT_TRUE(mesh) << l->Path();
    if (first) all = mesh->bounds();
    else all.Encapsulate(mesh->bounds());
    first = false;
  }
  EXPECT_NEAR(all.max().z - all.min().z, 13.6f, 0.05f);
  EXPECT_NEAR(all.max().x - all.min().x, 2.55f, 0.05f);
  EXPECT_NEAR(all.max().y, 4.0f, 0.06f);
  EXPECT_NEAR(all.max().z, 1.5f, 0.05f) << "the kingpin is the trailer's origin";
  EXPECT_NEAR(joint->anchor.y, 1.1f, 1e-4f);
  EXPECT_NEAR(glm::length(glm::vec2(joint->anchor.x, joint->anchor.z)), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(All, VehiclePrefab, ::testing::ValuesIn(Prefabs()), PrintName);

// Full throttle on the flat, written as a traffic driver writes the pedals; seconds to reach
// `target` (or the limit).
double SecondsTo(VehicleWorld& world, game::VehicleController& v, float target, double limit) {
  v.AIController = true;
  double t = 0.0;
  while (v.speed < target && t < limit) {
    v.gasInput = 1.0f;
    world.Frames(1);
    t += kStep;
  }
  return t;
}

// Every drivable prefab pulls away and stops; the trucks get quicker from 0 to 4.
TEST(VehiclePrefabDrive, EachPullsAwayAndStopsAndTheTrucksGetQuicker) {
  struct Case {
    const char* name;
    float target;    // speed to reach
    double within;   // seconds
  };
  const Case cases[] = {{"truck0", 60, 30}, {"truck4", 60, 30}, {"bus", 50, 30}, {"car_sedan", 60, 15}};
  std::vector<double> times;
  float x = -900.0f;
  for (const Case& c : cases) {
    PrefabWorld world;
    engine::GameObject* o = world.Vehicle(c.name, {x += 50.0f, 0.1f, -1500});
    auto& v = *o->GetComponent<game::VehicleController>();
    if (!v.canControl) v.canControl = true;  // traffic cars: the AI will drive them
    world.Run(2.5);  // the engine starts
    ASSERT_TRUE(v.engineRunning) << c.name;
    const double t = SecondsTo(world, v, c.target, c.within);
    EXPECT_GE(v.speed, c.target) << c.name << " after " << t << " s";
    times.push_back(t);
    double stopping = 0.0;
    v.gasInput = 0.0f;
    while (ForwardSpeed(v) > 0.3f && stopping < 10.0) {
      v.brakeInput = 1.0f;
      world.Frames(1);
      stopping += kStep;
    }
    EXPECT_LT(stopping, 8.0) << c.name;
    EXPECT_EQ(haulway_fixture::Broken(v), "") << c.name;
    EXPECT_GT((v.rigid->rotation() * glm::vec3(0, 1, 0)).y, 0.95f) << c.name << " stays upright";
    RecordProperty(std::string(c.name) + "_seconds_to_target", std::to_string(t));
  }
  EXPECT_LT(times[1], times[0] * 0.9) << "truck 4 pulls away quicker than truck 0";
}

}  // namespace
}  // namespace haulway_test
