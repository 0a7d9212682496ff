/*
 * Runs a state machine over a controller's data: each Step takes at most one transition, then
 * moves the state's clock and sends the clip events it passed. Ready() guards the calls that look
 * up names, and Prepare behind it loads the file, fills `values_` with defaults and enters the
 * default state. `state_`, `time_` and `values_` fit only the current controller, so changing it
 * starts them over. An event handler may call Play or destroy the object in mid-step, which
 * Advance notices through `stateSerial_` and a Ref to itself.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb {

namespace {
// A clip far shorter than a frame could pass thousands of times in one; past this the rest are dropped.
constexpr int MAX_PASSES_PER_STEP = 1000;
const std::string NO_STATE;
}  // namespace

CB_DEFINE_COMPONENT(Animator)

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controllerFile_)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Method("SetTrigger", &Animator::SetTriggerByName)
      .Method("ResetTrigger", &Animator::ResetTriggerByName)
      .Method("Play", &Animator::PlayByName);
}

void Animator::OnEnable() {
  if (!registered_) {
    world().GetSystem<AnimatorSystem>().Add(*this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  if (!registered_) return;
  // The system may no longer be found when the component is disabled, so it is tested before use;
  // the flag is cleared either way.
  if (auto* s = world().FindSystem<AnimatorSystem>()) s->Remove(*this);
  registered_ = false;
}

// ---------------------------------------------------------------------------------------------
// Controller

void Animator::SetControllerFile(std::string file) {
  if (file == controllerFile_) return;
  controllerFile_ = std::move(file);
  // A controller set from code keeps precedence: the new name is stored but not loaded.
  if (fromCode_) return;
  // Only marks the old controller stale. The next Ready() call loads the new file and resets the
  // parameters, so values written by id before that are lost.
  fileRead_ = false;
  ready_ = false;
}

void Animator::SetController(const AnimatorController* c) {
  controller_ = c;
  fromCode_ = true;
  values_.clear();
  // The -1 makes Prepare refill the values and enter the default state, even when the same
  // controller is passed again.
  state_ = -1;
  ready_ = false;
  Ready();
}

const AnimatorController* Animator::runtimeController() {
  Ready();
  return controller_;
}

bool Animator::Prepare() {
  // The file is read on first use, so fields set after the component was made still count.
  if (!fromCode_ && !fileRead_) {
    // Set before loading, so a bad file is tried once and not again on every call; a new file name
    // clears it.
    fileRead_ = true;
    controller_ = controllerFile_.empty() ? nullptr : world().GetSystem<AnimatorSystem>().Load(controllerFile_);
    values_.clear();
    state_ = -1;
  }
  if (!controller_) return false;
  if (state_ < 0) {
    values_.resize(controller_->parameters().size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      const AnimatorParameter& p = controller_->parameters()[i];
      values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    Enter(controller_->defaultState(), 0.0f);
  }
  ready_ = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::ParameterId(std::string_view name) {
  return Ready() ? controller_->FindParameter(name) : -1;
}

// Turns a name into an index and checks its type. It gives -1, which the id setters and getters
// ignore, when there is no controller, no such name or the wrong type. A trigger may be used as a
// bool, but a bool is refused where a trigger is wanted.
int Animator::Id(std::string_view name, AnimatorParameterType type) {
  if (!Ready()) return -1;
  const int id = controller_->FindParameter(name);
  if (id < 0) {
    Warn(name, "is not a parameter of its controller");
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters()[static_cast<std::size_t>(id)].type;
  const bool flagWanted = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  const bool flagActual = actual == AnimatorParameterType::Bool || actual == AnimatorParameterType::Trigger;
  if (actual != type && !(flagWanted && flagActual && type == AnimatorParameterType::Bool)) {
    Warn(name, "is a parameter of another type");
    return -1;
  }
  return id;
}

void Animator::Warn(std::string_view name, const char* what) {
  for (const std::string& w : warned_)
    if (w == name) return;
  warned_.emplace_back(name);
  Log::Warning("Animator on '" + gameObject().name() + "' (" + (controller_ ? controller_->file() : controllerFile_) +
               "): \"" + std::string(name) + "\" " + what);
}

// The bounds test drops -1 and ids used before the values exist. The type is not checked here, so
// an id must come from the current controller and be used with its own type.
void Animator::SetFloat(int id, float value) {
  if (id >= 0 && static_cast<std::size_t>(id) < values_.size()) values_[static_cast<std::size_t>(id)].f = value;
}
void Animator::SetInteger(int id, int value) {
  if (id >= 0 && static_cast<std::size_t>(id) < values_.size()) values_[static_cast<std::size_t>(id)].i = value;
}
void Animator::SetBool(int id, bool value) {
  if (id >= 0 && static_cast<std::size_t>(id) < values_.size()) values_[static_cast<std::size_t>(id)].b = value;
}
// The flag lasts across steps until a taken transition that tests it spends it or ResetTrigger
// clears it, so a trigger can wait for its state.
void Animator::SetTrigger(int id) { SetBool(id, true); }
void Animator::ResetTrigger(int id) { SetBool(id, false); }
float Animator::GetFloat(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) < values_.size() ? values_[static_cast<std::size_t>(id)].f : 0.0f;
}
int Animator::GetInteger(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) < values_.size() ? values_[static_cast<std::size_t>(id)].i : 0;
}
bool Animator::GetBool(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) < values_.size() && values_[static_cast<std::size_t>(id)].b;
}

// ---------------------------------------------------------------------------------------------
// States

void Animator::Play(std::string_view name, float normalizedTime) {
  if (!Ready()) return;
  const int s = controller_->FindState(name);
  if (s < 0) {
    Warn(name, "is not a state of its controller");
    return;
  }
  Enter(s, normalizedTime);
}

void Animator::Enter(int state, float normalizedTime) {
  state_ = state;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state)];
  // Play at 0.5 of a 2 s clip starts at 1 s. At 2.5 a looping state starts at 5 s, half way
  // through its third pass, while a non-looping one is held at 2 s.
  time_ = static_cast<double>(std::max(0.0f, normalizedTime)) * s.length;
  if (!s.loop) time_ = std::min(time_, static_cast<double>(s.length));
  freshState_ = true;
  ++stateSerial_;
}

const std::string& Animator::currentStateName() const {
  return controller_ && state_ >= 0 ? controller_->states()[static_cast<std::size_t>(state_)].name : NO_STATE;
}

float Animator::normalizedTime() const {
  if (!controller_ || state_ < 0) return 0.0f;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  return static_cast<float>(time_ / s.length);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const Value& v = values_[static_cast<std::size_t>(c.parameter)];
  const AnimatorParameterType type = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
  const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
  switch (c.mode) {
    case AnimatorConditionMode::If: return v.b;
    case AnimatorConditionMode::IfNot: return !v.b;
    case AnimatorConditionMode::Greater: return number > c.threshold;
    case AnimatorConditionMode::Less: return number < c.threshold;
    // Equality uses the int slot and the threshold rounded to the nearest whole number: 2.6
    // compares as 3.
    case AnimatorConditionMode::Equals: return v.i == static_cast<int>(std::lround(c.threshold));
    case AnimatorConditionMode::NotEqual: return v.i != static_cast<int>(std::lround(c.threshold));
  }
  return false;
}

// Takes the first transition that passes, trying the any-state list before the current state's
// own, so list order is priority. Exit times count passes since the state began: on a looping
// state 1.5 is met half way through the second pass and stays met.
bool Animator::TryTransitions() {
  const float n = normalizedTime();
  auto passes = [&](const AnimatorTransition& t, bool fromAny) {
    if (fromAny && t.to == state_ && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && n < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions)
      if (!Holds(c)) return false;
    return true;
  };
  auto take = [&](const AnimatorTransition& t) {
    // A trigger is spent by the transition it fired.
    for (const AnimatorCondition& c : t.conditions)
      if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
        values_[static_cast<std::size_t>(c.parameter)].b = false;
    Enter(t.to, 0.0f);
  };
  for (const AnimatorTransition& t : controller_->anyStateTransitions())
    if (passes(t, true)) {
      take(t);
      return true;
    }
  for (const AnimatorTransition& t : controller_->states()[static_cast<std::size_t>(state_)].transitions)
    if (passes(t, false)) {
      take(t);
      return true;
    }
  return false;
}

void Animator::Step(float dt) {
  if (!Ready()) return;
  // Transitions go first, so a state entered now already gets this step's time; `s` is read
  // afterwards because `state_` may have changed.
  TryTransitions();
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  // A negative speed holds the clip still, since time may not run backwards here.
  Advance(std::max(0.0f, dt * speed * s.speed));
}

void Animator::Advance(float dt) {
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  const double length = s.length;
  const double t0 = time_;
  double t1 = t0 + dt;
  if (!s.loop) t1 = std::min(t1, length);
  const bool fromStart = freshState_;  // on a state's first step an event at its very start fires
  freshState_ = false;
  // The clock is stored before handlers run, so a Play inside one is not overwritten.
  time_ = t1;
  if (s.events.empty() || (t1 <= t0 && !fromStart)) return;

  const unsigned serial = stateSerial_;
  Ref<Animator> self(this);
  // Fires the events of one pass whose moment lies in (t0, t1] (or [t0, t1] on the first step).
  // False when a handler changed the state or destroyed this animator: the rest belongs to a past state.
  auto firePass = [&](double passStart) {
    for (const AnimationEvent& e : s.events) {
      const double at = passStart + e.time;
      // Events are sorted by time, so the first one past t1 ends the pass.
      if (at > t1) break;
      // An event exactly at t1 fires now and is skipped next step, when that moment is t0.
      if (at < t0 || (at == t0 && !fromStart)) continue;
      if (SendMessage(gameObject(), e.function, e.arg) == 0 && !e.warned) {
        e.warned = true;
        Log::Warning("Animator on '" + gameObject().name() + "': event \"" + e.function + "\" of state \"" + s.name +
                     "\" has no receiver on the object");
      }
      // `self` is tested first: once the animator is gone, its members must not be read.
      if (!self || stateSerial_ != serial) return false;
    }
    return true;
  };

  if (!s.loop) {
    firePass(0.0);
    return;
  }
  // With a 1 s clip going from 0.9 to 2.2, passes 0, 1 and 2 are tried: an event at 0.5 lies
  // before t0 in pass 0, fires at 1.5, and lies past t1 at 2.5.
  const auto first = static_cast<long long>(std::floor(t0 / length));
  const auto last = static_cast<long long>(std::floor(t1 / length));
  for (long long p = first; p <= last && p - first < MAX_PASSES_PER_STEP; ++p)
    if (!firePass(static_cast<double>(p) * length)) return;
}

}  // namespace cb
