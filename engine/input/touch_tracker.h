#pragma once
// Fingers from their first contact to one frame after they lift, with the phase each frame sees:
// Began in the frame a finger went down, then Moved or Stationary, then Ended (or Canceled) in
// the frame it lifted, after which it is gone. A new finger gets the smallest id not in use.
#include <cstdint>
#include <vector>

#include "engine/input/input_types.h"

namespace engine {

class TouchTracker {
 public:
  // A touch counts as one more tap when it goes down within this time of the previous tap
  // lifting, and this near it; a tap is a touch that lifted within this time and this near
  // where it went down.
  static constexpr double kTapSeconds = 0.5;
  static constexpr float kTapSlop = 50.0f;  // pixels

  // Drops the fingers that lifted in the previous frame and starts a new frame at `now`
  // (seconds of unscaled time).
  void BeginFrame(double now);
  void Down(int64_t device, int64_t finger, glm::vec2 position);
  void Move(int64_t device, int64_t finger, glm::vec2 position);
  void Up(int64_t device, int64_t finger, glm::vec2 position);
  void CancelAll();
  // Settles this frame's phases into touches().
  void EndFrame();

  bool BeganThisFrame(int64_t device, int64_t finger) const;
  bool Has(int64_t device, int64_t finger) const;
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Finger {
    int64_t device, finger;
    Touch touch;
    glm::vec2 framePosition;  // where the frame started
    double downTime = 0.0;
    bool began = false, ended = false, canceled = false;
  };
  Finger* FindLive(int64_t device, int64_t finger);
  const Finger* FindLive(int64_t device, int64_t finger) const;
  int FreeId() const;

  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<Touch> touches_;
  double now_ = 0.0;
  double lastTapTime_ = -1e9;
  glm::vec2 lastTapPosition_{};
  int lastTapCount_ = 0;
};

}  // namespace engine
