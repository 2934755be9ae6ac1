#pragma once
#include <cstdint>

namespace engine {

// The game clock. Game time (time(), deltaTime()) follows the time scale; unscaled time does not.
// Inside FixedUpdate, deltaTime() reads the fixed step, as physics-clock code expects.
class Time {
 public:
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }  // seconds of game time
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  double frameTime() const { return time_; }  // game time of the frame, also inside a fixed step
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // 0 stops game time: no fixed step runs and game-time waits hold. Negative is read as 0.
  void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
  void SetFixedDeltaTime(float seconds) { if (seconds > 0.0f) fixedDeltaTime_ = seconds; }
  void SetMaximumDeltaTime(float seconds) { if (seconds > 0.0f) maximumDeltaTime_ = seconds; }

 private:
  friend class Runtime;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
