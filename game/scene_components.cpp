// The scenes' small pieces.
#include "game/scene_components.h"

#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/host/host.h"
#include "engine/render/camera.h"

namespace game {

// Writes the two skew values into the main camera's projection matrix. The entries are
// overwritten, not added to, so LateUpdate can repeat the call every frame without the shift
// growing. Without a main camera the call does nothing.
void CameraObliqueness::SetObliqueness(float horizObl, float vertObl) {
  engine::Camera* camera = engine::Camera::Main(runtime());
  if (!camera) return;
  if (DebugCheck) {
    std::ostringstream line;
    line << "horizObl = " << horizObl << " vertObl = " << vertObl;
    engine::Log::Info(line.str());
  }
  glm::mat4 m = camera->projectionMatrix();
  // In a standard perspective matrix these entries multiply the view depth, which the divide by w
  // cancels, so the whole picture shifts equally at any distance: 0.1 here moves it by 0.1 of the
  // −1..1 screen range.
  m[2][0] = horizObl;  // column-major: [column][row]
  m[2][1] = vertObl;
  camera->SetProjectionMatrix(m);
}

void CameraObliqueness::Describe(engine::TypeBuilder<CameraObliqueness>& t) {
  t.Name("CameraObliqueness");
  t.Field("horizOblValue", &CameraObliqueness::horizOblValue);
  t.Field("vertOblValue", &CameraObliqueness::vertOblValue);
  t.Field("LateUpCall", &CameraObliqueness::LateUpCall);
  t.Field("DebugCheck", &CameraObliqueness::DebugCheck);
}

// Sent on each Awake, whether or not shownThisRun is already set.
void StartupSplash::Awake() { runtime().host().Send("Game Start"); }

// The flag is static, so it outlives the scene's objects: the first Start leaves the picture up
// for Update to time, and a later one hides it at once.
void StartupSplash::Start() {
  if (shownThisRun) {
    if (splashScreen) splashScreen->SetActive(false);
  } else {
    shownThisRun = true;
  }
}

// Hides the picture once the countdown reaches zero or below, then restarts it at 10, so the hide
// repeats about every ten seconds and changes nothing on a picture already hidden. A timer that
// starts negative hides it on the first frame.
void StartupSplash::Update() {
  if (timer >= 0.0f) timer -= runtime().time().deltaTime();
  if (timer <= 0.0f) {
    if (splashScreen) splashScreen->SetActive(false);
    timer = 10.0f;
  }
}

void StartupSplash::Describe(engine::TypeBuilder<StartupSplash>& t) {
  t.Name("StartupSplash");
  t.Field("splashScreen", &StartupSplash::splashScreen);
  t.Field("timer", &StartupSplash::timer);
}

// Scaling by the frame time keeps the turn rate independent of the frame rate: yRotation 90 at
// speed 1 turns 1.8 in a frame of 0.02 s.
void ConstantRotator::Update() {
  transform().Rotate(glm::vec3(xRotation, yRotation, zRotation) * runtime().time().deltaTime() * speed);
}

void ConstantRotator::Describe(engine::TypeBuilder<ConstantRotator>& t) {
  t.Name("ConstantRotator");
  t.Field("xRotation", &ConstantRotator::xRotation);
  t.Field("yRotation", &ConstantRotator::yRotation);
  t.Field("zRotation", &ConstantRotator::zRotation);
  t.Field("speed", &ConstantRotator::speed);
}

// The blend starts from point1's current rotation, not from this object's, so the fraction builds
// up over frames only if point1 itself turns. At speed 1 a frame of 0.02 s gives a fraction of
// 0.02.
void SmoothRotation::Update() {
  if (!point1 || !point2) return;
  const float f = runtime().time().deltaTime() * speed;
  transform().SetRotation(glm::slerp(point1->transform().rotation(), point2->transform().rotation(), f));
}

void SmoothRotation::Describe(engine::TypeBuilder<SmoothRotation>& t) {
  t.Name("SmoothRotation");
  t.Field("point1", &SmoothRotation::point1);
  t.Field("point2", &SmoothRotation::point2);
  t.Field("speed", &SmoothRotation::speed);
}

// Sets the target to the configured state and does not flip it, so a second press changes nothing;
// showing and hiding take two components.
void ActiveToggleButton::OnClick() {
  if (target) target->SetActive(state);
}

void ActiveToggleButton::Describe(engine::TypeBuilder<ActiveToggleButton>& t) {
  t.Name("ActiveToggleButton");
  t.Field("target", &ActiveToggleButton::target);
  t.Field("state", &ActiveToggleButton::state);
  t.Method("OnClick", &ActiveToggleButton::OnClick);
}

// An empty levelName makes the press do nothing.
void SceneLoadButton::OnClick() {
  if (!levelName.empty()) runtime().scenes().LoadScene(levelName);
}

void SceneLoadButton::Describe(engine::TypeBuilder<SceneLoadButton>& t) {
  t.Name("SceneLoadButton");
  t.Field("levelName", &SceneLoadButton::levelName);
  t.Method("OnClick", &SceneLoadButton::OnClick);
}

// The name the garage's back button sends for the same press.
void GoToMenu::Back() { runtime().host().Send("ClickBack"); }

void GoToMenu::Describe(engine::TypeBuilder<GoToMenu>& t) {
  t.Name("GoToMenu");
  t.Method("Back", &GoToMenu::Back);
}

void DontDestroyOnLoad::Awake() { runtime().DontDestroyOnLoad(&gameObject()); }

void DontDestroyOnLoad::Describe(engine::TypeBuilder<DontDestroyOnLoad>& t) { t.Name("DontDestroyOnLoad"); }

}  // namespace game
