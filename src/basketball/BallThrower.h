// BallThrower: the throw loop both yard throwers run. Empty-handed he asks the rack for a ball every
// 0.1 s (OnHandEmpty each time it has none); with a ball in hand he waits a random IdleDuration, then plays his throw ("Throw"), and at the
// release (event list 0 of his animation event relay) he shoots the ball at a scattered aim point near
// the hoop and takes the next ball at once. Not placed on its own: BasketThrower (the player's) and
// BasketEnemey (the rival) are, each with its own differences.
#pragma once

#include "game/Entitie.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace cb {

class AnimationEventRelay;
class Animator;
class Basket;
class BasketCollector;
class BasketManager;
class Transform;
class TweenAnimation;
class UIText;

class BallThrower : public Entitie {
  CB_COMPONENT(BallThrower, Entitie)
 public:
  static constexpr const char* a_Throw = "Throw";
  static constexpr float BALL_POLL_RATE = 0.1f;  // an empty-handed thrower asks the rack this often

  Ref<BasketManager> m_basketManager;     // the hoop and the aim scatter
  Ref<BasketCollector> basketCollector;   // the rack he takes balls from
  Ref<Basket> m_Basket;                   // the ball template copied into his hand
  Ref<Transform> handPivot;               // where the ball sits in his hand
  Ref<Transform> target;                  // moved to the aim point before each throw
  Ref<UIText> SoapCapacity_Text;          // shows currentSoap
  Ref<TweenAnimation> popUpAnimation;     // played forward when his count changes
  Ref<AnimationEventRelay> animationEventRelay;  // its event list 0 is the release of a throw
  float LaunchAngle = 55.0f;              // degrees above the horizontal
  Ref<Animator> animator;                 // receives "Throw"
  Vec2 m_IdleDuration{4.0f, 8.0f};        // range of the wait between taking a ball and throwing it
  float RangeFault = 2.0f;                // aim scatter (side of the square around the hoop)
  float idleTime = 0.0f;                  // since the last throw or ball request
  int currentSoap = 0;
  bool isThrowing = false;                // the throw animation is running
  Ref<Basket> currentBasket;              // the ball in his hand
  float IdleDuration = 0.0f;              // the wait drawn for the ball in hand

  void TakeBall();  // one ball from the rack into his hand, when his hand is empty and the rack is not
  void Release();   // the moment of release in his throw

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  BallThrower() = default;
  virtual void OnFirstFrame() {}                // before the label is first shown
  virtual void OnBallTaken(Basket& ball) {}     // the new ball is in his hand
  virtual void OnBallLaunched(Basket& ball) {}  // the ball has left his hand on its way to the hoop
  virtual void OnReleaseDone() {}               // after the next ball was asked for
  virtual void OnHandEmpty() {}                 // asked the rack for a ball and still has none
  void ShowSoap();                              // label and pop-up

 private:
  EventHandle releaseHandle_;
};

}  // namespace cb
