#include "stations/LockStateHandler.h"

#include <algorithm>
#include <string>

#include "camera/CameraFollowTarget.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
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
  const bool hasState = saved.Has(LOCKSTATE_SAVEKEY);
  if (IsLocked && currentPaid == 0 && hasState) {
    // Locked with nothing left to pay: the game ended while the last item flew in. It was paid for,
    // so the station opens now, with everything its opening does (its action lists included).
    Open(/*atLoad=*/true);
    return;
  }
  if (!IsLocked)
    // An open station keeps what it opened open, also when the game ended before the last item
    // landed and the station's own opening never ran.
    OpenLinkedObjects();
  if (hasState) OnLoaded.Invoke();
}

void LockStateHandler::SaveData() {
  // Items in flight have already left the player's saved stack, so the saved price counts them as
  // paid: a restart then neither loses them nor asks for them again. While the last item flies the
  // station is saved locked with nothing left to pay; a load finds it so only when the game ended
  // before that item landed, and then plays the whole opening (see LoadData).
  SavedProgress saved(world().store(), ID, Save);
  const int owed = std::max(0, currentPaid - inFlight_);
  saved.SetBool(LOCKSTATE_SAVEKEY, IsLocked);
  saved.SetInt(TraderCount_SAVEKEY, owed);
}

void LockStateHandler::OpenLinkedObjects() {
  if (HideShowHandler* h = hideShowHandler.Get()) h->ChangeLockState(false);
  for (const Ref<HideShowHandler>& r : hideShowHandlers)
    if (HideShowHandler* h = r.Get()) h->ChangeLockState(false);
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
  sounds::Play(world(), Sfx::Pay);
  currentPaid = std::max(0, currentPaid - item->AddCount);
  OnCurrentPaidChanged();
  if (currentPaid > 0) return;
  Open(/*atLoad=*/false);
}

void LockStateHandler::Open(bool atLoad) {
  if (CameraFollowTarget* focus = cameraFollowTarget.Get()) focus->OnExitTrigger();
  OnPaidComplete.Invoke();
  ChangeLockState(false);
  if (const Transform* spawn = SpawnPoint.Get(); spawn && !atLoad)  // at load the player starts where he starts
    if (Player* player = Player::Instance) {
      Vec3 p = player->transform().position();
      p.x = spawn->position().x;
      p.z = spawn->position().z;
      player->transform().SetPosition(p);
    }
  OpenLinkedObjects();
  SaveData();
  OnLoaded.Invoke();
  if (!atLoad) {
    GameManager::VIB_Success();
    sounds::Play(world(), Sfx::StationOpen);
  }
}

}  // namespace cb
