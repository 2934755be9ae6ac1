/*
 * Collects finger events during a frame and turns them into one list of touches at its end. Call
 * BeginFrame first, then Down, Move, Up or CancelAll, then EndFrame; the events only change
 * positions and flags in fingers_, and EndFrame derives phases from them. The record of the last
 * tap outlives its finger, so that a later Down can continue the count.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

void TouchTracker::BeginFrame(double now) {
  now_ = now;
  std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
  for (Finger& f : fingers_) {
    f.began = false;
    f.framePosition = f.touch.position;
  }
}

// Skips lifted and cancelled fingers, which remain in the list until the next BeginFrame, so the
// same device and finger pair can go down again meanwhile as a new entry.
TouchTracker::Finger* TouchTracker::FindLive(int64_t device, int64_t finger) {
  for (Finger& f : fingers_)
    if (f.device == device && f.finger == finger && !f.ended && !f.canceled) return &f;
  return nullptr;
}

const TouchTracker::Finger* TouchTracker::FindLive(int64_t device, int64_t finger) const {
  return const_cast<TouchTracker*>(this)->FindLive(device, finger);
}

int TouchTracker::FreeId() const {
  // Ends at the latest at fingers_.size(), as n fingers hold at most n ids; with 0 and 2 taken it
  // returns 1. Lifted fingers still listed keep their id reserved.
  for (int id = 0;; ++id) {
    const bool used =
        std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.touch.fingerId == id; });
    if (!used) return id;
  }
}

void TouchTracker::Down(int64_t device, int64_t finger, glm::vec2 position) {
  // A repeated Down for a live finger acts as a move, keeping its id, start point and tap count.
  if (FindLive(device, finger)) {
    Move(device, finger, position);
    return;
  }
  Finger f{device, finger, Touch{}, position, now_};
  f.began = true;
  f.touch.fingerId = FreeId();
  f.touch.position = f.touch.rawPosition = position;
  // After a tap lifted at 1.0 s, a touch nearby at 1.3 s counts 2, but one at 1.6 s starts again
  // at 1.
  const bool again = now_ - lastTapTime_ <= kTapSeconds && glm::distance(position, lastTapPosition_) <= kTapSlop;
  f.touch.tapCount = again ? lastTapCount_ + 1 : 1;
  fingers_.push_back(f);
}

void TouchTracker::Move(int64_t device, int64_t finger, glm::vec2 position) {
  if (Finger* f = FindLive(device, finger)) f->touch.position = position;
}

void TouchTracker::Up(int64_t device, int64_t finger, glm::vec2 position) {
  Finger* f = FindLive(device, finger);
  if (!f) return;
  f->touch.position = position;
  f->ended = true;
  // Only the end points are compared, not the path between. A long press or drag leaves the
  // earlier tap's record as it was.
  if (now_ - f->downTime <= kTapSeconds && glm::distance(position, f->touch.rawPosition) <= kTapSlop) {
    lastTapTime_ = now_;
    lastTapPosition_ = position;
    lastTapCount_ = f->touch.tapCount;
  }
}

void TouchTracker::CancelAll() {
  for (Finger& f : fingers_)
    if (!f.ended) f.canceled = true;
}

void TouchTracker::EndFrame() {
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch& t = f.touch;
    // Measured from the frame's start, so several moves add up: 10 to 14 to 20 reports 10.
    t.deltaPosition = f.began ? glm::vec2(0.0f) : t.position - f.framePosition;
    if (f.canceled)
      t.phase = TouchPhase::Canceled;
    else if (f.began)
      t.phase = TouchPhase::Began;
    else if (f.ended)
      t.phase = TouchPhase::Ended;
    else if (t.deltaPosition != glm::vec2(0.0f))
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    touches_.push_back(t);
  }
}

bool TouchTracker::BeganThisFrame(int64_t device, int64_t finger) const {
  const Finger* f = FindLive(device, finger);
  return f && f->began;
}

bool TouchTracker::Has(int64_t device, int64_t finger) const { return FindLive(device, finger) != nullptr; }

}  // namespace engine
