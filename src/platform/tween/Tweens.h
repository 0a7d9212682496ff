// The ways to start a tween: transform moves, rotations, scales and hops, value tweens, delayed calls
// and sequences. Each returns a handle to chain settings on; the tween starts at the world's next tween
// pass and takes its start value then. The default easing is out-quad.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace cb {

class GameObject;
class RectTransform;
class Transform;
class World;

namespace Tweens {

TweenHandle Move(Transform& target, const Vec3& to, float duration);       // world position
TweenHandle LocalMove(Transform& target, const Vec3& to, float duration);  // local position
// Euler angles in degrees. Fast mode takes the short way; FastBeyond360 turns through the angles given.
TweenHandle Rotate(Transform& target, const Vec3& toDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle Rotate(Transform& target, const Quat& to, float duration);
TweenHandle LocalRotate(Transform& target, const Vec3& toDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& target, const Quat& to, float duration);
TweenHandle Scale(Transform& target, const Vec3& to, float duration);  // local scale
TweenHandle Scale(Transform& target, float uniform, float duration);
// Hops `numJumps` times on the way to `to` (world position), each hop `jumpPower` units high (along +Y).
TweenHandle Jump(Transform& target, const Vec3& to, float jumpPower, int numJumps, float duration);
TweenHandle LocalJump(Transform& target, const Vec3& to, float jumpPower, int numJumps, float duration);

// HUD nodes: the anchored position in points (hops go up the screen).
TweenHandle AnchorMove(RectTransform& target, const Vec2& to, float duration);
TweenHandle AnchorJump(RectTransform& target, const Vec2& to, float jumpPower, int numJumps, float duration);

// A number from `from` to `to`, handed to `onUpdate` at every tween pass.
TweenHandle To(World& world, float from, float to, float duration, std::function<void(float)> onUpdate);
// Runs `fn` after `seconds` of scaled time, or of real time with ignoreTimeScale.
TweenHandle DelayedCall(World& world, float seconds, std::function<void()> fn, bool ignoreTimeScale = false);
TweenSequence Sequence(World& world);

// Stops every tween that moves `object`'s transform. Returns how many.
int Kill(GameObject& object, bool complete = false);

}  // namespace Tweens
}  // namespace cb
