// The scenes' small pieces: the camera skew, the start-up splash, and the one-line behaviours.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/scene_components.h"
#include "tests/game/hub_fixture.h"

namespace haulway_test {
namespace {

// Runs the small scene components in a Hub and checks what they leave on the camera, the objects
// and the host. Component fields are set right after the component is added, and then frames are
// run or the button's method is called directly. The splash test also depends on a static flag
// shared by all StartupSplash components, so it resets that flag first and keeps one Hub for both
// of its splashes.
struct SkewCase {
  const char* name;
  bool lateUpCall;
  float horizontal, vertical;  // what the entries hold after values changed while running
};

TEST(CameraObliqueness, SkewsTheMainCamerasProjectionOnceOrEveryFrame) {
  const SkewCase cases[] = {
      {"once before the first frame", false, 0.3f, -0.2f},
      {"again after every frame", true, 0.5f, 0.1f},
  };
  for (const SkewCase& c : cases) {
    SCOPED_TRACE(c.name);
    Hub h;
    engine::GameObject* o = h.scene->CreateObject("Main Camera");
    o->SetTag("MainCamera");
    auto* cam = o->AddComponent<engine::Camera>();
    auto* skew = o->AddComponent<game::CameraObliqueness>();
    skew->horizOblValue = 0.3f;
    skew->vertOblValue = -0.2f;
    skew->LateUpCall = c.lateUpCall;
    h.Frames(1);
    // Taken as the baseline for the comparison at the end of the loop.
    const glm::mat4 plain = cam->NonObliqueProjection();
    glm::mat4 m = cam->projectionMatrix();
    EXPECT_FLOAT_EQ(m[2][0], 0.3f);  // row 0, column 2
    EXPECT_FLOAT_EQ(m[2][1], -0.2f);
    // Changing the fields after the first frame tells the two modes apart: with LateUpCall off the
    // old 0.3 and −0.2 must stay, with it on the next frame takes 0.5 and 0.1.
    skew->horizOblValue = 0.5f;
    skew->vertOblValue = 0.1f;
    h.Frames(1);
    m = cam->projectionMatrix();
    EXPECT_FLOAT_EQ(m[2][0], c.horizontal);
    EXPECT_FLOAT_EQ(m[2][1], c.vertical);
    // With the two skewed entries put back, an exact comparison covers the other fourteen.
    m[2][0] = plain[2][0];
    m[2][1] = plain[2][1];
    EXPECT_EQ(m, plain);  // nothing else of the projection changes
  }
}

TEST(StartupSplash, ShownOnceARunForItsTimeAndTellsTheHost) {
  // The flag is static and outlives a Hub, so a splash shown earlier in the same process would
  // suppress this one.
  game::StartupSplash::shownThisRun = false;
  Hub h;
  engine::GameObject* picture = h.scene->CreateObject("Splash");
  auto* splash = h.scene->CreateObject("Startup")->AddComponent<game::StartupSplash>();
  splash->splashScreen = engine::Ref<engine::GameObject>(picture);
  // No frame has run yet, so the message must be out as soon as the component is added.
  EXPECT_EQ(h.rt.host().sent().back(), "Game Start");
  // 540 frames are nine seconds; the 62 that follow bring the total just past ten.
  h.Frames(9 * 60);
  EXPECT_TRUE(picture->activeSelf());
  h.Frames(61 + 1);
  EXPECT_FALSE(picture->activeSelf());
  EXPECT_GT(splash->timer, 9.0f);  // wound up again

  // The scene visited again in the same run: no splash.
  engine::GameObject* again = h.scene->CreateObject("Splash again");
  auto* second = h.scene->CreateObject("Startup again")->AddComponent<game::StartupSplash>();
  second->splashScreen = engine::Ref<engine::GameObject>(again);
  h.Frames(1);
  EXPECT_FALSE(again->activeSelf());
}

TEST(OneLineComponents, ButtonsDoWhatTheirFieldsSay) {
  struct Case {
    const char* name;
    bool startsActive, state, activeAfter;
  };
  const Case cases[] = {
      {"shows", false, true, true},
      {"hides", true, false, false},
      {"already shown stays", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hub h;
    engine::GameObject* target = h.scene->CreateObject("Target");
    target->SetActive(c.startsActive);
    auto* b = h.scene->CreateObject("Button")->AddComponent<game::ActiveToggleButton>();
    b->target = engine::Ref<engine::GameObject>(target);
    b->state = c.state;
    // The result is checked without running a frame, so the click must act at once.
    b->OnClick();
    EXPECT_EQ(target->activeSelf(), c.activeAfter);
  }
  Hub h;
  h.scene->CreateObject("Back")->AddComponent<game::GoToMenu>()->Back();
  EXPECT_EQ(h.rt.host().sent().back(), "ClickBack");
}

TEST(OneLineComponents, RotatorsTurnByFrameTime) {
  Hub h;
  auto* spin = h.scene->CreateObject("Fan")->AddComponent<game::ConstantRotator>();
  spin->yRotation = 45.0f;
  spin->speed = 2.0f;
  engine::GameObject* from = h.scene->CreateObject("From");
  engine::GameObject* to = h.scene->CreateObject("To");
  to->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* ease = h.scene->CreateObject("Arm")->AddComponent<game::SmoothRotation>();
  ease->point1 = engine::Ref<engine::GameObject>(from);
  ease->point2 = engine::Ref<engine::GameObject>(to);
  // The weight is speed times frame time, 15 / 60 = 0.25, and a quarter of 90 degrees is 22.5. It
  // is still 22.5 after 60 frames, so the arm is placed afresh between the two points each frame
  // and does not creep towards the second.
  ease->speed = 15.0f;  // a quarter of the way at 60 frames a second
  h.Frames(60);
  const glm::quat spun = spin->transform().rotation();
  // 45 degrees times speed 2 is 90 degrees a second, and 60 frames make one second.
  EXPECT_NEAR(glm::degrees(glm::angle(spun)), 90.0f, 0.5f);
  EXPECT_NEAR(glm::degrees(glm::angle(ease->transform().rotation())), 22.5f, 0.5f);
}

}  // namespace
}  // namespace haulway_test
