#include "stations/SoapTrader.h"

#include "coins/CoinsManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(SoapTrader)

void SoapTrader::Reflect(TypeBuilder<SoapTrader>& t) { t.Field("CoinsPerSoap", &SoapTrader::CoinsPerSoap); }

void SoapTrader::OnPaid() {
  CoinsManager* wallet = CoinsManager::Instance;
  if (!wallet) return;
  const Camera* cam = Camera::main(world());
  const Vec3 at = cam ? cam->WorldToScreenPoint(transform().position()) : Vec3(0.0f);
  wallet->AddCoins(at, CoinsPerSoap, false);
}

}  // namespace cb
