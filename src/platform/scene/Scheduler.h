// Delayed calls, calls by name after a delay, and routines (timed sequences written as C++20
// coroutines). One Scheduler per world, run after Update with the other per-frame systems:
//
//   auto& s = world().GetSystem<Scheduler>();
//   s.After(1.0f, [this] { ShowFailed(); }, /*unscaled=*/true, this);  // dropped if this is destroyed
//   s.Invoke(*this, "GetUp", 2.35f);                                  // a registered method by name
//   s.StartRoutine(*this, Blink());                                     // Routine Blink() { ... }
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) {
//       light->SetEnabled(false);
//       co_await WaitForSeconds{0.2f};
//       light->SetEnabled(true);
//       co_await NextFrame{};
//     }
//   }
//
// Write routines as member or free functions. A capturing lambda that is itself a coroutine keeps its
// captures in the lambda object, not in the routine, and they are gone once that object is.
//
// Sections: 1. awaitables and Routine  2. Scheduler
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

struct MethodInfo;

// ---------------------------------------------------------------------------------------------
// 1. Awaitables and Routine

struct WaitForSeconds {
  float seconds = 0.0f;  // scaled time: stretched by slow motion, frozen at time scale 0
};
struct WaitForSecondsRealtime {
  float seconds = 0.0f;  // unscaled (real) time
};
struct NextFrame {};  // resumes in the scheduler pass of the next frame (never the frame it was asked in)

// A routine: a coroutine that co_awaits WaitForSeconds, WaitForSecondsRealtime, NextFrame or another
// Routine (which runs to its end first). It does nothing until handed to Scheduler::StartRoutine, which
// runs it at once up to its first wait. Its frame is made once at the call; waiting allocates nothing.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    enum class Wait { None, Scaled, Unscaled, Frame, Child };
    Wait wait = Wait::None;
    float seconds = 0.0f;
    Handle child;   // the routine awaited, while Wait::Child
    Handle parent;  // the routine awaiting this one

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;  // logged; the routine ends there

    // Every wait only records itself; the scheduler reads it once the routine has suspended.
    struct Awaiter {
      promise_type* promise;
      Wait wait;
      float seconds;
      Handle child;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {
        promise->wait = wait;
        promise->seconds = seconds;
        promise->child = child;
      }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w) noexcept { return {this, Wait::Scaled, w.seconds, {}}; }
    Awaiter await_transform(WaitForSecondsRealtime w) noexcept { return {this, Wait::Unscaled, w.seconds, {}}; }
    Awaiter await_transform(NextFrame) noexcept { return {this, Wait::Frame, 0.0f, {}}; }
    Awaiter await_transform(Routine&& r) noexcept { return {this, Wait::Child, 0.0f, r.Release()}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.Release()) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();  // a routine never started is dropped here

  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend class Scheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() noexcept {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  Handle handle_;
};

// ---------------------------------------------------------------------------------------------
// 2. Scheduler

// Names one delayed call, invoke or routine; stale (reads as not pending) once it ran or was stopped.
struct TaskHandle {
  std::uint32_t slot = 0;  // 0: empty
  std::uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
};

class Scheduler final : public System {
 public:
  explicit Scheduler(World& world);
  ~Scheduler() override;
  int Order() const override { return SystemOrder::SCHEDULER; }

  // Calls `fn` once `seconds` have passed (scaled time, or real time when `unscaled`), in the scheduler
  // pass of that frame. With an owner the call is dropped if the owner is destroyed first.
  // A delay of 0 runs in this frame's pass when asked before it, else in the next frame's.
  TaskHandle After(float seconds, std::function<void()> fn, bool unscaled = false, Component* owner = nullptr);
  void Cancel(TaskHandle& handle);  // an empty or stale handle does nothing; the handle is cleared
  bool IsPending(TaskHandle handle) const;

  // Calls a method registered for `target`'s type, by name, after `delay` seconds of scaled time.
  // Only methods without an argument can be invoked; an unknown name logs a warning and does nothing.
  // Dropped if the target is destroyed first; runs whether or not it is enabled.
  void Invoke(Component& target, std::string_view method, float delay);
  void CancelInvoke(Component& target);                           // every pending invoke on it
  void CancelInvoke(Component& target, std::string_view method);  // those of one method
  bool IsInvoking(const Component& target) const;
  bool IsInvoking(const Component& target, std::string_view method) const;

  // Runs `routine` on `owner` at once, up to its first wait. The routine stops when stopped by handle,
  // by StopAllRoutines, when the owner's object is deactivated, or when the owner is destroyed. An
  // owner whose object is inactive cannot start one (a warning is logged; the handle is empty).
  TaskHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(TaskHandle& handle) { Cancel(handle); }
  void StopAllRoutines(Component& owner);

  std::size_t pendingCount() const { return liveCount_; }  // calls, invokes and routines waiting

  void AfterUpdate(float deltaTime) override;
  void OnDestroyObject(GameObject& object) override;
  void OnDeactivateObject(GameObject& object) override;

 private:
  enum class Kind : std::uint8_t { Call, Invoke, Routine };
  struct Task {
    std::uint32_t generation = 1;
    bool live = false;
    bool running = false;  // a routine inside resume(): stopping it is deferred to its next wait
    bool stopRequested = false;
    bool hasOwner = false;
    Kind kind = Kind::Call;
    Ref<Component> owner;                // the call's owner, the invoke's target or the routine's owner
    std::function<void()> fn;            // Call
    const MethodInfo* method = nullptr;  // Invoke
    Routine::Handle routine;             // Routine: the innermost routine running
  };
  struct Timer {
    double due;
    std::uint64_t order;  // tie-break: first asked, first run
    std::uint32_t slot;
    std::uint32_t generation;
  };
  enum class Clock : std::uint8_t { Scaled, Unscaled };

  std::uint32_t NewTask(Kind kind, Component* owner);
  void Release(std::uint32_t slot);
  void Schedule(std::uint32_t slot, Clock clock, float seconds);
  void ScheduleNextFrame(std::uint32_t slot);
  void RunDue(std::vector<Timer>& heap, double now);
  void Run(const Timer& t);
  void Resume(std::uint32_t slot);
  void StopTask(std::uint32_t slot);
  static void DestroyChain(Routine::Handle innermost);
  bool Valid(const Timer& t) const;
  void Compact(std::vector<Timer>& heap);
  template <class Pred>
  void StopWhere(Pred pred);

  std::vector<Task> tasks_;  // slot i + 1 of a handle is tasks_[i]
  std::vector<std::uint32_t> free_;
  std::vector<Timer> scaled_;  // min-heaps by (due, order)
  std::vector<Timer> unscaled_;
  std::vector<Timer> nextFrame_;                   // routines waiting for the next pass
  std::vector<Timer> frameBatch_;                  // the NextFrame waiters of the running pass
  std::vector<std::pair<Clock, Timer>> incoming_;  // asked for during a pass: joins the heaps after it
  std::uint64_t nextOrder_ = 0;
  std::size_t liveCount_ = 0;
  std::size_t ownedCount_ = 0;  // live tasks with an owner (skips the scans when 0)
  bool inPass_ = false;
};

}  // namespace cb
