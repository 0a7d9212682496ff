#include "platform/scene/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

namespace {
// Frame times add up in floats; a wait that lands within this of the clock counts as reached.
constexpr double EPSILON = 1e-6;
constexpr std::size_t RESERVE = 256;

bool Later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Routine

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an error");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.Release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// ---------------------------------------------------------------------------------------------
// Scheduler

Scheduler::Scheduler(World& world) : System(world) {
  tasks_.reserve(RESERVE);
  free_.reserve(RESERVE);
  scaled_.reserve(RESERVE);
  unscaled_.reserve(RESERVE);
  nextFrame_.reserve(RESERVE);
  frameBatch_.reserve(RESERVE);
  incoming_.reserve(RESERVE);
}

Scheduler::~Scheduler() {
  for (Task& t : tasks_)
    if (t.live && t.kind == Kind::Routine) DestroyChain(t.routine);
}

std::uint32_t Scheduler::NewTask(Kind kind, Component* owner) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    tasks_.emplace_back();
    slot = static_cast<std::uint32_t>(tasks_.size() - 1);
  }
  Task& t = tasks_[slot];
  t.live = true;
  t.running = false;
  t.stopRequested = false;
  t.kind = kind;
  t.hasOwner = owner != nullptr;
  t.owner = owner;
  t.method = nullptr;
  t.routine = {};
  ++liveCount_;
  if (t.hasOwner) ++ownedCount_;
  return slot;
}

void Scheduler::Release(std::uint32_t slot) {
  Task& t = tasks_[slot];
  if (!t.live) return;
  t.live = false;
  ++t.generation;  // timers and handles naming the old generation go stale
  t.fn = nullptr;
  t.routine = {};
  t.owner.Reset();
  --liveCount_;
  if (t.hasOwner) --ownedCount_;
  free_.push_back(slot);
}

void Scheduler::Schedule(std::uint32_t slot, Clock clock, float seconds) {
  const Time& time = world().time();
  const double now = clock == Clock::Scaled ? time.time : time.unscaledTime;
  const Timer timer{now + std::max(0.0f, seconds), nextOrder_++, slot, tasks_[slot].generation};
  if (inPass_) {
    incoming_.emplace_back(clock, timer);
    return;
  }
  std::vector<Timer>& heap = clock == Clock::Scaled ? scaled_ : unscaled_;
  heap.push_back(timer);
  std::push_heap(heap.begin(), heap.end(), [](const Timer& a, const Timer& b) { return Later(a, b); });
}

void Scheduler::ScheduleNextFrame(std::uint32_t slot) {
  // `due` holds the frame the wait was asked in: it resumes in a later frame's pass. Asked between
  // frames, the coming frame is already the next one.
  const std::int64_t frame = world().time().frameCount - (world().inFrame() ? 0 : 1);
  nextFrame_.push_back(Timer{static_cast<double>(frame), nextOrder_++, slot, tasks_[slot].generation});
}

TaskHandle Scheduler::After(float seconds, std::function<void()> fn, bool unscaled, Component* owner) {
  if (!fn) return {};
  const std::uint32_t slot = NewTask(Kind::Call, owner);
  tasks_[slot].fn = std::move(fn);
  Schedule(slot, unscaled ? Clock::Unscaled : Clock::Scaled, seconds);
  return {slot + 1, tasks_[slot].generation};
}

bool Scheduler::IsPending(TaskHandle h) const {
  if (!h || h.slot > tasks_.size()) return false;
  const Task& t = tasks_[h.slot - 1];
  return t.live && !t.stopRequested && t.generation == h.generation;
}

void Scheduler::Cancel(TaskHandle& h) {
  if (IsPending(h)) StopTask(h.slot - 1);
  h = {};
}

void Scheduler::StopTask(std::uint32_t slot) {
  Task& t = tasks_[slot];
  if (!t.live) return;
  if (t.running) {
    t.stopRequested = true;  // the routine is on the stack; it is dropped when it next waits
    return;
  }
  if (t.kind == Kind::Routine) DestroyChain(t.routine);
  Release(slot);
}

