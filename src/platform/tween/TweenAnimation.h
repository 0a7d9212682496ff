// TweenAnimation: a tween a level designer authors on an object (a pop-up, a panel sliding in, a spin):
// what moves, to what, for how long, with which easing and loops. It is made when first played (or on
// the first frame with autoPlay) from the target's state at that moment, and stays alive so it can be
// played forward and backwards from wherever it is.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"
#include "platform/tween/Tween.h"

namespace cb {

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, Jump, LocalJump, AnchorPos };

template <>
struct EnumInfo<TweenAnimationType> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"Move", 0}, {"LocalMove", 1}, {"Rotate", 2}, {"LocalRotate", 3},
            {"Scale", 4}, {"Jump", 5}, {"LocalJump", 6}, {"AnchorPos", 7}};
  }
};

template <>
struct EnumInfo<LoopType> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}};
  }
};

class TweenAnimation : public Component {
  CB_COMPONENT(TweenAnimation, Component)
 public:
  TweenAnimationType animationType = TweenAnimationType::Scale;
  Ref<Transform> target;        // empty: this object
  Vec3 endValue{1.0f};          // position, Euler degrees, scale; x and y for AnchorPos (points)
  float duration = 1.0f;        // seconds, or units (degrees) per second when speed-based
  float delay = 0.0f;           // seconds before it moves when played forward
  Ease easeType = Ease::Unset;  // unset: out-quad
  int loops = 1;                // -1: forever
  LoopType loopType = LoopType::Restart;
  bool isRelative = false;      // endValue is an offset from the start
  bool isFrom = false;          // runs from endValue to the state it found
  bool isSpeedBased = false;
  bool beyond360 = false;       // rotations turn through the angles given (+720 is two turns)
  bool ignoreTimeScale = false;
  bool autoPlay = true;         // plays forward on the first frame
  bool autoKill = false;        // true: gone once it has played to its end
  float jumpPower = 1.0f;       // Jump: hop height (world units, or points on the HUD)
  int numJumps = 1;
  ActionList onComplete;        // reached the end playing forward
  ActionList onRewind;          // reached the start playing backwards

  void Start() override;
  void OnDestroy() override;

  // Called by the game and by action lists.
  void DOPlay();           // resume in its current direction
  void DOPlayForward();    // towards the end, from where it is
  void DOPlayBackwards();  // towards the start, from where it is
  void DORestart();        // from the start again, delay included
  void DOPause();
  void DOTogglePause();
  void DORewind();         // back to the start, paused
  void DOComplete();       // jump to the end
  void DOKill();

  TweenHandle tween() const { return tween_; }

 private:
  bool Ensure();  // makes the tween if there is none; false when there is nothing to move
  TweenHandle tween_;
};

}  // namespace cb
