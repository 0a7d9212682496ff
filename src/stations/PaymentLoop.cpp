/*
 * Turns time spent in a zone into draws from the player: the listeners set by Bind maintain the
 * station's timer and flag, and Step uses up that timer.
 */
#include "stations/PaymentLoop.h"

#include "game/TriggerArea.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {

void PaymentLoop::Bind(TriggerArea* zone, float& paidTime, bool& isPaiding) {
  // Binding again replaces the old listeners, so one entry is not handled twice.
  Unbind();
  if (!zone) return;
  zone_ = zone;
  float* time = &paidTime;
  bool* paying = &isPaiding;
  enterHandle_ = zone->Triggered.Add([time, paying] {
    *time = 0.0f;
    *paying = true;
  });
  exitHandle_ = zone->Exit.Add([time, paying] {
    *time = 0.0f;
    *paying = false;
  });
  if (isPaiding != zone->OnEntered) {  // an entry or exit happened while unbound
    paidTime = 0.0f;
    isPaiding = zone->OnEntered;
  }
}

void PaymentLoop::Unbind() {
  if (TriggerArea* zone = zone_.Get()) {
    zone->Triggered.Remove(enterHandle_);
    zone->Exit.Remove(exitHandle_);
  }
  zone_.Reset();
  enterHandle_ = {};
  exitHandle_ = {};
}

PaymentLoop::Result PaymentLoop::Step(Entitie& station, float& paidTime, bool mayDraw, float rate, int count,
                                      Items* currency, std::function<void()> onLanded) {
  if (!mayDraw) return Result::Idle;
  paidTime += station.world().time().deltaTime;
  if (paidTime < rate) return Result::Idle;
  // Restarted before the player is asked, so a refused draw also waits a full rate: at 0.2 s it is
  // retried about five times a second, not every frame.
  paidTime = 0.0f;
  Player* player = Player::Instance;
  if (!player || !player->GetSoap(&station, count, currency, std::move(onLanded))) return Result::Refused;
  return Result::Drawn;
}

}  // namespace cb