void Scheduler::DestroyChain(Routine::Handle h) {
  while (h) {
    const Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
}

void Scheduler::Invoke(Component& target, std::string_view method, float delay) {
  const MethodInfo* m = target.Type().FindMethod(method);
  if (!m) {
    Log::Warning("Invoke: " + target.Type().name() + " has no method " + std::string(method));
    return;
  }
  if (m->arg != ArgKind::None) {
    Log::Warning("Invoke: " + target.Type().name() + "." + m->name + " takes an argument and cannot be invoked");
    return;
  }
  const std::uint32_t slot = NewTask(Kind::Invoke, &target);
  tasks_[slot].method = m;
  Schedule(slot, Clock::Scaled, delay);
}

template <class Pred>
void Scheduler::StopWhere(Pred pred) {
  for (std::uint32_t i = 0; i < tasks_.size(); ++i) {
    const Task& t = tasks_[i];
    if (t.live && !t.stopRequested && pred(t)) StopTask(i);
  }
}

void Scheduler::CancelInvoke(Component& target) {
  const Handle h = target.handle();
  StopWhere([&](const Task& t) { return t.kind == Kind::Invoke && t.owner.handle() == h; });
}

void Scheduler::CancelInvoke(Component& target, std::string_view method) {
  const Handle h = target.handle();
  StopWhere([&](const Task& t) { return t.kind == Kind::Invoke && t.owner.handle() == h && t.method->name == method; });
}

bool Scheduler::IsInvoking(const Component& target) const {
  for (const Task& t : tasks_)
    if (t.live && !t.stopRequested && t.kind == Kind::Invoke && t.owner.handle() == target.handle()) return true;
  return false;
}

bool Scheduler::IsInvoking(const Component& target, std::string_view method) const {
  for (const Task& t : tasks_)
    if (t.live && !t.stopRequested && t.kind == Kind::Invoke && t.owner.handle() == target.handle() &&
        t.method->name == method)
      return true;
  return false;
}

TaskHandle Scheduler::StartRoutine(Component& owner, Routine routine) {
  if (!routine) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.isDestroyed()) {
    Log::Warning("StartRoutine: " + owner.gameObject().name() + " is inactive; the routine was not started");
    return {};
  }
  const std::uint32_t slot = NewTask(Kind::Routine, &owner);
  tasks_[slot].routine = routine.Release();
  const std::uint32_t generation = tasks_[slot].generation;
  Resume(slot);
  // It may have ended (or been stopped) before its first wait: the handle then reads as not pending.
  return {slot + 1, generation};
}

void Scheduler::StopAllRoutines(Component& owner) {
  const Handle h = owner.handle();
  StopWhere([&](const Task& t) { return t.kind == Kind::Routine && t.owner.handle() == h; });
}

void Scheduler::Resume(std::uint32_t slot) {
  Routine::Handle h = tasks_[slot].routine;
  for (;;) {
    h.promise().wait = Routine::promise_type::Wait::None;
    tasks_[slot].running = true;
    h.resume();  // may start routines or make tasks: tasks_ may grow, so index it afresh below
    tasks_[slot].running = false;
    if (tasks_[slot].stopRequested) {
      tasks_[slot].routine = h;
      DestroyChain(h);
      Release(slot);
      return;
    }
    if (h.done()) {
      const Routine::Handle parent = h.promise().parent;
      h.destroy();
      if (!parent) {
        tasks_[slot].routine = {};
        Release(slot);
        return;
      }
      h = parent;  // the awaiting routine goes on in the same pass
      continue;
    }
    Routine::promise_type& p = h.promise();
    tasks_[slot].routine = h;
    switch (p.wait) {
      case Routine::promise_type::Wait::Child:
        if (!p.child) continue;  // awaited an empty routine: nothing to wait for
        p.child.promise().parent = h;
        h = p.child;
        p.child = {};
        tasks_[slot].routine = h;
        continue;
      case Routine::promise_type::Wait::Scaled:
        Schedule(slot, Clock::Scaled, p.seconds);
        return;
      case Routine::promise_type::Wait::Unscaled:
        Schedule(slot, Clock::Unscaled, p.seconds);
        return;
      case Routine::promise_type::Wait::Frame:
      case Routine::promise_type::Wait::None:
        ScheduleNextFrame(slot);
        return;
    }
  }
}

