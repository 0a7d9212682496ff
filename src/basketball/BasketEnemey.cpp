/*
 * Turns the rival's throw events into work for others. A goal raises his own soap count and lowers
 * the player's thrower's stack, a launched ball joins the shared list the carrier walks along, and
 * a finished throw or an empty hand checks whether the carrier is needed.
 */
#include "basketball/BasketEnemey.h"

#include "basketball/Basket.h"
#include "basketball/BasketCollector.h"
#include "basketball/BasketCollectorEnemey.h"
#include "basketball/BasketThrower.h"
#include "items/ItemPref.h"
#include "items/ThrownBalls.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketEnemey)

void BasketEnemey::Reflect(TypeBuilder<BasketEnemey>& t) {
  t.Field("m_BasketThrower", &BasketEnemey::m_BasketThrower)
      .Field("basketCollectorEnemey", &BasketEnemey::basketCollectorEnemey)
      .Field("SoapPerGoal", &BasketEnemey::SoapPerGoal);
}

void BasketEnemey::OnGoal() {
  currentSoap += SoapPerGoal;
  ShowSoap();
  if (BasketThrower* rival = m_BasketThrower.Get()) rival->DownScore();
}

void BasketEnemey::OnBallLaunched(Basket& ball) {
  if (ItemPref* pickup = ball.itemPref.Get()) ThrownBalls::Add(*pickup);
}

void BasketEnemey::OnReleaseDone() { SendCarrierIfLow(); }

void BasketEnemey::OnHandEmpty() { SendCarrierIfLow(); }

// More than half the rack empty: the carrier goes to fetch the thrown balls (one already out is left to it).
void BasketEnemey::SendCarrierIfLow() {
  const BasketCollector* rack = basketCollector.Get();
  BasketCollectorEnemey* carrier = basketCollectorEnemey.Get();
  // The half is rounded down: with 10 places he is sent at 6 free, with 5 places at 3. Balls still
  // flying to the rack count as filled places.
  if (!rack || !carrier || carrier->isCollecting || rack->remainingCount() <= rack->Count() / 2) return;
  carrier->StartMission();
}

}  // namespace cb
