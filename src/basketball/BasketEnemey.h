// BasketEnemey: the player's rival on the court. Every goal he scores takes the newest soap pick-up off
// the player's thrower's stack. His thrown balls are left for the ball carrier, whom he sends out when
// the rack is more than half empty: after each throw, and while he waits empty-handed (a request made
// while the carrier was still on his round to the rack is not kept).
#pragma once

#include "basketball/BallThrower.h"

namespace cb {

class BasketCollectorEnemey;
class BasketThrower;

class BasketEnemey : public BallThrower {
  CB_COMPONENT(BasketEnemey, BallThrower)
 public:
  Ref<BasketThrower> m_BasketThrower;  // the player's thrower whose stack he depletes
  Ref<BasketCollectorEnemey> basketCollectorEnemey;  // the ball carrier he sends out
  int SoapPerGoal = 2;                 // added to his own count per goal

  void OnGoal() override;

 protected:
  void OnBallLaunched(Basket& ball) override;
  void OnReleaseDone() override;
  void OnHandEmpty() override;

 private:
  void SendCarrierIfLow();
};

}  // namespace cb
