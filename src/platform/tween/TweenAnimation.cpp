/*
 * Wraps one tween built from authored fields. Every call that needs a tween goes through Ensure,
 * which builds it paused on first use and again once the old one is dead; the caller then sets the
 * direction. Pausing, rewinding and killing use the handle directly, since a dead handle ignores
 * them and there is nothing to build for. The tween's callbacks lead back here to run the authored
 * action lists.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace cb {

CB_DEFINE_COMPONENT(TweenAnimation)

void TweenAnimation::Reflect(TypeBuilder<TweenAnimation>& t) {
  t.Field("animationType", &TweenAnimation::animationType)
      .Field("target", &TweenAnimation::target)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("easeType", &TweenAnimation::easeType)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("isRelative", &TweenAnimation::isRelative)
      .Field("isFrom", &TweenAnimation::isFrom)
      .Field("isSpeedBased", &TweenAnimation::isSpeedBased)
      .Field("beyond360", &TweenAnimation::beyond360)
      .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("autoKill", &TweenAnimation::autoKill)
      .Field("jumpPower", &TweenAnimation::jumpPower)
      .Field("numJumps", &TweenAnimation::numJumps)
      .Field("onComplete", &TweenAnimation::onComplete)
      .Field("onRewind", &TweenAnimation::onRewind)
      .Method("DOPlay", &TweenAnimation::DOPlay)
      .Method("DOPlayForward", &TweenAnimation::DOPlayForward)
      .Method("DOPlayBackwards", &TweenAnimation::DOPlayBackwards)
      .Method("DORestart", &TweenAnimation::DORestart)
      .Method("DOPause", &TweenAnimation::DOPause)
      .Method("DOTogglePause", &TweenAnimation::DOTogglePause)
      .Method("DORewind", &TweenAnimation::DORewind)
      .Method("DOComplete", &TweenAnimation::DOComplete)
      .Method("DOKill", &TweenAnimation::DOKill);
}

// Without autoPlay no tween is built here, so the target's state is not read and an isFrom tween
// does not jump yet.
void TweenAnimation::Start() {
  if (autoPlay && Ensure()) tween_.PlayForward();
}

// Killed without completing, so the target stays where it is and onComplete does not run.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

// Keeps a live tween as it is, so changes to the fields show only in the next one built. With
// autoKill the handle is dead after the end, and the next call builds a new tween that starts from
// wherever the target then stands.
bool TweenAnimation::Ensure() {
  if (tween_.IsActive()) return true;
  Transform* t = target ? target.Get() : &transform();
  if (!t) return false;  // the authored target is gone
  TweenHandle h;
  switch (animationType) {
    case TweenAnimationType::Move: h = Tweens::Move(*t, endValue, duration); break;
    case TweenAnimationType::LocalMove: h = Tweens::LocalMove(*t, endValue, duration); break;
    case TweenAnimationType::Rotate:
      h = Tweens::Rotate(*t, endValue, duration, beyond360 ? RotateMode::FastBeyond360 : RotateMode::Fast);
      break;
    case TweenAnimationType::LocalRotate:
      h = Tweens::LocalRotate(*t, endValue, duration, beyond360 ? RotateMode::FastBeyond360 : RotateMode::Fast);
      break;
    case TweenAnimationType::Scale: h = Tweens::Scale(*t, endValue, duration); break;
    case TweenAnimationType::Jump: h = Tweens::Jump(*t, endValue, jumpPower, numJumps, duration); break;
    case TweenAnimationType::LocalJump: h = Tweens::LocalJump(*t, endValue, jumpPower, numJumps, duration); break;
    case TweenAnimationType::AnchorPos: {
      auto* rect = t->gameObject().GetComponent<RectTransform>();
      if (!rect) {
        Log::Warning("TweenAnimation on '" + gameObject().name() + "': AnchorPos needs a RectTransform on its target");
        return false;
      }
      h = Tweens::AnchorMove(*rect, Vec2(endValue), duration);
      break;
    }
  }
  // The callbacks hold a Ref instead of `this` and look it up on each call, so they do nothing
  // once the component can no longer be found.
  Ref<TweenAnimation> self(this);
  h.SetEase(easeType)
      .SetDelay(delay)
      .SetLoops(loops, loopType)
      .SetRelative(isRelative)
      .SetSpeedBased(isSpeedBased)
      .SetUpdate(ignoreTimeScale)
      .SetAutoKill(autoKill)
      .SetLink(gameObject())
      .OnComplete([self] {
        if (TweenAnimation* a = self.Get()) a->onComplete.Invoke();
      })
      .OnRewind([self] {
        if (TweenAnimation* a = self.Get()) a->onRewind.Invoke();
      });
  // Must follow the settings above: From fixes the start and end values at once, and by then
  // relative and speed-based have to be known. It also moves the target to endValue now, even if
  // the caller does not play the tween.
  if (isFrom) h.From();
  h.Pause();  // the caller says which way it goes
  tween_ = h;
  return true;
}

void TweenAnimation::DOPlay() {
  if (Ensure()) tween_.Play();
}

void TweenAnimation::DOPlayForward() {
  if (Ensure()) tween_.PlayForward();
}

// On a tween just built the position is already 0, so the next pass pauses it and runs onRewind.
void TweenAnimation::DOPlayBackwards() {
  if (Ensure()) tween_.PlayBackwards();
}

void TweenAnimation::DORestart() {
  if (Ensure()) tween_.Restart();
}

void TweenAnimation::DOPause() { tween_.Pause(); }

// A tween just built is paused, so the first toggle starts it. One kept at its end does not count
// as playing; Play then clears its pause but it stays at the end.
void TweenAnimation::DOTogglePause() {
  if (!Ensure()) return;
  if (tween_.IsPlaying()) tween_.Pause();
  else tween_.Play();
}

void TweenAnimation::DORewind() { tween_.Rewind(); }

// Builds the tween if needed, so the target jumps to its end value even when the animation was
// never played.
void TweenAnimation::DOComplete() {
  if (Ensure()) tween_.Complete();
}

void TweenAnimation::DOKill() { tween_.Kill(); }

}  // namespace cb
