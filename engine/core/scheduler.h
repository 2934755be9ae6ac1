#pragma once
// Runs suspended routines and delayed calls at their points in the frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Time;

struct RoutineSlot {
  RoutineId id = 0;
  Routine::Handle handle;            // a coroutine, or empty for a delayed call
  std::function<void()> callback;    // the delayed call
  double repeatRate = -1.0;          // seconds between repeats; negative: call once
  bool owned = false;
  Ref<Component> owner;
  WaitKind kind = WaitKind::None;
  double until = 0.0;                // seconds, game or unscaled by kind
  uint64_t frame = 0;                // frame in which the wait began
  std::function<bool()> condition;
  bool running = false;
  bool killed = false;
  class Scheduler* scheduler = nullptr;
};

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  RoutineId Start(Component* owner, Routine routine);
  // A call after `delay` seconds of game time, then every `repeatRate` seconds when that is >= 0.
  RoutineId Invoke(Component* owner, std::function<void()> fn, double delay, double repeatRate = -1.0);
  void Stop(RoutineId id);
  // Ends the routines (and, when asked, the delayed calls) that `owner` started.
  void StopOwned(const Component* owner, bool routines, bool calls);
  bool IsRunning(RoutineId id) const;
  bool HasCalls(const Component* owner) const;

  void RunAfterUpdate();   // time, next-frame and condition waits; delayed calls
  void RunEndOfFrame();
  std::size_t Count() const;
  void Clear();

  const Time& time() const { return time_; }

 private:
  void Resume(RoutineSlot& slot);
  void Kill(RoutineSlot& slot);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineSlot>> slots_;
  RoutineId nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace engine
