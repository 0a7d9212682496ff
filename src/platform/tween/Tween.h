// TweenHandle: the game's grip on one running tween (or sequence, or delayed call). It reads as dead once
// the tween finished, was killed, or lost its target; every call on a dead handle does nothing.
// Settings chain: Tweens::Move(t, to, 1).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo).OnComplete(fn).
// A handle belongs to the world that made its tween: keep it in a component, not past that world.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Ease.h"
#include "platform/tween/Easing.h"

namespace cb {

class GameObject;
class TweenSystem;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last one ended
};

enum class RotateMode {
  Fast,           // the shortest way to the end rotation
  FastBeyond360,  // through the Euler angles as given, so +720 on z is two full turns
};

class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;    // still alive: not finished (unless kept), not killed, target still there
  bool IsPlaying() const;   // alive, not paused, not at its end
  bool IsComplete() const;  // alive and at its end (a tween kept with SetAutoKill(false))
  explicit operator bool() const { return IsActive(); }
  float Elapsed() const;    // seconds into the tween, all loops counted, delay excluded
  float Duration() const;   // one loop, seconds (for speed-based tweens known once they started)

  // -- Settings (before the tween starts, except where noted)
  TweenHandle& SetEase(Ease ease, float overshoot = easing::DEFAULT_OVERSHOOT);
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetRelative(bool relative = true);      // the end value is an offset from the start
  TweenHandle& SetSpeedBased(bool speedBased = true);  // the duration is a speed (units or degrees/s)
  TweenHandle& SetUpdate(bool ignoreTimeScale);        // true: counts unscaled (real) time
  TweenHandle& SetAutoKill(bool autoKill);             // false: stays alive at its end to be replayed
  TweenHandle& SetLink(GameObject& object);            // dies quietly with that object
  TweenHandle& SetRotateMode(RotateMode mode);
  TweenHandle& From();  // runs from the given value to the current one; jumps to the given value now
  TweenHandle& OnComplete(std::function<void()> fn);  // after the last loop (or on Complete/Kill(true))
  TweenHandle& OnRewind(std::function<void()> fn);    // played backwards back to its start

  // -- Control
  void Kill(bool complete = false);  // complete: jump to the end value and run OnComplete first
  void Complete();                   // jump to the end and run OnComplete once
  void Pause();
  void Play();           // resume in the current direction
  void PlayForward();    // resume towards the end
  void PlayBackwards();  // resume towards the start (delay is skipped); not for sequences
  void Restart();        // back to the start value, delay included, playing forward
  void Rewind();         // back to the start value, paused

 protected:
  friend class TweenSystem;
  friend class TweenSequence;
  TweenHandle(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  TweenSystem* system_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks. Tweens placed in it are driven by it only: each takes its start
// value when the sequence reaches it. Loops restart the whole timeline. Tweens in a sequence must not be
// speed-based nor loop forever.
class TweenSequence : public TweenHandle {
 public:
  TweenSequence() = default;
  TweenSequence& Append(TweenHandle tween);              // after everything so far
  TweenSequence& Join(TweenHandle tween);                // alongside the last appended or joined one
  TweenSequence& Insert(float atSeconds, TweenHandle tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& PrependInterval(float seconds);         // pushes everything later
  TweenSequence& AppendCallback(std::function<void()> fn);
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  friend class TweenSystem;
  using TweenHandle::TweenHandle;
};

}  // namespace cb
