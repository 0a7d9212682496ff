/*
 * Drives a thrower through taking a ball, waiting, throwing and taking the next. Update counts
 * idleTime and starts the throw; Release ends it, called by the animation relay or directly by
 * Update, and asks for the next ball through TakeBall. currentBasket and isThrowing hold the state
 * between frames, and derived classes join in through the virtual hooks.
 */
#include "basketball/BallThrower.h"

#include <string>

#include "basketball/Basket.h"
#include "basketball/BasketCollector.h"
#include "basketball/BasketGoal.h"
#include "basketball/BasketManager.h"
#include "game/AnimationEventRelay.h"
#include "items/ItemPref.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(BallThrower)

void BallThrower::Reflect(TypeBuilder<BallThrower>& t) {
  t.Field("m_basketManager", &BallThrower::m_basketManager)
      .Field("basketCollector", &BallThrower::basketCollector)
      .Field("m_Basket", &BallThrower::m_Basket)
      .Field("handPivot", &BallThrower::handPivot)
      .Field("target", &BallThrower::target)
      .Field("SoapCapacity_Text", &BallThrower::SoapCapacity_Text)
      .Field("popUpAnimation", &BallThrower::popUpAnimation)
      .Field("animationEventRelay", &BallThrower::animationEventRelay)
      .Field("LaunchAngle", &BallThrower::LaunchAngle)
      .Field("animator", &BallThrower::animator)
      .Field("m_IdleDuration", &BallThrower::m_IdleDuration)
      .Field("RangeFault", &BallThrower::RangeFault)
      .Field("idleTime", &BallThrower::idleTime)
      .Field("currentSoap", &BallThrower::currentSoap)
      .Field("isThrowing", &BallThrower::isThrowing)
      .Field("IdleDuration", &BallThrower::IdleDuration)
      .Method("TakeBall", &BallThrower::TakeBall)
      .Method("Release", &BallThrower::Release);
}

void BallThrower::OnEnable() {
  if (AnimationEventRelay* relay = animationEventRelay.Get())
    releaseHandle_ = relay->IndexedEvent.Add([this](int index) {
      if (index == 0) Release();
    });
}

void BallThrower::OnDisable() {
  // Without this a disabled thrower would still release on the event, and enabling him again would
  // add a second handler.
  if (AnimationEventRelay* relay = animationEventRelay.Get()) relay->IndexedEvent.Remove(releaseHandle_);
  releaseHandle_ = {};
}

void BallThrower::Start() {
  OnFirstFrame();
  currentSoap = 0;
  ShowSoap();
  // Asks at once instead of waiting for the first poll in Update.
  TakeBall();
}

void BallThrower::Update() {
  idleTime += world().time().deltaTime;
  if (currentBasket) {
    if (idleTime < IdleDuration || isThrowing) return;
    // Set before Release can run, because Release clears it; set afterwards it would stay true and
    // stop the loop.
    isThrowing = true;
    idleTime = 0.0f;
    Animator* anim = animator.Get();
    // Both are needed: without the relay no event would call Release, and he would stay in the
    // throw.
    if (anim && animationEventRelay) anim->SetTrigger(a_Throw);
    else Release();  // no throw animation to wait for: the ball leaves at once
    return;
  }
  if (idleTime < BALL_POLL_RATE) return;
  idleTime = 0.0f;
  TakeBall();
  if (!currentBasket) OnHandEmpty();
}

void BallThrower::TakeBall() {
  BasketCollector* rack = basketCollector.Get();
  const Basket* ballTemplate = m_Basket.Get();
  // Everything is checked before the rack is asked, so no ball is requested that could not be put
  // in his hand.
  if (currentBasket || !rack || rack->currentCollecting <= 0 || !ballTemplate) return;
  rack->GetBasketBall();
  // Draws the wait for this ball, 4 to 8 seconds by default. idleTime is not reset here: Update
  // and Release zero it before they call.
  IdleDuration = world().random().Range(m_IdleDuration.x, m_IdleDuration.y);
  Transform* hand = handPivot.Get();
  const Vec3 at = hand ? hand->position() : transform().position();
  Basket& ball = world().Instantiate(*ballTemplate, at, math::Identity(), hand);
  ball.transform().SetLocalScale(Vec3(1.0f));
  ball.gameObject().SetActive(true);
  // Held, the ball rides in his hand instead of falling out of it.
  if (Rigidbody* body = ball.rigid.Get()) body->SetIsKinematic(true);
  currentBasket = &ball;
  OnBallTaken(ball);
}

void BallThrower::Release() {
  // Reset even when there is no ball to throw, so the loop goes on after a ball was collected from
  // his hand.
  idleTime = 0.0f;
  isThrowing = false;
  Basket* ball = currentBasket.Get();
  // A ball somebody collected out of his hand is already on its way to them: there is nothing to throw.
  const ItemPref* pickup = ball ? ball->itemPref.Get() : nullptr;
  if (ball && !(pickup && pickup->follow)) {
    // Launch makes the ball a free body, so it must first stop being a child of the hand.
    ball->transform().SetParent(nullptr, true);
    Transform* aim = target.Get();
    BasketManager* manager = m_basketManager.Get();
    // Must come before Launch, which reads the aim's position straight away to work out the
    // velocity.
    if (aim && manager) aim->SetPosition(manager->GetTargetPosition(RangeFault));
    // The ball keeps the thrower passed here and calls his Goal when it scores.
    ball->Launch(aim, manager ? manager->basketGoal.Get() : nullptr, this, LaunchAngle);
    OnBallLaunched(*ball);
  }
  // TakeBall refuses while a ball is held, so the hand is emptied first.
  currentBasket.Reset();
  TakeBall();
  OnReleaseDone();
}

// Label and pop-up are each optional; either works without the other.
void BallThrower::ShowSoap() {
  if (UIText* label = SoapCapacity_Text.Get()) label->SetText(std::to_string(currentSoap));
  if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayForward();
}

}  // namespace cb
