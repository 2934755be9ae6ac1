/*
 * Keeps coroutines and delayed calls in one list of slots and moves them on at two points of the
 * frame. Start runs a routine at once up to its first wait; SetWait notes in the slot what it
 * waits for, and RunAfterUpdate or RunEndOfFrame resumes it when that is met. Kill marks a slot
 * and drops what it holds, while Compact frees the slot itself. Compact runs only at passDepth_ 0,
 * so indices and references into the list hold while a pass or a routine's first part is on the
 * stack.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Rethrowing the current exception is how its type is found; both handlers swallow it, so it
  // does not reach the code that resumed the routine.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

namespace detail {
void SetWait(Routine::promise_type& promise, WaitKind kind, double seconds, std::function<bool()> until) {
  RoutineSlot* slot = promise.slot;
  const Time& time = slot->scheduler->time();
  slot->kind = kind;
  // RunAfterUpdate skips slots stamped with the current frame, so a wait begun in frame 10 is
  // first tested in frame 11, even one of zero seconds.
  slot->frame = time.frameCount();
  slot->condition = std::move(until);
  // frameTime() and not time(), which reads the fixed clock inside a fixed step; the pass compares
  // against frameTime() too.
  if (kind == WaitKind::GameTime) slot->until = time.frameTime() + seconds;
  if (kind == WaitKind::RealTime) slot->until = time.unscaledTime() + seconds;
}
}  // namespace detail

namespace {
// A component being destroyed gets no more updates from the call on, routines and calls included.
bool OwnerGone(const RoutineSlot& slot) {
  // The flag tells a slot that never had an owner from one whose owner has died; both have a null
  // reference.
  if (!slot.owned) return false;
  const Component* owner = slot.owner.get();
  return !owner || owner->destroyed();
}
}  // namespace

Scheduler::~Scheduler() { Clear(); }

RoutineId Scheduler::Start(Component* owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  // Ids start at 1, so 0 can tell the caller that nothing was started.
  if (!handle) return 0;
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextId_++;
  slot->handle = handle;
  slot->owned = owner != nullptr;
  slot->owner = owner;
  slot->scheduler = this;
  // Must be set before the first Resume, because SetWait reaches the slot through the promise.
  handle.promise().slot = slot.get();
  RoutineSlot& ref = *slot;
  slots_.push_back(std::move(slot));
  // Copied now, because a routine that ends in its first part has its slot freed by the Compact
  // below.
  const RoutineId id = ref.id;
  ++passDepth_;  // the slot may not move or vanish while its routine runs its first part
  Resume(ref);
  --passDepth_;
  if (passDepth_ == 0) Compact();
  return id;
}

RoutineId Scheduler::Invoke(Component* owner, std::function<void()> fn, double delay, double repeatRate) {
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextId_++;
  slot->callback = std::move(fn);
  slot->repeatRate = repeatRate;
  slot->owned = owner != nullptr;
  slot->owner = owner;
  slot->scheduler = this;
  slot->kind = WaitKind::GameTime;
  slot->until = time_.frameTime() + std::max(0.0, delay);
  slot->frame = time_.frameCount();
  slots_.push_back(std::move(slot));
  return slots_.back()->id;
}

void Scheduler::Resume(RoutineSlot& slot) {
  // Cleared so that None after the resume means the routine suspended without naming a wait; it is
  // then ended like a finished one.
  slot.kind = WaitKind::None;
  slot.running = true;
  slot.handle.resume();
  slot.running = false;
  if (slot.handle.done() || slot.kind == WaitKind::None) Kill(slot);
  // Still true only if Kill came while the routine ran and had to leave the frame alone; now that
  // it is suspended it can be destroyed.
  if (slot.killed && slot.handle) {
    slot.handle.destroy();
    slot.handle = {};
  }
}

void Scheduler::Kill(RoutineSlot& slot) {
  slot.killed = true;
  // A routine that ends itself (by deactivating its own object) is destroyed once it suspends.
  if (!slot.running && slot.handle) {
    slot.handle.destroy();
    slot.handle = {};
  }
  slot.callback = nullptr;
  slot.condition = nullptr;
}

void Scheduler::Stop(RoutineId id) {
  for (auto& slot : slots_)
    if (slot->id == id && !slot->killed) Kill(*slot);
  if (passDepth_ == 0) Compact();
}

void Scheduler::StopOwned(const Component* owner, bool routines, bool calls) {
  for (auto& slot : slots_) {
    if (slot->killed || !slot->owned) continue;
    Component* o = slot->owner.get();
    if (o != owner && o != nullptr) continue;  // a dead owner's slots go too
    const bool isRoutine = static_cast<bool>(slot->handle) || slot->running;
    if ((isRoutine && routines) || (!isRoutine && calls)) Kill(*slot);
  }
  if (passDepth_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const auto& slot : slots_)
    if (slot->id == id) return !slot->killed;
  return false;
}

bool Scheduler::HasCalls(const Component* owner) const {
  for (const auto& slot : slots_)
    if (!slot->killed && !slot->handle && slot->owner.get() == owner) return true;
  return false;
}

void Scheduler::RunAfterUpdate() {
  ++passDepth_;
  const uint64_t frame = time_.frameCount();
  // Slots started during this pass wait for a later frame, so a bounded index walk suffices.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    RoutineSlot& slot = *slots_[i];
    if (slot.killed || slot.running || slot.frame >= frame) continue;
    if (OwnerGone(slot)) {
      Kill(slot);
      continue;
    }
    bool ready = false;
    switch (slot.kind) {
      case WaitKind::GameTime: ready = time_.frameTime() >= slot.until; break;
      case WaitKind::RealTime: ready = time_.unscaledTime() >= slot.until; break;
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::Until: ready = !slot.condition || slot.condition(); break;
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    // The condition just called may itself have stopped this slot, hence the second look at
    // killed.
    if (!ready || slot.killed) continue;
    if (slot.handle) {
      Resume(slot);
    } else {
      // Called through a copy, since Kill, here or from inside the call, empties slot.callback.
      std::function<void()> fn = slot.callback;
      if (slot.repeatRate >= 0.0) {
        // The next time counts from the due time, not from now, so lateness does not add up: due
        // at 2.0 with rate 0.5 and called at 2.3, it is due again at 2.5. The frame stamp limits
        // it to one call a frame.
        slot.until += std::max(slot.repeatRate, 1e-6);
        slot.frame = frame;
      } else {
        Kill(slot);
      }
      if (fn) fn();
    }
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void Scheduler::RunEndOfFrame() {
  ++passDepth_;
  // Routines that start waiting during this pass get the next frame's end.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineSlot& slot = *slots_[i];
    // The frame stamp is not tested here, so a wait begun during this frame's updates ends at this
    // same frame's end.
    if (slot.killed || slot.running || slot.kind != WaitKind::EndOfFrame) continue;
    if (OwnerGone(slot)) {
      Kill(slot);
      continue;
    }
    Resume(slot);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void Scheduler::Compact() {
  std::erase_if(slots_, [](const std::unique_ptr<RoutineSlot>& s) { return s->killed && !s->running; });
}

std::size_t Scheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->killed; }));
}

void Scheduler::Clear() {
  // During a pass this only marks the slots; the outermost pass or Start frees them when it
  // finishes.
  for (auto& slot : slots_) Kill(*slot);
  if (passDepth_ == 0) Compact();
}

}  // namespace engine
