/*
 * Each frame Update offers the payment loop one draw of PrixCount items. A successful draw runs
 * OnDrawn at once, while OnTradeLanded runs the paid hooks later, when the batch arrives. OnEnable
 * hands the loop the zone together with paidTime and IsPaiding, the state that Update then reads
 * and passes on.
 */
#include "stations/PrisonTrader.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"

namespace cb {

CB_DEFINE_COMPONENT(PrisonTrader)

void PrisonTrader::Reflect(TypeBuilder<PrisonTrader>& t) {
  t.Field("currency", &PrisonTrader::currency)
      .Field("PriceText", &PrisonTrader::PriceText)
      .Field("PaidRate", &PrisonTrader::PaidRate)
      .Field("PrixCount", &PrisonTrader::PrixCount)
      .Field("triggerArea", &PrisonTrader::triggerArea)
      .Field("OnPaidEvent", &PrisonTrader::OnPaidEvent)
      .Field("paidTime", &PrisonTrader::paidTime)
      .Field("player", &PrisonTrader::player)
      .Field("IsPaiding", &PrisonTrader::IsPaiding);
}

void PrisonTrader::OnEnable() { loop_.Bind(triggerArea.Get(), paidTime, IsPaiding); }

void PrisonTrader::OnDisable() { loop_.Unbind(); }

void PrisonTrader::Start() {
  OnCurrentPaidChanged();  // the label always reads the price the trader asks, whatever the scene wrote
  OnStart();
}

void PrisonTrader::OnCurrentPaidChanged() {
  if (UIText* label = PriceText.Get()) label->SetText(std::to_string(PrixCount));
}

void PrisonTrader::Update() {
  if (!player) player = Player::Instance;
  // The batch may land after this trader is gone, so the callback holds a Ref and checks it rather
  // than capturing this.
  Ref<PrisonTrader> self(this);
  const auto landed = [self] {
    if (PrisonTrader* t = self.Get()) t->OnTradeLanded();
  };
  // Outside the zone the test stops at IsPaiding, so AllowGettingPaid is asked only while the
  // player is inside.
  const bool mayDraw = IsPaiding && AllowGettingPaid();
  if (PaymentLoop::Step(*this, paidTime, mayDraw, PaidRate, PrixCount, currency.Get(), landed) ==
      PaymentLoop::Result::Drawn) {
    OnDrawn();
    GameManager::VIB_Soft_Instance();
  }
  OnUpdate();
}

void PrisonTrader::OnTradeLanded() {
  // The scene's actions run first, then the sound, and the subclass hook OnPaid last.
  OnPaidEvent.Invoke();
  sounds::Play(world(), Sfx::Pay);
  OnPaid();
}

}  // namespace cb
