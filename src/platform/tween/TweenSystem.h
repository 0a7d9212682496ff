// TweenSystem: runs every tween, sequence and delayed call of a world once a frame, after Update.
// Tweens live in a pool of fixed-size blocks: once warmed up, starting and ending tweens allocates
// nothing beyond what a callback's captures need. Handles carry a generation, so a finished tween's
// handle reads dead even after its slot is reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"
#include "platform/tween/Tween.h"

namespace cb {

class RectTransform;
class Transform;

class TweenSystem final : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  int Order() const override { return SystemOrder::TWEENS; }
  void AfterUpdate(float deltaTime) override;

  // -- Makers (the Tweens:: functions are the friendlier way in)
  enum class Kind : std::uint8_t {
    Position, LocalPosition, Rotation, LocalRotation, Scale, Jump, LocalJump,
    AnchorPos, AnchorJump,  // a HUD node's anchored position, in points
    Value, Delay, Callback, Interval, Sequence,
  };
  TweenHandle MakeTransformTween(Kind kind, Transform& target, const Vec3& end, float duration);
  TweenHandle MakeRotation(Kind kind, Transform& target, const Quat& end, float duration);
  TweenHandle MakeJump(Kind kind, Transform& target, const Vec3& end, float jumpPower, int numJumps, float duration);
  TweenHandle MakeAnchorTween(RectTransform& target, const Vec2& end, float duration);
  TweenHandle MakeAnchorJump(RectTransform& target, const Vec2& end, float jumpPower, int numJumps, float duration);
  TweenHandle MakeValue(float from, float to, float duration, std::function<void(float)> onUpdate);
  TweenHandle MakeDelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale);
  TweenSequence MakeSequence();

  // Kills every top-level tween whose target is `object`'s transform. Returns how many.
  int KillTweensOf(const GameObject& object, bool complete = false);
  void KillAll(bool complete = false);
  int activeCount() const;  // live top-level tweens and sequences

 private:
  friend class TweenHandle;
  friend class TweenSequence;
  static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
  static constexpr std::uint32_t BLOCK = 128;

  struct Data {
    std::uint32_t generation = 1;
    bool used = false;
    bool killed = false;
    Kind kind = Kind::Delay;
    Handle target;  // the object whose transform moves, or the HUD node's RectTransform
    Handle link;    // optional: dies with this object

    Vec3 input{0.0f};  // as given: end value, or offset when relative
    Quat inputRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool inputIsQuat = false;
    Vec3 start{0.0f};   // taken when the tween starts (Euler degrees for rotations)
    Vec3 change{0.0f};  // end - start
    Quat startRot{1.0f, 0.0f, 0.0f, 0.0f};
    Quat endRot{1.0f, 0.0f, 0.0f, 0.0f};
    float jumpPower = 0.0f;
    int jumpCount = 1;

    float duration = 0.0f;  // one loop; a speed until set up when speed-based
    float delay = 0.0f;
    float waited = 0.0f;    // delay seconds already passed
    float position = 0.0f;  // seconds into the loops, 0..duration * loops
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    float overshoot = easing::DEFAULT_OVERSHOOT;
    RotateMode rotateMode = RotateMode::Fast;
    bool relative = false;
    bool speedBased = false;
    bool unscaled = false;
    bool autoKill = true;
    bool from = false;
    bool backwards = false;
    bool paused = false;
    bool setUp = false;     // start values taken
    bool complete = false;  // at its end (kept alive only without auto-kill)

    // Sequences: children form a list in timeline order of insertion.
    std::uint32_t parent = NONE;
    std::uint32_t firstChild = NONE;
    std::uint32_t lastChild = NONE;
    std::uint32_t next = NONE;
    float at = 0.0f;          // start time inside the parent sequence
    float lastAppendAt = 0.0f;  // sequences: where Join places the next tween
    bool childDone = false;

    std::function<void()> onComplete;
    std::function<void()> onRewind;
    std::function<void(float)> onValue;
  };

  Data& At(std::uint32_t index) { return blocks_[index / BLOCK][index % BLOCK]; }
  const Data& At(std::uint32_t index) const { return blocks_[index / BLOCK][index % BLOCK]; }
  Data* Find(std::uint32_t index, std::uint32_t generation);  // null when stale or killed
  const Data* Find(std::uint32_t index, std::uint32_t generation) const;
  std::uint32_t Allocate(Kind kind);
  TweenHandle HandleOf(std::uint32_t index) { return TweenHandle(this, index, At(index).generation); }
  void Free(std::uint32_t index);

  bool TargetAlive(const Data& d) const;
  Transform* TargetTransform(const Data& d) const;
  RectTransform* TargetRect(const Data& d) const;
  static float Total(const Data& d);  // all loops; infinite when looping forever
  void SetUp(Data& d);
  void Apply(Data& d, float position);
  static float Hop(const Data& d, float t);  // height above the straight path at progress t
  void Advance(std::uint32_t index, float dt);
  void AdvanceSequence(std::uint32_t index, float dt);
  // Drives a sequence's children up to `localTime` of the current loop. False when the sequence died.
  bool DriveChildren(std::uint32_t seqIndex, float localTime);
  void RewindChildren(Data& seq);
  void Finish(std::uint32_t index);  // reached the end: complete flag, OnComplete, auto-kill
  void CompleteNow(std::uint32_t index, bool kill);
  void AddChild(std::uint32_t seqIndex, std::uint32_t childIndex, float at);

  std::vector<std::unique_ptr<Data[]>> blocks_;
  std::vector<std::uint32_t> free_;    // free slots, reused last-freed first
  std::vector<std::uint32_t> active_;  // top-level tweens in creation order
  std::vector<std::uint32_t> scratch_;  // sequence children while rewinding
};

}  // namespace cb
