/*
 * Builds a small driving scene in code so that view tests need no scene file. The constructor
 * makes the vehicle and its view poses first, then the heads-up pieces, and last the camera with
 * its scripts, so that everything the scripts refer to exists before a frame runs. Tests then
 * press ChangeCamera on the manager, run frames, and read the outcome through the public pointers
 * and the small getters at the end.
 */
#pragma once
// The driving scene's camera set on the hub fixture: a player vehicle carrying the in-cab pose,
// mirrors and driver (and, when asked, the cockpit and wheel markers), the main camera with the
// chase camera and the view manager, and the heads-up pieces the in-cab view moves.
#include <glm/glm.hpp>

#include "bus/bus_body.h"
#include "camera/camera_manager.h"
#include "camera/cockpit_camera_point.h"
#include "camera/follow_camera.h"
#include "camera/orbit_camera.h"
#include "camera/wheel_camera_point.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "tests/game/hub_fixture.h"

namespace haulway_test {

// The pointers refer to objects made by the scene. cockpit and wheel stay null when their marker
// wasn't asked for, so check the case before using them.
struct CameraRig : Hub {
  struct Markers {
    bool cockpit = true, wheel = true, orbit = true;
  };
  engine::GameObject* inView = nullptr;
  engine::GameObject* mirrors = nullptr;
  engine::GameObject* driver = nullptr;
  engine::GameObject* cockpit = nullptr;
  engine::GameObject* wheel = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* bottomParent = nullptr;
  engine::GameObject* topParent = nullptr;
  game::BusBody* bus = nullptr;
  game::CameraManager* manager = nullptr;
  game::FollowCamera* follow = nullptr;
  engine::Camera* lens = nullptr;

  // The pose is set after parenting, so `at` and `euler` (in degrees) are in the parent's space.
  engine::GameObject* Child(engine::GameObject* parent, const char* name, glm::vec3 at, glm::vec3 euler = {}) {
    engine::GameObject* o = scene->CreateObject(name);
    o->transform().SetParent(&parent->transform(), false);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalEulerAngles(euler);
    return o;
  }

  CameraRig() : CameraRig(Markers{true, true, true}) {}
  // With startNow false no frame has run yet, which lets a derived rig add objects and preferences
  // that the scripts must find at their start.
  explicit CameraRig(Markers m, bool startNow = true) {
    // A moved and turned vehicle makes local and world poses differ, so mixing them up shows.
    player->transform().SetPositionAndRotation({10.0f, 0.0f, 20.0f}, engine::Euler(0.0f, 30.0f, 0.0f));
    inView = Child(player, "InView", {-0.55f, 2.47f, 1.8f}, {8.0f, 0.0f, 0.0f});
    engine::GameObject* body = Child(player, "Body", {});
    mirrors = Child(body, "Mirrors", {});
    // Starts hidden, so seeing the mirrors active later proves that a view switched them on.
    mirrors->SetActive(false);
    driver = Child(body, "Driver", {-0.5f, 1.6f, 1.8f});
    // Nested a level down, so that the copied pose is the vehicle's view of the marker.
    if (m.cockpit) cockpit = Child(body, "CockpitCamera", {0.55f, 2.55f, 1.25f}, {12.0f, -12.0f, 0.0f});
    if (cockpit) cockpit->AddComponent<game::CockpitCameraPoint>();
    if (m.wheel) wheel = Child(player, "WheelCamera", {-1.65f, 0.9f, -0.3f}, {4.0f, 8.0f, 0.0f});
    if (wheel) wheel->AddComponent<game::WheelCameraPoint>();
    bus = player->AddComponent<game::BusBody>();
    bus->InView = GameObjectRef(inView);
    bus->MirrorObject = GameObjectRef(mirrors);
    bus->Driver = GameObjectRef(driver);
    gc->CoachBusActive = false;

    using O = game::GameController::ObjectRef;
    gc->Meter2 = O(scene->CreateObject("Meter2"));
    gc->Meter4 = O(scene->CreateObject("Meter4"));
    bottomParent = scene->CreateObject("PlayPanel");
    bottomParent->AddComponent<engine::RectTransform>();
    topParent = Child(bottomParent, "TopDock", {});
    topParent->AddComponent<engine::RectTransform>();
    engine::GameObject* gauge = Child(bottomParent, "Gauge", {});
    // Tests expect exactly this place back after the in-cab view, so change them together.
    gauge->AddComponent<engine::RectTransform>()->anchoredPosition = {-120.0f, 140.0f};
    gc->bottomUI = O(gauge);
    gc->bottomUI_bottomParent = O(bottomParent);
    gc->bottomUI_topParent = O(topParent);
    gc->PlayPanel = O(bottomParent);

    camera = scene->CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    lens = camera->AddComponent<engine::Camera>();
    follow = camera->AddComponent<game::FollowCamera>();
    follow->playerCar = GameObjectRef(player);
    manager = camera->AddComponent<game::CameraManager>();
    manager->useOrbitCamera = m.orbit;
    if (startNow) Frames(2);
  }
  using GameObjectRef = engine::Ref<engine::GameObject>;

  glm::vec2 GaugePlace() const { return gc->bottomUI->GetComponent<engine::RectTransform>()->anchoredPosition; }
  // Relies on the gauge having a parent, as it does under either dock.
  engine::GameObject* GaugeParent() const { return &gc->bottomUI->transform().parent()->gameObject(); }
  // Null means the camera stands free in the scene.
  engine::GameObject* CameraParent() const {
    engine::Transform* p = camera->transform().parent();
    return p ? &p->gameObject() : nullptr;
  }
};

}  // namespace haulway_test
