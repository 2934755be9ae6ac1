#pragma once
// Small pieces the scenes place around the game controller: the camera's projection skew, the
// start-up splash, and one-line behaviours for buttons and moving props.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

// Shifts the main camera's view off its axis (row 0/1, column 2 of the projection), e.g. to
// keep the truck low on screen with the horizon kept level.
class CameraObliqueness : public engine::Component {
 public:
  float horizOblValue = 5.0f, vertOblValue = 5.0f;
  bool LateUpCall = false;  // again after every frame, for values changed while running
  bool DebugCheck = false;
  void SetObliqueness(float horizObl, float vertObl);
  void Start() override { SetObliqueness(horizOblValue, vertOblValue); }
  void LateUpdate() override {
    if (LateUpCall) SetObliqueness(horizOblValue, vertOblValue);
  }
  static void Describe(engine::TypeBuilder<CameraObliqueness>& t);
};

// The picture shown over the first scene of a run for `timer` seconds; later visits of the
// scene start without it.
class StartupSplash : public engine::Component {
 public:
  engine::Ref<engine::GameObject> splashScreen;
  float timer = 10.0f;
  static inline bool shownThisRun = false;
  void Awake() override;
  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<StartupSplash>& t);
};

class ConstantRotator : public engine::Component {
 public:
  float xRotation = 0.0f, yRotation = 0.0f, zRotation = 0.0f, speed = 1.0f;  // degrees per second
  void Update() override;
  static void Describe(engine::TypeBuilder<ConstantRotator>& t);
};

// Eases its rotation from `point1`'s towards `point2`'s, a fraction per frame.
class SmoothRotation : public engine::Component {
 public:
  engine::Ref<engine::GameObject> point1, point2;
  float speed = 1.0f;
  void Update() override;
  static void Describe(engine::TypeBuilder<SmoothRotation>& t);
};

class ActiveToggleButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  bool state = true;
  void OnClick();
  static void Describe(engine::TypeBuilder<ActiveToggleButton>& t);
};

class SceneLoadButton : public engine::Component {
 public:
  std::string levelName;
  void OnClick();
  static void Describe(engine::TypeBuilder<SceneLoadButton>& t);
};

// Back to the host application's own menu.
class GoToMenu : public engine::Component {
 public:
  void Back();
  static void Describe(engine::TypeBuilder<GoToMenu>& t);
};

class DontDestroyOnLoad : public engine::Component {
 public:
  void Awake() override;
  static void Describe(engine::TypeBuilder<DontDestroyOnLoad>& t);
};

}  // namespace game