bool Scheduler::Valid(const Timer& t) const {
  const Task& task = tasks_[t.slot];
  return task.live && task.generation == t.generation;
}

void Scheduler::Run(const Timer& timer) {
  if (!Valid(timer)) return;
  Task& t = tasks_[timer.slot];
  Component* owner = t.owner.Get();
  // The owner went first (a component destroyed on its own), or is going at the end of this frame:
  // like its Update, its calls no longer run.
  if (t.hasOwner && (!owner || owner->isDestroyed() || owner->gameObject().isDestroyed())) {
    StopTask(timer.slot);
    return;
  }
  switch (t.kind) {
    case Kind::Call: {
      std::function<void()> fn = std::move(t.fn);  // moving a std::function does not allocate
      Release(timer.slot);                         // the call may schedule itself again
      try {
        fn();
      } catch (const std::exception& e) {
        Log::Error(std::string("delayed call dropped after an error: ") + e.what());
      } catch (...) {
        Log::Error("delayed call dropped after an error");
      }
      break;
    }
    case Kind::Invoke: {
      static const Arg NO_ARG;
      const MethodInfo* m = t.method;
      Release(timer.slot);
      m->invoke(owner, NO_ARG);
      break;
    }
    case Kind::Routine:
      if (!owner->gameObject().activeInHierarchy()) {
        StopTask(timer.slot);
        break;
      }
      Resume(timer.slot);
      break;
  }
}

void Scheduler::RunDue(std::vector<Timer>& heap, double now) {
  const auto later = [](const Timer& a, const Timer& b) { return Later(a, b); };
  while (!heap.empty() && heap.front().due <= now + EPSILON) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const Timer t = heap.back();
    heap.pop_back();
    Run(t);
  }
}

void Scheduler::Compact(std::vector<Timer>& heap) {
  // Cancelled calls leave their timers behind until due; drop them when they pile up.
  if (heap.size() < 64) return;
  std::size_t stale = 0;
  for (const Timer& t : heap) stale += Valid(t) ? 0 : 1;
  if (stale * 2 < heap.size()) return;
  std::erase_if(heap, [this](const Timer& t) { return !Valid(t); });
  std::make_heap(heap.begin(), heap.end(), [](const Timer& a, const Timer& b) { return Later(a, b); });
}

void Scheduler::AfterUpdate(float) {
  const Time& time = world().time();
  inPass_ = true;
  // 1. Routines that waited for this frame (those that wait again now go on to the next one).
  frameBatch_.clear();
  frameBatch_.swap(nextFrame_);
  const double frame = static_cast<double>(time.frameCount);
  for (const Timer& t : frameBatch_) {
    if (t.due >= frame)
      nextFrame_.push_back(t);  // asked earlier in this same frame (in Update)
    else
      Run(t);
  }
  frameBatch_.clear();
  // 2. Calls, invokes and routines whose time has come, in due order on each clock.
  RunDue(scaled_, time.time);
  RunDue(unscaled_, time.unscaledTime);
  inPass_ = false;
  // 3. What was asked for during the pass waits at least until the next one.
  for (const auto& [clock, timer] : incoming_) {
    std::vector<Timer>& heap = clock == Clock::Scaled ? scaled_ : unscaled_;
    heap.push_back(timer);
    std::push_heap(heap.begin(), heap.end(), [](const Timer& a, const Timer& b) { return Later(a, b); });
  }
  incoming_.clear();
  Compact(scaled_);
  Compact(unscaled_);
}

void Scheduler::OnDestroyObject(GameObject& object) {
  if (ownedCount_ == 0) return;
  StopWhere([&](const Task& t) {
    const Component* c = t.owner.Get();
    return t.hasOwner && c && &c->gameObject() == &object;
  });
}

void Scheduler::OnDeactivateObject(GameObject& object) {
  if (ownedCount_ == 0) return;
  StopWhere([&](const Task& t) {
    const Component* c = t.owner.Get();
    return t.kind == Kind::Routine && c && &c->gameObject() == &object;
  });
}

}  // namespace cb
