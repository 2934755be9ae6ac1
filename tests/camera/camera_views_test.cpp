// The view cycle over the views a vehicle offers, where each view puts the camera, what the
// in-cab view does to the heads-up pieces, and the bus's passenger view.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody.h"
#include "tests/camera/camera_rig.h"

namespace {

using game::CameraManager;
using haulway_test::CameraRig;

float Apart(const engine::Transform& a, const engine::Transform& b) { return glm::distance(a.position(), b.position()); }
// Takes the rotation that leads from a to b and returns its angle, so two poses are compared as a
// whole and not axis by axis: yaws of 10 and 40 degrees are 30 apart.
float AngleApart(const engine::Transform& a, const engine::Transform& b) {
  return glm::degrees(glm::angle(glm::inverse(a.rotation()) * b.rotation()));
}

struct CycleCase {
  const char* name;
  CameraRig::Markers markers;
  // The numbers are the manager's view ids: 0 chase, 1 in-cab, 3 cockpit, 4 wheel, 6 orbit.
  std::vector<int> positions;  // visited from the chase view, one per press
};

class ViewCycle : public testing::TestWithParam<CycleCase> {};

// Walks the cycle one press at a time and, after each, checks the parent, which scripts are
// enabled, the mirrors and, for the fixed views, the pose and lens. The state carries over from
// press to press, so each step also proves that the view before it was properly left.
TEST_P(ViewCycle, EachPressLandsOnTheNextViewTheVehicleOffersAndPutsTheCameraThere) {
  const CycleCase& c = GetParam();
  CameraRig rig(c.markers);
  // The rig doesn't set the target, so this shows that the manager found the vehicle by itself
  // during the first frames.
  ASSERT_EQ(rig.manager->target.get(), rig.player);
  for (int expected : c.positions) {
    rig.manager->ChangeCamera();
    rig.Frames(1);
    // Stops at the first wrong view, as the expectations below would all be judged against the
    // wrong one.
    ASSERT_EQ(rig.manager->cameraChangeCount, expected);
    const bool fixed = expected == CameraManager::kInCab || expected == CameraManager::kCockpit ||
                       expected == CameraManager::kWheel;
    // The fixed views hang the camera on the vehicle itself, not on the marker, even though the
    // marker gives the pose.
    EXPECT_EQ(rig.CameraParent(), fixed ? rig.player : nullptr) << "view " << expected;
    EXPECT_EQ(rig.follow->enabled(), expected == CameraManager::kChase) << "view " << expected;
    // Read in the cases without an orbit view too, so the manager must hold an orbit script
    // whatever useOrbitCamera says.
    EXPECT_EQ(rig.manager->orbitScript->enabled(), expected == CameraManager::kOrbit) << "view " << expected;
    EXPECT_EQ(rig.mirrors->activeSelf(), expected == CameraManager::kInCab) << "view " << expected;
    const engine::Transform& cam = rig.camera->transform();
    if (expected == CameraManager::kInCab) {
      EXPECT_LT(Apart(cam, rig.inView->transform()), 1e-4f);
      EXPECT_LT(AngleApart(cam, rig.inView->transform()), 0.05f);
      EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 80.0f);
    }
    if (expected == CameraManager::kCockpit || expected == CameraManager::kWheel) {
      // Safe to dereference because the table lists view 3 or 4 just for rigs built with that
      // marker.
      const engine::Transform& marker = (expected == CameraManager::kCockpit ? rig.cockpit : rig.wheel)->transform();
      EXPECT_LT(Apart(cam, marker), 1e-4f);
      EXPECT_LT(AngleApart(cam, marker), 0.05f);
      EXPECT_FLOAT_EQ(rig.lens->fieldOfView, 60.0f);
    }
  }
}

