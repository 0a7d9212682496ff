/*
 * Pays for soap in two steps: OnDrawn promises the coins as the batch leaves and queues the amount
 * returned, and OnPaid takes the oldest amount when a batch lands.
 */
#include "stations/SoapTrader.h"

#include "coins/CoinsManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(SoapTrader)

void SoapTrader::Reflect(TypeBuilder<SoapTrader>& t) { t.Field("CoinsPerSoap", &SoapTrader::CoinsPerSoap); }

void SoapTrader::OnDrawn() {
  if (CoinsManager* wallet = CoinsManager::Instance) promised_.push_back(wallet->PromiseCoins(CoinsPerSoap));
}

void SoapTrader::OnPaid() {
  CoinsManager* wallet = CoinsManager::Instance;
  if (!wallet) return;
  const Camera* cam = Camera::main(world());
  const Vec3 at = cam ? cam->WorldToScreenPoint(transform().position()) : Vec3(0.0f);
  // The queue is empty if there was no wallet at the draw, so the coins are added outright.
  if (promised_.empty()) {
    wallet->AddCoins(at, CoinsPerSoap, false);
    return;
  }
  const int credited = promised_.front();
  promised_.pop_front();
  wallet->AddPromisedCoins(at, CoinsPerSoap, credited);
}

}  // namespace cb
