#include "stations/ItemsPack.h"

#include <string>

#include "camera/CameraFollowTarget.h"
#include "flow/GameManager.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "items/TransferManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "platform/visual/ParticleSystem.h"
#include "player/Player.h"

namespace cb {

CB_DEFINE_COMPONENT(ItemsPack)

void ItemsPack::Reflect(TypeBuilder<ItemsPack>& t) {
  t.Field("ID", &ItemsPack::ID)
      .Field("Save", &ItemsPack::Save)
      .Field("currency", &ItemsPack::currency)
      .Field("packCount", &ItemsPack::packCount)
      .Field("countText", &ItemsPack::countText)
      .Field("triggerArea", &ItemsPack::triggerArea)
      .Field("cameraFollowTarget", &ItemsPack::cameraFollowTarget)
      .Field("onEffect", &ItemsPack::onEffect)
      .Field("OnPlayerReceiveItemEvent", &ItemsPack::OnPlayerReceiveItemEvent)
      .Field("OnPaidComplete", &ItemsPack::OnPaidComplete)
      .Field("GetIt", &ItemsPack::GetIt);
}

void ItemsPack::OnEnable() {
  if (TriggerArea* zone = triggerArea.Get()) {
    boundZone_ = zone;
    enterHandle_ = zone->Triggered.Add([this] { OnEntered(); });
  }
}

void ItemsPack::OnDisable() {
  if (TriggerArea* zone = boundZone_.Get()) zone->Triggered.Remove(enterHandle_);
  boundZone_.Reset();
}

void ItemsPack::Start() {
  OnCurrentPaidChanged();
  SavedProgress saved(world().store(), ID, Save);
  if (saved.active()) GetIt = saved.GetBool(ItemsPack_SAVEKEY, GetIt);
  if (GetIt) gameObject().SetActive(false);
}

void ItemsPack::OnCurrentPaidChanged() {
  if (UIText* label = countText.Get()) label->SetText(std::to_string(packCount));
}

void ItemsPack::OnEntered() {
  Player* player = Player::Instance;
  TransferManager* flights = TransferManager::Instance;
  const Items* item = currency.Get();
  if (GetIt || !player || !flights || !item) return;
  GetIt = true;
  receiveHandle_ = player->OnItemRecieve.Add([this] { OnPlayerReceiveItemEvent.Invoke(); });
  GameManager::VIB_Meduime_Instance();
  Transform* from = fromTrans ? fromTrans.Get() : &transform();
  Transform* to = player->fromTrans ? player->fromTrans.Get() : &player->transform();
  Ref<ItemsPack> self(this);
  flights->DoTransfers(from, to, *item, packCount, player, [self] {
    if (ItemsPack* pack = self.Get()) pack->OnGiven();
  });
  // Taken from the moment the gift leaves: a restart during the flight does not give it again.
  SavedProgress(world().store(), ID, Save).SetBool(ItemsPack_SAVEKEY, true);
}

void ItemsPack::OnGiven() {
  gameObject().SetActive(false);
  if (ParticleSystem* fx = onEffect.Get()) {
    fx->transform().SetParent(nullptr, true);  // keeps playing where the pack was
    fx->Play();
  }
  if (CameraFollowTarget* focus = cameraFollowTarget.Get()) focus->reset();
  if (Player* player = Player::Instance) player->OnItemRecieve.Remove(receiveHandle_);
  GameManager::VIB_Success();
  OnPaidComplete.Invoke();
}

}  // namespace cb
