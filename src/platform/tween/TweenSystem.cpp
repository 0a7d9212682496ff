/*
 * Runs tweens, delayed calls and sequences from one pool of slots, addressed by index and
 * generation. The makers allocate a slot, the handles change its settings, and AfterUpdate
 * advances each top-level slot once a frame: Advance waits out the delay, SetUp fixes the start
 * and change, Apply writes the value for a position, and Finish runs the callback. A sequence
 * drives its children itself through DriveChildren. Callbacks may make or kill tweens at any
 * point, so killing only sets a flag, and slots are freed in the sweep that ends AfterUpdate.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Assert.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace cb {

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();
// A sequence shorter than a frame may loop many times in one; past this many passes the rest is dropped.
constexpr int MAX_PASSES_PER_FRAME = 1000;
// Frame times summed in floats fall a hair short of round durations (sixty 1/60 s frames make 0.99999):
// within this many seconds of an end counts as there.
constexpr float EPSILON = 1e-5f;
// Values past the end come back as the end too: with an end of 1, both 0.999995 and 1.3 give 1. An
// infinite end leaves finite values unchanged.
float Snap(float value, float end) { return value >= end - EPSILON ? end : value; }

// Relies on the order of the Kind enum: each kind that moves an object must be declared no later
// than AnchorJump, or its target is not checked before use.
bool HasTarget(TweenSystem::Kind k) { return k <= TweenSystem::Kind::AnchorJump; }
bool IsAnchor(TweenSystem::Kind k) { return k == TweenSystem::Kind::AnchorPos || k == TweenSystem::Kind::AnchorJump; }
}  // namespace

TweenSystem::TweenSystem(World& world) : System(world) { active_.reserve(BLOCK); }

TweenSystem::~TweenSystem() = default;

// ---------------------------------------------------------------------------------------------
// Pool

TweenSystem::Data* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
  // An index beyond the blocks, a free slot, a killed tween and a reused slot all give null. A
  // killed tween thus reads as dead at once, though its slot is freed only later.
  if (index / BLOCK >= blocks_.size()) return nullptr;
  Data& d = At(index);
  return d.used && !d.killed && d.generation == generation ? &d : nullptr;
}

const TweenSystem::Data* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index / BLOCK >= blocks_.size()) return nullptr;
  const Data& d = At(index);
  return d.used && !d.killed && d.generation == generation ? &d : nullptr;
}

std::uint32_t TweenSystem::Allocate(Kind kind) {
  // Slots live in fixed blocks behind pointers, so a `Data&` stays valid when a callback allocates
  // more tweens. The new indices are pushed in reverse so that the lowest is taken first.
  if (free_.empty()) {
    const auto base = static_cast<std::uint32_t>(blocks_.size() * BLOCK);
    blocks_.push_back(std::make_unique<Data[]>(BLOCK));
    free_.reserve(free_.size() + BLOCK);
    for (std::uint32_t i = BLOCK; i-- > 0;) free_.push_back(base + i);
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  Data& d = At(index);
  d.used = true;
  d.kind = kind;
  active_.push_back(index);
  return index;
}

void TweenSystem::Free(std::uint32_t index) {
  Data& d = At(index);
  for (std::uint32_t c = d.firstChild; c != NONE;) {
    // Read before the child is freed, because Free resets the slot and its link with it.
    const std::uint32_t next = At(c).next;
    Free(c);
    c = next;
  }
  // The generation survives the reset, one higher, so handles to the old tween no longer match
  // when the slot is used again. The reset also destroys the stored callbacks, which is why a
  // tween must not be freed while one of them runs.
  const std::uint32_t generation = d.generation + 1;
  d = Data{};
  d.generation = generation;
  free_.push_back(index);
}

// ---------------------------------------------------------------------------------------------
// Makers

TweenHandle TweenSystem::MakeTransformTween(Kind kind, Transform& target, const Vec3& end, float duration) {
  CB_ASSERT(HasTarget(kind), "a transform tween needs a transform kind");
  const std::uint32_t i = Allocate(kind);
  Data& d = At(i);
  // Transform kinds store the handle of the game object, anchor kinds that of the RectTransform
  // component. TargetTransform and TargetRect cast accordingly, so the two must not be mixed.
  d.target = target.gameObject().handle();
  d.input = end;
  d.duration = duration;
  return HandleOf(i);
}

TweenHandle TweenSystem::MakeRotation(Kind kind, Transform& target, const Quat& end, float duration) {
  TweenHandle h = MakeTransformTween(kind, target, math::EulerAngles(end), duration);
  Data& d = At(h.index_);
  // The rotation is kept beside its Euler angles: SetUp takes the rotation itself for an absolute
  // end and the angles for a relative one.
  d.inputRot = end;
  d.inputIsQuat = true;
  return h;
}

TweenHandle TweenSystem::MakeJump(Kind kind, Transform& target, const Vec3& end, float jumpPower, int numJumps,
                                  float duration) {
  TweenHandle h = MakeTransformTween(kind, target, end, duration);
  Data& d = At(h.index_);
  d.jumpPower = jumpPower;
  // At least one hop; a count of 0 would make Hop return 0 throughout.
  d.jumpCount = std::max(1, numJumps);
  return h;
}

TweenHandle TweenSystem::MakeAnchorTween(RectTransform& target, const Vec2& end, float duration) {
  const std::uint32_t i = Allocate(Kind::AnchorPos);
  Data& d = At(i);
  d.target = target.handle();
  d.input = Vec3(end, 0.0f);
  d.duration = duration;
  return HandleOf(i);
}

TweenHandle TweenSystem::MakeAnchorJump(RectTransform& target, const Vec2& end, float jumpPower, int numJumps,
                                        float duration) {
  TweenHandle h = MakeAnchorTween(target, end, duration);
  Data& d = At(h.index_);
  d.kind = Kind::AnchorJump;
  d.jumpPower = jumpPower;
  d.jumpCount = std::max(1, numJumps);
  return h;
}

TweenHandle TweenSystem::MakeValue(float from, float to, float duration, std::function<void(float)> onUpdate) {
  const std::uint32_t i = Allocate(Kind::Value);
  Data& d = At(i);
  // A value tween has no target to read, so its start is fixed here and SetUp takes it from this
  // field.
  d.start = Vec3(from, 0.0f, 0.0f);
  d.input = Vec3(to, 0.0f, 0.0f);
  d.duration = duration;
  d.onValue = std::move(onUpdate);
  return HandleOf(i);
}

TweenHandle TweenSystem::MakeDelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  const std::uint32_t i = Allocate(Kind::Delay);
  Data& d = At(i);
  // The wait is the tween's duration, not its delay, so the call is simply the completion
  // callback. With 0 seconds it runs in the next pass that advances it.
  d.duration = std::max(0.0f, seconds);
  d.unscaled = ignoreTimeScale;
  d.ease = Ease::Linear;
  d.onComplete = std::move(fn);
  return HandleOf(i);
}

TweenSequence TweenSystem::MakeSequence() {
  const std::uint32_t i = Allocate(Kind::Sequence);
  Data& d = At(i);
  d.ease = Ease::Linear;
  return TweenSequence(this, i, d.generation);
}

// Links a tween to the end of the sequence's child list and stretches the sequence to cover it.
// The child's length is read here once, which is why it must be known and finite by now. The
// parent mark makes AfterUpdate leave the child to its sequence.
void TweenSystem::AddChild(std::uint32_t seqIndex, std::uint32_t childIndex, float at) {
  Data& seq = At(seqIndex);
  Data& c = At(childIndex);
  CB_ASSERT(c.parent == NONE && childIndex != seqIndex, "a tween can be placed in one sequence only, once");
  CB_ASSERT(!c.speedBased && c.loops >= 0, "tweens in a sequence need a fixed length");
  CB_ASSERT(c.kind != Kind::Sequence, "sequences do not nest; place the tweens themselves");
  CB_ASSERT(!c.setUp || c.kind == Kind::Value || c.from, "place a tween in a sequence before it starts");
  c.parent = seqIndex;
  c.at = std::max(0.0f, at);
  if (seq.lastChild == NONE) seq.firstChild = childIndex;
  else At(seq.lastChild).next = childIndex;
  seq.lastChild = childIndex;
  // For a sequence 1 s long, a 0.5 s tween appended with a 0.2 s delay gives a length of 1.7 s.
  seq.duration = std::max(seq.duration, c.at + c.delay + Total(c));
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool TweenSystem::TargetAlive(const Data& d) const {
  // The link counts for every kind, so a sequence or delayed call can die with an object too.
  // Without a link, a kind that has no target is always alive.
  if (d.link) {
    auto* g = static_cast<GameObject*>(Object::Resolve(d.link));
    if (!g || g->isDestroyed()) return false;
  }
  if (!HasTarget(d.kind)) return true;
  return IsAnchor(d.kind) ? TargetRect(d) != nullptr : TargetTransform(d) != nullptr;
}

Transform* TweenSystem::TargetTransform(const Data& d) const {
  if (IsAnchor(d.kind)) return nullptr;
  auto* g = static_cast<GameObject*>(Object::Resolve(d.target));
  return g && !g->isDestroyed() ? &g->transform() : nullptr;
}

RectTransform* TweenSystem::TargetRect(const Data& d) const {
  if (!IsAnchor(d.kind)) return nullptr;
  auto* r = static_cast<RectTransform*>(static_cast<Component*>(Object::Resolve(d.target)));
  return r && !r->isDestroyed() && !r->gameObject().isDestroyed() ? r : nullptr;
}

// Length over all loops, delay excluded: 0.5 s with 3 loops is 1.5 s, and endless tweens give
// infinity, which no position reaches.
float TweenSystem::Total(const Data& d) {
  if (d.kind == Kind::Sequence) return d.loops < 0 ? INF : d.duration * static_cast<float>(std::max(1, d.loops));
  if (d.loops < 0) return INF;
  return std::max(0.0f, d.duration) * static_cast<float>(std::max(1, d.loops));
}

// Fixes the start and the change from the target's present state. The target must be alive, as it
// is read without a check here; callers ask TargetAlive first. Later replays keep these values,
// because setUp is not cleared again.
void TweenSystem::SetUp(Data& d) {
  d.setUp = true;
  Transform* t = TargetTransform(d);
  RectTransform* rect = TargetRect(d);
  Vec3 current(0.0f);
  Quat currentRot = math::Identity();
  switch (d.kind) {
    case Kind::Position:
    case Kind::Jump: current = t->position(); break;
    case Kind::LocalPosition:
    case Kind::LocalJump: current = t->localPosition(); break;
    case Kind::Scale: current = t->localScale(); break;
    case Kind::Rotation:
      currentRot = t->rotation();
      current = math::EulerAngles(currentRot);
      break;
    case Kind::LocalRotation:
      currentRot = t->localRotation();
      current = math::EulerAngles(currentRot);
      break;
    case Kind::AnchorPos:
    case Kind::AnchorJump: current = Vec3(rect->anchoredPosition, 0.0f); break;
    case Kind::Value: current = d.start; break;
    default: return;  // delays, callbacks, intervals, sequences hold no value
  }

  Vec3 a = current;
  Vec3 b = d.relative ? current + d.input : d.input;
  if (d.kind == Kind::Value) {
    b = d.relative ? d.start + d.input : d.input;
  }
  // With a current value of 2 and a given end of 5, a normal tween has start 2 and change 3; a
  // From tween has start 5 and change -3.
  if (d.from) std::swap(a, b);
  d.start = a;
  d.change = b - a;

  // Rotations keep two forms: a pair of quaternions for the direct turn, and start and change in
  // Euler angles for FastBeyond360 and for incremental loops. Apply chooses between them.
  if (d.kind == Kind::Rotation || d.kind == Kind::LocalRotation) {
    Quat end = d.inputIsQuat && !d.relative ? d.inputRot : math::Euler(d.relative ? current + d.input : d.input);
    Quat begin = currentRot;
    if (d.from) std::swap(begin, end);
    d.startRot = begin;
    d.endRot = end;
    // An absolute end given as a rotation takes the short way in Euler angles too.
    if (d.rotateMode == RotateMode::Fast)
      for (int k = 0; k < 3; ++k) d.change[k] = math::DeltaAngle(d.start[k], d.start[k] + d.change[k]);
  }

  // Until now the duration held a speed: 10 units at speed 4 become 2.5 s. A speed of 0 or less
  // gives a duration of 0. The flag is cleared so that the result is not taken for a speed again.
  if (d.speedBased) {
    float distance = 0.0f;
    if ((d.kind == Kind::Rotation || d.kind == Kind::LocalRotation) && d.rotateMode == RotateMode::Fast)
      distance = math::Angle(d.startRot, d.endRot);
    else
      distance = glm::length(d.change);
    d.duration = d.duration > 0.0f ? distance / d.duration : 0.0f;
    d.speedBased = false;
  }
}

// Hops run on the tween's own clock, not the eased one, so every hop reaches its full height whatever
// the easing.
float TweenSystem::Hop(const Data& d, float t) {
  // Each hop is the parabola 4u(1 - u), which is 0 at both ends and 1 in the middle. With 2 hops,
  // t = 0.75 gives 1.5 hops, so u = 0.5 and the height is the full jumpPower.
  if (t >= 1.0f) return 0.0f;
  const float hops = t * static_cast<float>(d.jumpCount);
  const float u = hops - std::floor(hops);
  return d.jumpPower * 4.0f * u * (1.0f - u);
}

// Writes the value for a position counted over all loops, delay excluded. It depends on the
// position alone and not on the previous frame, so the same call serves playing either way,
// rewinding and completing. A value tween's callback may kill the tween in here, so callers that
// go on must look at `killed` again.
void TweenSystem::Apply(Data& d, float position) {
  d.position = position;
  if (d.kind == Kind::Delay || d.kind == Kind::Callback || d.kind == Kind::Interval || d.kind == Kind::Sequence) return;

  int loop = 0;
  float t = 1.0f;
  if (d.duration > 0.0f) {
    loop = static_cast<int>(std::floor(position / d.duration));
    // The last loop is capped so that the final position is its end, not the start of another.
    // With duration 1 and 3 loops, position 2.25 is loop 2 at t = 0.25, and position 3 is loop 2
    // at t = 1.
    if (d.loops >= 0) loop = std::min(loop, std::max(1, d.loops) - 1);
    loop = std::max(0, loop);
    t = std::clamp((position - static_cast<float>(loop) * d.duration) / d.duration, 0.0f, 1.0f);
  } else if (d.loops >= 0) {
    loop = std::max(1, d.loops) - 1;
  }
  // Odd loops run backwards, so a yoyo tween with an even number of loops ends at its start value.
  if (d.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  // Each finished loop adds the whole change: start 0, change 5 and 3 loops end at 15.
  const Vec3 base = d.loopType == LoopType::Incremental ? d.start + d.change * static_cast<float>(loop) : d.start;
  const float e = easing::Evaluate(d.ease, t, d.overshoot);
  const Vec3 v = base + d.change * e;

  if (d.kind == Kind::Value) {
    if (d.onValue) d.onValue(v.x);
    return;
  }
  if (IsAnchor(d.kind)) {
    RectTransform* rect = TargetRect(d);
    if (!rect) return;
    Vec3 p = v;
    if (d.kind == Kind::AnchorJump) p.y += Hop(d, t);
    rect->anchoredPosition = Vec2(p);
    return;
  }
  Transform* tr = TargetTransform(d);
  if (!tr) return;
  switch (d.kind) {
    case Kind::Position: tr->SetPosition(v); break;
    case Kind::LocalPosition: tr->SetLocalPosition(v); break;
    case Kind::Scale: tr->SetLocalScale(v); break;
    case Kind::Jump:
    case Kind::LocalJump: {
      Vec3 p = v;
      p.y += Hop(d, t);
      if (d.kind == Kind::Jump) tr->SetPosition(p);
      else tr->SetLocalPosition(p);
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Quat q;
      // Slerp runs between two fixed rotations and cannot carry a turn on from loop to loop, nor
      // make more than one turn, so those cases go through Euler angles.
      if (d.rotateMode == RotateMode::Fast && d.loopType != LoopType::Incremental)
        q = glm::normalize(glm::slerp(d.startRot, d.endRot, e));
      else
        q = math::Euler(v);
      if (d.kind == Kind::Rotation) tr->SetRotation(q);
      else tr->SetLocalRotation(q);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void TweenSystem::AfterUpdate(float deltaTime) {
  const float unscaled = world().time().unscaledDeltaTime;
  // Tweens made by callbacks during this pass join at the next frame.
  const std::size_t count = active_.size();
  // Walked by index, because a callback that makes a tween may grow the list and move its storage.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = active_[i];
    Data& d = At(index);
    if (!d.used || d.killed || d.parent != NONE) continue;
    Advance(index, d.unscaled ? unscaled : deltaTime);
  }
  // Drop the dead and those that moved into a sequence; keep creation order.
  std::size_t w = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const std::uint32_t index = active_[i];
    Data& d = At(index);
    if (d.parent != NONE) continue;  // its sequence owns it now and frees it
    if (d.killed) Free(index);
    else active_[w++] = index;
  }
  active_.resize(w);
}

void TweenSystem::Advance(std::uint32_t index, float dt) {
  Data& d = At(index);
  if (d.paused) return;
  if (!d.backwards && d.complete) {
    // A kept tween at its end waits for a restart. Whether its target still lives is asked every
    // 32nd frame only (it is freed then), which spares the pass a look-up per kept tween each frame;
    // in between it already counts as gone (activeCount, IsActive) and a restart finds it dead.
    if (((static_cast<std::uint64_t>(world().time().frameCount) + index) & 31u) == 0 && !TargetAlive(d)) d.killed = true;
    return;
  }
  // Asked before SetUp, which reads the target without a check.
  if (!TargetAlive(d)) {
    d.killed = true;  // the target is gone: stop without callbacks
    return;
  }

  if (!d.backwards && d.waited < d.delay) {
    d.waited = Snap(d.waited + dt, d.delay);
    if (d.waited < d.delay) return;
    dt = d.waited - d.delay;
    d.waited = d.delay;
  }
  // Done only after the delay, so the start value is the target's state when the tween begins to
  // move, not when it was made.
  if (!d.setUp) SetUp(d);
  if (d.kind == Kind::Sequence) {
    AdvanceSequence(index, dt);
    return;
  }

  const float total = Total(d);
  if (d.backwards) {
    const float p = d.position - dt;
    Apply(d, p <= EPSILON ? 0.0f : p);
    if (d.killed) return;  // a value callback stopped it
    if (d.position <= 0.0f) {
      // Paused before the callback, so that a callback which plays the tween again is not
      // overruled.
      d.paused = true;
      if (d.onRewind) d.onRewind();
    }
    return;
  }
  Apply(d, std::min(total, Snap(d.position + dt, total)));
  if (!d.killed && d.position >= total) Finish(index);
}

void TweenSystem::AdvanceSequence(std::uint32_t index, float dt) {
  Data& seq = At(index);
  if (seq.backwards) return;  // sequences play forward only
  const float total = Total(seq);
  const float length = seq.duration;
  // A sequence without length would divide by zero below. Its children are driven once at time 0
  // and it finishes, whatever its loop count.
  if (length <= 0.0f) {
    if (DriveChildren(index, 0.0f)) Finish(index);
    return;
  }
  float p = seq.position;
  float remaining = dt;
  for (int pass = 0; pass < MAX_PASSES_PER_FRAME; ++pass) {
    const float loop = std::floor(p / length);
    const float loopEnd = (loop + 1.0f) * length;
    const float target = std::min(total, Snap(p + remaining, total));
    // With length 1, 3 loops, position 0.9 and a frame of 0.3, the first pass drives the children
    // to 1, rewinds them and leaves 0.2; the second drives them to 0.2 of the next loop. The last
    // loop fails the second test and is not rewound, so the targets stay at their end values.
    if (target >= loopEnd - EPSILON && loopEnd < total) {
      // This frame runs past the end of a loop: finish it, rewind, go on in the next one.
      if (!DriveChildren(index, length)) return;
      RewindChildren(seq);
      remaining -= loopEnd - p;
      p = loopEnd;
      seq.position = p;
      continue;
    }
    if (!DriveChildren(index, target - loop * length)) return;
    p = target;
    break;
  }
  seq.position = p;
  if (p >= total) Finish(index);
}

// Brings each child to the given time within the current loop. Returns false once a callback has
// killed the sequence; the caller must then stop. The generation is compared as well, so a slot
// that was reused does not pass for the same sequence.
bool TweenSystem::DriveChildren(std::uint32_t seqIndex, float localTime) {
  const std::uint32_t generation = At(seqIndex).generation;
  auto alive = [&] { return At(seqIndex).generation == generation && !At(seqIndex).killed; };
  // Children run in the order they were placed, not by their start times. One whose whole span
  // falls inside a frame is still applied at its end and completed.
  for (std::uint32_t c = At(seqIndex).firstChild; c != NONE; c = At(c).next) {
    Data& child = At(c);
    if (child.killed || child.childDone) continue;
    const float local = Snap(localTime - child.at - child.delay, Total(child));
    if (local < 0.0f) continue;
    if (!TargetAlive(child)) {
      child.childDone = true;  // its target is gone: the rest of the timeline plays on
      continue;
    }
    // Happens when the timeline first reaches the child, so it starts from what earlier children
    // left behind. Later loops use the same start again.
    if (!child.setUp) SetUp(child);
    const float childTotal = Total(child);
    Apply(child, std::min(local, childTotal));
    if (!alive()) return false;
    if (child.killed) continue;
    if (local >= childTotal) {
      // Marked before the callback and skipped from then on, so a child completes once per loop.
      // RewindChildren clears the mark.
      child.childDone = true;
      if (child.onComplete) {
        child.onComplete();
        if (!alive()) return false;
      }
    }
  }
  return alive();
}

void TweenSystem::RewindChildren(Data& seq) {
  // Children are rewound latest first so that the earliest one's start value wins on a shared target.
  scratch_.clear();
  // The list is linked forwards only, so the indices are collected first and then walked from the
  // back. Children that have not been set up have moved nothing and only lose their mark.
  for (std::uint32_t c = seq.firstChild; c != NONE; c = At(c).next) {
    scratch_.push_back(c);
    At(c).childDone = false;
  }
  for (std::size_t n = scratch_.size(); n-- > 0;) {
    Data& child = At(scratch_[n]);
    if (child.setUp && !child.killed && TargetAlive(child)) Apply(child, 0.0f);
  }
}

// Runs the completion callback, then marks the tween for freeing unless it is kept. autoKill is
// read after the callback, so a callback can still change it.
void TweenSystem::Finish(std::uint32_t index) {
  Data& d = At(index);
  d.complete = true;
  const std::uint32_t generation = d.generation;
  if (d.onComplete) d.onComplete();
  Data& after = At(index);
  if (after.generation == generation && after.autoKill) after.killed = true;
}

// Jumps to the end, skipping any delay left, and runs onComplete unless the tween is already
// complete. If the target is gone, the tween dies without a callback.
void TweenSystem::CompleteNow(std::uint32_t index, bool kill) {
  Data& d = At(index);
  if (!TargetAlive(d)) {
    d.killed = true;
    return;
  }
  if (!d.setUp) SetUp(d);
  d.waited = d.delay;
  d.backwards = false;
  d.paused = false;
  if (d.kind == Kind::Sequence) {
    // Children not yet done are brought to their ends and their callbacks run; those already done
    // in this loop are skipped.
    if (!DriveChildren(index, d.duration)) return;
    d.position = d.loops < 0 ? d.position : Total(d);
  } else {
    float end = Total(d);
    if (end == INF) end = (std::floor(d.position / std::max(d.duration, 1e-6f)) + 1.0f) * d.duration;
    Apply(d, end);
  }
  // Lets Finish do the killing after the callback. A kept tween that was already complete skips
  // Finish, so it is marked directly.
  if (kill) d.autoKill = true;
  if (!d.complete) Finish(index);
  else if (kill) d.killed = true;
}

// ---------------------------------------------------------------------------------------------
// Bulk

int TweenSystem::KillTweensOf(const GameObject& object, bool complete) {
  int n = 0;
  const std::size_t count = active_.size();  // tweens made by completion callbacks stay
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = active_[i];
    Data& d = At(index);
    if (!d.used || d.killed || d.parent != NONE || !HasTarget(d.kind)) continue;
    const RectTransform* rect = TargetRect(d);
    // An anchor tween stores its component's handle, so it is matched through the object that owns
    // the component.
    if (d.target != object.handle() && !(rect && &rect->gameObject() == &object)) continue;
    ++n;
    if (complete) CompleteNow(index, true);
    else d.killed = true;
  }
  return n;
}

void TweenSystem::KillAll(bool complete) {
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = active_[i];
    Data& d = At(index);
    // Children are skipped because their sequence decides their fate and frees them with itself.
    if (!d.used || d.killed || d.parent != NONE) continue;
    if (complete) CompleteNow(index, true);
    else d.killed = true;
  }
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (std::uint32_t index : active_) {
    const Data& d = At(index);
    if (!d.used || d.killed || d.parent != NONE) continue;
    // A kept tween whose target died may wait up to 32 frames to be freed; leaving it out here
    // keeps the count in step with IsActive.
    if (!d.paused && !d.backwards && d.complete && !TargetAlive(d)) continue;  // freed by a later pass
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Handles

bool TweenHandle::IsActive() const {
  if (!system_) return false;
  const TweenSystem::Data* d = system_->Find(index_, generation_);
  // A child's target is not checked: its sequence plays on without it, and the child's slot lasts
  // as long as the sequence.
  return d && (d->parent != TweenSystem::NONE || system_->TargetAlive(*d));
}

bool TweenHandle::IsPlaying() const {
  const TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  return d && IsActive() && !d->paused && !d->complete;
}

bool TweenHandle::IsComplete() const {
  const TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  return d && d->complete;
}

float TweenHandle::Elapsed() const {
  const TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  return d ? d->position : 0.0f;
}

float TweenHandle::Duration() const {
  const TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  return d ? d->duration : 0.0f;
}

// Runs the body only while the tween is alive and returns the handle either way, so a chain of
// settings on a dead handle passes through without effect.
#define CB_TWEEN_SET(body)                                                \
  if (TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr) { body; } \
  return *this

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) { CB_TWEEN_SET(d->ease = ease; d->overshoot = overshoot); }
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  // A count of 0 becomes 1 and any negative count becomes -1. Loops and delay must be set before
  // placing, because AddChild has by then added them to the sequence's length.
  CB_TWEEN_SET(CB_ASSERT(d->parent == TweenSystem::NONE, "set loops before placing a tween in a sequence");
               d->loops = loops < 0 ? -1 : std::max(1, loops); d->loopType = type);
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  CB_TWEEN_SET(CB_ASSERT(d->parent == TweenSystem::NONE, "set the delay before placing a tween in a sequence");
               d->delay = std::max(0.0f, seconds));
}
TweenHandle& TweenHandle::SetRelative(bool relative) { CB_TWEEN_SET(d->relative = relative); }
// Ignored once the tween is set up, since its duration is then already a time.
TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) { CB_TWEEN_SET(d->speedBased = speedBased && !d->setUp); }
TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) { CB_TWEEN_SET(d->unscaled = ignoreTimeScale); }
TweenHandle& TweenHandle::SetAutoKill(bool autoKill) { CB_TWEEN_SET(d->autoKill = autoKill); }
TweenHandle& TweenHandle::SetLink(GameObject& object) { CB_TWEEN_SET(d->link = object.handle()); }
TweenHandle& TweenHandle::SetRotateMode(RotateMode mode) { CB_TWEEN_SET(d->rotateMode = mode); }
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) { CB_TWEEN_SET(d->onComplete = std::move(fn)); }
TweenHandle& TweenHandle::OnRewind(std::function<void()> fn) { CB_TWEEN_SET(d->onRewind = std::move(fn)); }
TweenHandle& TweenHandle::From() {
  // Setting up now fixes both ends, so relative, speed-based and rotation mode must be set before
  // From. A second call does nothing.
  CB_TWEEN_SET(if (!d->setUp && system_->TargetAlive(*d)) {
    d->from = true;
    system_->SetUp(*d);
    system_->Apply(*d, 0.0f);
  });
}
#undef CB_TWEEN_SET

void TweenHandle::Kill(bool complete) {
  TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!d) return;
  if (complete) system_->CompleteNow(index_, true);
  else d->killed = true;
}

void TweenHandle::Complete() {
  if (system_ && system_->Find(index_, generation_)) system_->CompleteNow(index_, false);
}

void TweenHandle::Pause() {
  if (TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr) d->paused = true;
}

void TweenHandle::Play() {
  if (TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr) d->paused = false;
}

// Does not clear `complete`, so a kept tween at its end stays there; Restart or PlayBackwards gets
// it moving again.
void TweenHandle::PlayForward() {
  if (TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr) {
    d->paused = false;
    d->backwards = false;
  }
}

void TweenHandle::PlayBackwards() {
  TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!d || d->kind == TweenSystem::Kind::Sequence) return;
  d->paused = false;
  d->backwards = true;
  // Advance would otherwise leave a finished tween parked at its end. The delay counts as waited,
  // so turning forward again later does not wait for it.
  d->complete = false;
  d->waited = d->delay;
}

void TweenHandle::Restart() {
  TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!d) return;
  // A tween not yet set up has moved nothing, so there is no value to put back. One that was goes
  // back to the start fixed then; the target's present state is not read again.
  if (d->setUp && system_->TargetAlive(*d)) {
    if (d->kind == TweenSystem::Kind::Sequence) system_->RewindChildren(*d);
    else system_->Apply(*d, 0.0f);
  }
  d->position = 0.0f;
  d->waited = 0.0f;
  d->complete = false;
  d->backwards = false;
  d->paused = false;
}

void TweenHandle::Rewind() {
  TweenSystem::Data* d = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!d) return;
  Restart();
  // Must follow Restart, which clears the pause.
  d->paused = true;
}

// ---------------------------------------------------------------------------------------------
// Sequences

TweenSequence& TweenSequence::Append(TweenHandle tween) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq || !system_->Find(tween.index_, tween.generation_)) return *this;
  CB_ASSERT(tween.system_ == system_, "a sequence takes tweens of its own world only");
  // The start is taken before AddChild stretches the sequence, and is remembered for Join. In a
  // sequence 1 s long, appending a 2 s tween puts it at 1 and makes the length 3; joining a 0.5 s
  // tween puts that at 1 too, and the length stays 3.
  const float at = seq->duration;
  seq->lastAppendAt = at;
  system_->AddChild(index_, tween.index_, at);
  return *this;
}

TweenSequence& TweenSequence::Join(TweenHandle tween) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq || !system_->Find(tween.index_, tween.generation_)) return *this;
  CB_ASSERT(tween.system_ == system_, "a sequence takes tweens of its own world only");
  system_->AddChild(index_, tween.index_, seq->lastAppendAt);
  return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, TweenHandle tween) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq || !system_->Find(tween.index_, tween.generation_)) return *this;
  CB_ASSERT(tween.system_ == system_, "a sequence takes tweens of its own world only");
  system_->AddChild(index_, tween.index_, atSeconds);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq) return *this;
  // The gap is a child that writes nothing and only stretches the sequence. The join point is not
  // moved, so a Join after it still lands beside the last appended tween.
  const std::uint32_t i = system_->Allocate(TweenSystem::Kind::Interval);
  system_->At(i).duration = std::max(0.0f, seconds);
  system_->AddChild(index_, i, system_->At(index_).duration);
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq || seconds <= 0.0f) return *this;
  // Shifts the children instead of adding one. The join point moves with them, so a later Join
  // still starts together with the same tween.
  for (std::uint32_t c = seq->firstChild; c != TweenSystem::NONE; c = system_->At(c).next) system_->At(c).at += seconds;
  seq->duration += seconds;
  seq->lastAppendAt += seconds;
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
  TweenSystem::Data* seq = system_ ? system_->Find(index_, generation_) : nullptr;
  if (!seq) return *this;
  return InsertCallback(seq->duration, std::move(fn));
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (!system_ || !system_->Find(index_, generation_)) return *this;
  const std::uint32_t i = system_->Allocate(TweenSystem::Kind::Callback);
  // Stored as the child's completion callback, so DriveChildren runs it like that of any tween,
  // once in each loop of the sequence.
  system_->At(i).onComplete = std::move(fn);
  system_->AddChild(index_, i, atSeconds);
  return *this;
}

}  // namespace cb
