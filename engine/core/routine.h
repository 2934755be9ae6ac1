#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Blink() {
//     while (true) { lamp->SetActive(!lamp->activeSelf()); co_await WaitSeconds(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once until its first wait. It belongs to the component that started it and
// ends when that component's object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Scheduler;
struct RoutineSlot;

class Routine {
 public:
  struct promise_type {
    RoutineSlot* slot = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

using RoutineId = uint64_t;  // 0 names no routine

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

namespace detail {
// Records what the suspended routine waits for; the scheduler resumes it when that holds.
void SetWait(Routine::promise_type& promise, WaitKind kind, double seconds, std::function<bool()> until);
}

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Game time: holds while the time scale is 0.
struct WaitSeconds : WaitBase {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::GameTime, seconds, {}); }
};

// Unscaled time: runs on while the game is paused.
struct WaitRealSeconds : WaitBase {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::RealTime, seconds, {}); }
};

// Resumes after the next frame's Update.
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::NextFrame, 0, {}); }
};

// Resumes after this frame's LateUpdate.
struct EndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::EndOfFrame, 0, {}); }
};

// Resumes after the first Update at which the condition holds.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::Until, 0, condition); }
};

}  // namespace engine