// Markers are given as cockpit, wheel, orbit. Views that aren't offered are skipped: without a
// cockpit the press after 1 lands on 4. Most rows go on past 0 to show that the cycle starts over
// at the in-cab view.
INSTANTIATE_TEST_SUITE_P(
    Markers, ViewCycle,
    testing::Values(CycleCase{"Everything", {true, true, true}, {1, 3, 4, 6, 0, 1}},
                    CycleCase{"NoMarkersNoOrbit", {false, false, false}, {1, 0, 1, 0}},
                    CycleCase{"CockpitOnly", {true, false, false}, {1, 3, 0, 1}},
                    CycleCase{"WheelAndOrbit", {false, true, true}, {1, 4, 6, 0}},
                    CycleCase{"OrbitOnly", {false, false, true}, {1, 6, 0}}),
    [](const testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

TEST(ViewCycle, TheFixedViewsRideWithTheVehicleAndTheChaseViewLeavesIt) {
  CameraRig rig;
  auto* body = rig.player->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, the vehicle stays where the test puts it while the frames run.
  body->isKinematic = true;
  body->useGravity = false;
  rig.manager->ChangeCamera();  // in-cab
  // Moved after the camera was attached, so a camera that had merely copied the pose once would be
  // left behind.
  rig.player->transform().SetPositionAndRotation({40.0f, 0.0f, -5.0f}, engine::Euler(0.0f, 120.0f, 0.0f));
  rig.Frames(1);
  EXPECT_LT(Apart(rig.camera->transform(), rig.inView->transform()), 1e-3f);
  // No frame runs between these presses, so each view has to be left cleanly even if it was never
  // drawn.
  for (int i = 0; i < 4; ++i) rig.manager->ChangeCamera();  // cockpit, wheel, orbit, chase
  ASSERT_EQ(rig.manager->cameraChangeCount, CameraManager::kChase);
  rig.Frames(30);
  EXPECT_EQ(rig.CameraParent(), nullptr);
  // The chase camera sits `distance` behind and about height - 1 above the vehicle's origin, so
  // the straight line between them is the hypotenuse. A distance of 8 and a height of 4 would give
  // sqrt(64 + 9), about 8.5. The half unit allows for a camera still settling after 30 frames.
  EXPECT_NEAR(Apart(rig.camera->transform(), rig.player->transform()),
              glm::length(glm::vec2(rig.follow->distance, rig.follow->height - 1.0f)), 0.5f);
}

// With no vehicle there is no pose to go to, so the press must leave both the view number and the
// camera's parent as they were.
TEST(ViewCycle, WithoutATargetAPressChangesNothing) {
  CameraRig rig;
  rig.manager->target = {};
  rig.manager->ChangeCamera();
  EXPECT_EQ(rig.manager->cameraChangeCount, CameraManager::kChase);
  EXPECT_EQ(rig.CameraParent(), nullptr);
}

// What the heads-up display shows in each view: `gauge` is where the bottom bar sits.
struct HudRow {
  int view;
  bool metersShown, driverShown;
  bool gaugeUp;
};

TEST(CameraHud, OnlyTheInCabViewHidesTheMetersAndDriverAndLiftsTheBottomBar) {
  CameraRig rig;
  // The order is that of the cycle and can't be shuffled, since each row is one more press on the
  // same rig. It enters the cab twice, so the pieces must also survive being lifted, put back and
  // lifted again.
  const HudRow rows[] = {{1, false, false, true}, {3, true, true, false}, {4, true, true, false},
                         {6, true, true, false},  {0, true, true, false}, {1, false, false, true},
                         {3, true, true, false}};
  for (const HudRow& row : rows) {
    // No frame is run before the checks, so the display has to change within the press itself.
    rig.manager->ChangeCamera();
    ASSERT_EQ(rig.manager->cameraChangeCount, row.view);
    EXPECT_EQ(rig.gc->CameraCount, row.view == 1 ? 6 : 0) << "view " << row.view;
    EXPECT_EQ(rig.gc->Meter2->activeSelf(), row.metersShown) << "view " << row.view;
    EXPECT_EQ(rig.gc->Meter4->activeSelf(), row.metersShown) << "view " << row.view;
    EXPECT_EQ(rig.driver->activeSelf(), row.driverShown) << "view " << row.view;
    EXPECT_EQ(rig.GaugeParent(), row.gaugeUp ? rig.topParent : rig.bottomParent) << "view " << row.view;
    // Up, it keeps its sideways place at the dock's height; back down, its own place.
    EXPECT_EQ(rig.GaugePlace(), row.gaugeUp ? glm::vec2(-120.0f, 0.0f) : glm::vec2(-120.0f, 140.0f)) << "view " << row.view;
    EXPECT_EQ(rig.gc->isOpt_t, row.gaugeUp);
  }
}

// While paused, leaving the cab must not bring the driving pieces back, so they stay hidden and
// docked. The next full trip through the cab, with the pause over, has to put them right.
TEST(CameraHud, LeavingTheCabWhileTheDrivingPanelIsDownLeavesThePiecesAlone) {
  CameraRig rig({false, false, false});
  rig.manager->ChangeCamera();  // in-cab
  rig.gc->PauseGame = true;
  rig.manager->ChangeCamera();  // chase, under the pause card
  EXPECT_FALSE(rig.gc->Meter2->activeSelf());
  EXPECT_EQ(rig.GaugeParent(), rig.topParent);
  rig.gc->PauseGame = false;
  rig.manager->ChangeCamera();  // in-cab
  rig.manager->ChangeCamera();  // chase
  EXPECT_TRUE(rig.gc->Meter2->activeSelf());
  EXPECT_EQ(rig.GaugeParent(), rig.bottomParent);
  // The bar was already up when the cab was entered the second time. Had that entry recorded the
  // docked place as the bar's own, it would come back at height 0 instead of 140.
  EXPECT_EQ(rig.GaugePlace(), glm::vec2(-120.0f, 140.0f));
}

// Runs the passenger view from flag to flag: the frame update takes the camera there, and clearing
// the flag followed by a call brings it back.
TEST(PassengerView, TheBusFlagTakesTheCameraToThePassengerPoseAndItsEndBackToTheChase) {
  CameraRig rig;
  rig.gc->CoachBusActive = true;
  engine::GameObject* seat = rig.Child(rig.player, "PassangerView", {-1.0f, 2.55f, 5.5f}, {22.0f, 150.0f, 0.0f});
  rig.bus->PassangerView = CameraRig::GameObjectRef(seat);
  rig.gc->PassangerBoardPanel = CameraRig::GameObjectRef(rig.scene->CreateObject("PassangerBoardPanel"));
  // Off beforehand, so finding it active later shows that the view opened it.
  rig.gc->PassangerBoardPanel->SetActive(false);
  rig.gc->CompletePanel->SetActive(false);

  // The doors open with the flag; the camera follows without anyone calling it.
  rig.bus->PassangerViewShow = true;
  rig.Frames(1);
  // The passenger view borrows the orbit view's number, yet the camera is fixed to the vehicle.
  // The number alone therefore doesn't tell the two apart; the parent does.
  EXPECT_EQ(rig.manager->cameraChangeCount, CameraManager::kOrbit);
  EXPECT_EQ(rig.CameraParent(), rig.player);
  EXPECT_LT(Apart(rig.camera->transform(), seat->transform()), 1e-4f);
  EXPECT_TRUE(rig.gc->PassangerBoardPanel->activeSelf());
  // A call of its own on top changes nothing.
  rig.manager->PassangerCamera();
  EXPECT_EQ(rig.manager->cameraChangeCount, CameraManager::kOrbit);

  rig.bus->PassangerViewShow = false;
  // With the flag down, the same call that holds the view now ends it, freeing the camera and
  // closing the boarding panel.
  rig.manager->PassangerCamera();
  rig.Frames(1);
  EXPECT_EQ(rig.manager->cameraChangeCount, CameraManager::kChase);
  EXPECT_EQ(rig.CameraParent(), nullptr);
  EXPECT_FALSE(rig.gc->PassangerBoardPanel->activeSelf());
}

}  // namespace
