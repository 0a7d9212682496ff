#include "stations/LockStateHandler.h"

#include <algorithm>
#include <string>

#include "camera/CameraFollowTarget.h"
#include "flow/GameManager.h"
#include "flow/SavedProgress.h"
#include "items/Items.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "player/TriggerArea.h"
#include "stations/HideShowHandler.h"

namespace cb {

CB_DEFINE_COMPONENT(LockStateHandler)

void LockStateHandler::Reflect(TypeBuilder<LockStateHandler>& t) {
  t.Field("SpawnPoint", &LockStateHandler::SpawnPoint)
      .Field("ID", &LockStateHandler::ID)
      .Field("Save", &LockStateHandler::Save)
      .Field("currency", &LockStateHandler::currency)
      .Field("Locked", &LockStateHandler::Locked)
      .Field("LockedGFX", &LockStateHandler::LockedGFX)
      .Field("UnLockedGFX", &LockStateHandler::UnLockedGFX)
      .Field("StateGfx", &LockStateHandler::StateGfx)
      .Field("PriceText", &LockStateHandler::PriceText)
      .Field("PaidRate", &LockStateHandler::PaidRate)
      .Field("PrixCount", &LockStateHandler::PrixCount)
      .Field("triggerArea", &LockStateHandler::triggerArea)
      .Field("cameraFollowTarget", &LockStateHandler::cameraFollowTarget)
      .Field("hideShowHandler", &LockStateHandler::hideShowHandler)
      .Field("hideShowHandlers", &LockStateHandler::hideShowHandlers)
      .Field("OnLoaded", &LockStateHandler::OnLoaded)
      .Field("OnPaid", &LockStateHandler::OnPaid)
      .Field("OnPaidComplete", &LockStateHandler::OnPaidComplete)
      .Field("currentPaid", &LockStateHandler::currentPaid)
      .Field("currentInCharge", &LockStateHandler::currentInCharge)
      .Field("paidTime", &LockStateHandler::paidTime)
      .Field("IsLocked", &LockStateHandler::IsLocked)
      .Field("IsPaiding", &LockStateHandler::IsPaiding)
      .Method("ChangeLockState", &LockStateHandler::ChangeLockState);
}

void LockStateHandler::OnEnable() { loop_.Bind(triggerArea.Get(), paidTime, IsPaiding); }

void LockStateHandler::OnDisable() { loop_.Unbind(); }

void LockStateHandler::Start() {
  currentPaid = PrixCount;
  LoadData();
  OnStart();
}

void LockStateHandler::LoadData() {
  SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) {
    ChangeLockState(Locked);
    OnCurrentPaidChanged();
    return;
  }
  IsLocked = saved.GetBool(LOCKSTATE_SAVEKEY, Locked);
  // A saved remaining price above the full price (the price was lowered since) asks for the full price.
  currentPaid = std::clamp(saved.GetInt(TraderCount_SAVEKEY, PrixCount), 0, std::max(0, PrixCount));
  currentInCharge = PrixCount - currentPaid;
  OnCurrentPaidChanged();
  ChangeLockState(IsLocked);
  if (saved.Has(LOCKSTATE_SAVEKEY)) OnLoaded.Invoke();
}

void LockStateHandler::SaveData() {
  // Items in flight have already left the player's saved stack, so the saved price counts them as
  // paid: a restart then neither loses them nor asks for them again.
  SavedProgress saved(world().store(), ID, Save);
  saved.SetBool(LOCKSTATE_SAVEKEY, IsLocked);
  saved.SetInt(TraderCount_SAVEKEY, std::max(0, currentPaid - inFlight_));
}

void LockStateHandler::OnCurrentPaidChanged() {
  if (UIText* label = PriceText.Get()) label->SetText(std::to_string(currentPaid));
}

void LockStateHandler::ChangeLockState(bool locked) {
  IsLocked = locked;
  if (GameObject* g = LockedGFX.Get()) g->SetActive(locked);
  if (GameObject* g = UnLockedGFX.Get()) g->SetActive(!locked);
  if (GameObject* g = StateGfx.Get()) g->SetActive(locked);
}

void LockStateHandler::Update() {
  const bool mayDraw = IsPaiding && currentPaid > 0 && currentInCharge < PrixCount;
  if (PaymentLoop::Step(*this, paidTime, mayDraw, PaidRate, 1, currency.Get()) == PaymentLoop::Result::Drawn) {
    ++currentInCharge;
    ++inFlight_;
    SaveData();
    GameManager::VIB_Soft_Instance();
  }
  OnUpdate();
}

void LockStateHandler::OnItemRecieved(Items* item) {
  if (inFlight_ > 0) --inFlight_;
  if (!IsLocked || !item) return;
  OnPaid.Invoke();
  currentPaid = std::max(0, currentPaid - item->AddCount);
  OnCurrentPaidChanged();
  if (currentPaid > 0) return;
  Open();
}

void LockStateHandler::Open() {
  if (CameraFollowTarget* focus = cameraFollowTarget.Get()) focus->OnExitTrigger();
  OnPaidComplete.Invoke();
  ChangeLockState(false);
  if (const Transform* spawn = SpawnPoint.Get())
    if (Player* player = Player::Instance) {
      Vec3 p = player->transform().position();
      p.x = spawn->position().x;
      p.z = spawn->position().z;
      player->transform().SetPosition(p);
    }
  if (HideShowHandler* h = hideShowHandler.Get()) h->ChangeLockState(false);
  for (const Ref<HideShowHandler>& r : hideShowHandlers)
    if (HideShowHandler* h = r.Get()) h->ChangeLockState(false);
  SaveData();
  OnLoaded.Invoke();
  GameManager::VIB_Success();
}

}  // namespace cb
