#include "stations/CoinsTrader.h"

#include <algorithm>
#include <string>

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "items/TransferManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"

namespace cb {

CB_DEFINE_COMPONENT(CoinsTrader)

void CoinsTrader::Reflect(TypeBuilder<CoinsTrader>& t) {
  t.Field("ID", &CoinsTrader::ID)
      .Field("Save", &CoinsTrader::Save)
      .Field("currency", &CoinsTrader::currency)
      .Field("BuyItem", &CoinsTrader::BuyItem)
      .Field("PriceText", &CoinsTrader::PriceText)
      .Field("PaidRate", &CoinsTrader::PaidRate)
      .Field("PrixCount", &CoinsTrader::PrixCount)
      .Field("triggerArea", &CoinsTrader::triggerArea)
      .Field("OnPaidEvent", &CoinsTrader::OnPaidEvent)
      .Field("cameraManager", &CoinsTrader::cameraManager)
      .Field("paidTime", &CoinsTrader::paidTime)
      .Field("player", &CoinsTrader::player)
      .Field("currentInCharge", &CoinsTrader::currentInCharge)
      .Field("currentPaid", &CoinsTrader::currentPaid)
      .Field("IsFree", &CoinsTrader::IsFree)
      .Field("IsPaiding", &CoinsTrader::IsPaiding)
      .Method("ChangeToFree", &CoinsTrader::ChangeToFree);
}

void CoinsTrader::OnEnable() { loop_.Bind(triggerArea.Get(), paidTime, IsPaiding); }

void CoinsTrader::OnDisable() { loop_.Unbind(); }

void CoinsTrader::Start() {
  OnStart();
  currentPaid = PrixCount;
  SavedProgress saved(world().store(), ID, Save);
  if (saved.active()) {
    // A saved price above the full price (the price was lowered since) asks for the full price.
    currentPaid = std::clamp(saved.GetInt(TraderCount_SAVEKEY, PrixCount), 0, std::max(0, PrixCount));
    currentInCharge = PrixCount - currentPaid;
    // Nothing left to pay: the game ended while the last paid item was in the air. The sale was paid
    // for, so it completes now instead of leaving a trader that never draws again.
    saleOwed_ = currentPaid == 0 && PrixCount > 0;
  }
  OnCurrentPaidChanged();
  if (!cameraManager) cameraManager = CameraManager::Instance;
}

void CoinsTrader::OnCurrentPaidChanged() {
  if (UIText* label = PriceText.Get()) label->SetText(IsFree ? std::string("Free") : std::to_string(currentPaid));
}

void CoinsTrader::SaveData() {
  // Paid items still in the air have left the player's saved stack, so the saved price counts them as
  // paid: a restart neither loses them nor asks for them again.
  SavedProgress saved(world().store(), ID, Save);
  saved.SetInt(TraderCount_SAVEKEY, std::max(0, currentPaid - inFlight_));
}

void CoinsTrader::Update() {
  if (!player) player = Player::Instance;
  if (saleOwed_ && player && TransferManager::Instance) {
    saleOwed_ = false;
    CompleteSale();
  }
  const CameraManager* rig = cameraManager.Get();
  // While a sold item is in the air the next sale waits: the saved price still says "paid in full"
  // until it lands, so a quit in between delivers it on the next run.
  const bool mayDraw =
      IsPaiding && !(rig && rig->showedPoint) && currentInCharge < PrixCount && soldInFlight_ == 0;
  if (IsFree) {
    // A free grant takes the place of the next draw; nothing is taken from the player.
    if (mayDraw && (paidTime += world().time().deltaTime) >= PaidRate) {
      paidTime = 0.0f;
      IsFree = false;
      OnPaidEvent.Invoke();
      GiveItem(false);
      OnCurrentPaidChanged();
    }
  } else {
    Ref<CoinsTrader> self(this);
    const auto landed = [self] {
      if (CoinsTrader* t = self.Get()) t->OnPaidItemLanded();
    };
    if (PaymentLoop::Step(*this, paidTime, mayDraw, PaidRate, 1, currency.Get(), landed) ==
        PaymentLoop::Result::Drawn) {
      ++currentInCharge;
      ++inFlight_;
      SaveData();
      GameManager::VIB_Soft_Instance();
    }
  }
  OnUpdate();
}

void CoinsTrader::OnPaidItemLanded() {
  if (inFlight_ > 0) --inFlight_;
  OnPaidEvent.Invoke();
  sounds::Play(world(), Sfx::Pay);
  --currentPaid;  // one per item, whatever it is worth
  OnCurrentPaidChanged();
  if (currentPaid <= 0) CompleteSale();
}

void CoinsTrader::CompleteSale() {
  currentPaid = PrixCount;
  OnCurrentPaidChanged();
  currentInCharge = 0;
  GiveItem(true);
}

// A sold item (`sale`) is saved as delivered when it lands: only then does the store ask for the next
// sale in full, so a restart neither loses a paid item nor sells again for what was left of the last.
void CoinsTrader::GiveItem(bool sale) {
  Player* p = player ? player.Get() : Player::Instance;
  TransferManager* flights = TransferManager::Instance;
  const Items* item = BuyItem.Get();
  if (!p || !flights || !item) {
    if (sale) SaveData();
    return;
  }
  Transform* from = fromTrans ? fromTrans.Get() : &transform();
  Transform* to = p->fromTrans ? p->fromTrans.Get() : &p->transform();
  Ref<Player> buyer(p);
  Ref<CoinsTrader> self(this);
  if (sale) ++soldInFlight_;
  const int soldKind = item->ID;
  flights->DoTransfers(from, to, *item, 1, p, [buyer, self, sale, soldKind] {
    if (sale) {
      if (Player* b = buyer.Get()) b->TakeSoldHammer(soldKind);
      if (CoinsTrader* t = self.Get()) {
        --t->soldInFlight_;
        t->SaveData();
      }
    }
    GameManager::VIB_Success_Instance();
  });
}

void CoinsTrader::ChangeToFree() {
  OnPaidEvent.Invoke();
  GiveItem(false);
  IsFree = false;
  OnCurrentPaidChanged();
}

}  // namespace cb
