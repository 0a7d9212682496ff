/*
 * Turns each tween request into one call on the TweenSystem of the world the target lives in.
 * Transform functions find that world through the target's game object, HUD functions ask the
 * RectTransform, and value tweens, delayed calls and sequences are given it. No state is kept
 * here: the returned handle refers to a slot in the system's pool, and the system does the moving
 * at its own pass.
 */
#include "platform/tween/Tweens.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace cb::Tweens {
namespace {
using Kind = TweenSystem::Kind;
TweenSystem& SystemOf(Transform& t) { return t.gameObject().world().GetSystem<TweenSystem>(); }
}  // namespace

TweenHandle Move(Transform& t, const Vec3& to, float duration) {
  return SystemOf(t).MakeTransformTween(Kind::Position, t, to, duration);
}
TweenHandle LocalMove(Transform& t, const Vec3& to, float duration) {
  return SystemOf(t).MakeTransformTween(Kind::LocalPosition, t, to, duration);
}
TweenHandle Rotate(Transform& t, const Vec3& to, float duration, RotateMode mode) {
  // The mode can be set after the tween is made because start and end rotations are worked out at
  // the tween pass, not in the maker.
  return SystemOf(t).MakeTransformTween(Kind::Rotation, t, to, duration).SetRotateMode(mode);
}
TweenHandle Rotate(Transform& t, const Quat& to, float duration) {
  // A quaternion names an orientation, not a number of turns, so this overload takes no rotate
  // mode.
  return SystemOf(t).MakeRotation(Kind::Rotation, t, to, duration);
}
TweenHandle LocalRotate(Transform& t, const Vec3& to, float duration, RotateMode mode) {
  return SystemOf(t).MakeTransformTween(Kind::LocalRotation, t, to, duration).SetRotateMode(mode);
}
TweenHandle LocalRotate(Transform& t, const Quat& to, float duration) {
  return SystemOf(t).MakeRotation(Kind::LocalRotation, t, to, duration);
}
TweenHandle Scale(Transform& t, const Vec3& to, float duration) {
  return SystemOf(t).MakeTransformTween(Kind::Scale, t, to, duration);
}
// Uses one number for all three axes: 2 becomes (2, 2, 2).
TweenHandle Scale(Transform& t, float uniform, float duration) { return Scale(t, Vec3(uniform), duration); }
TweenHandle Jump(Transform& t, const Vec3& to, float jumpPower, int numJumps, float duration) {
  return SystemOf(t).MakeJump(Kind::Jump, t, to, jumpPower, numJumps, duration);
}
TweenHandle LocalJump(Transform& t, const Vec3& to, float jumpPower, int numJumps, float duration) {
  return SystemOf(t).MakeJump(Kind::LocalJump, t, to, jumpPower, numJumps, duration);
}

TweenHandle AnchorMove(RectTransform& r, const Vec2& to, float duration) {
  return r.world().GetSystem<TweenSystem>().MakeAnchorTween(r, to, duration);
}
TweenHandle AnchorJump(RectTransform& r, const Vec2& to, float jumpPower, int numJumps, float duration) {
  return r.world().GetSystem<TweenSystem>().MakeAnchorJump(r, to, jumpPower, numJumps, duration);
}

TweenHandle To(World& world, float from, float to, float duration, std::function<void(float)> onUpdate) {
  // The callback arrives by value and is moved on, which spares a second copy of its captures.
  return world.GetSystem<TweenSystem>().MakeValue(from, to, duration, std::move(onUpdate));
}
TweenHandle DelayedCall(World& world, float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  return world.GetSystem<TweenSystem>().MakeDelayedCall(seconds, std::move(fn), ignoreTimeScale);
}
TweenSequence Sequence(World& world) { return world.GetSystem<TweenSystem>().MakeSequence(); }

int Kill(GameObject& object, bool complete) {
  // Looks the system up by pointer, unlike the makers: a world without one has no tweens to stop,
  // so the answer is 0.
  TweenSystem* s = object.world().FindSystem<TweenSystem>();
  return s ? s->KillTweensOf(object, complete) : 0;
}

}  // namespace cb::Tweens
