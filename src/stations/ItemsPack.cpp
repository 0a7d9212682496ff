#include "stations/ItemsPack.h"

#include <algorithm>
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
  if (!GetIt) return;
  // A gift cut short by the end of the last game: what had not landed then flies now.
  owed_ = saved.GetInt(ItemsPackOwed_SAVEKEY, 0);
  if (owed_ > 0)
    Give(owed_);
  else
    gameObject().SetActive(false);
}

void ItemsPack::OnCurrentPaidChanged() {
  if (UIText* label = countText.Get()) label->SetText(std::to_string(packCount));
}

void ItemsPack::OnEntered() {
  if (GetIt || !Player::Instance || !TransferManager::Instance || !currency) return;
  GetIt = true;
  GameManager::VIB_Meduime_Instance();
  owed_ = packCount;
  Give(packCount);
  // Taken from the moment the gift leaves, with every unit owed until it lands: a restart during the
  // flight neither gives the pack again nor loses what was in the air.
  SavedProgress saved(world().store(), ID, Save);
  saved.SetBool(ItemsPack_SAVEKEY, true);
  if (owed_ > 0) saved.SetInt(ItemsPackOwed_SAVEKEY, owed_);
}

void ItemsPack::Give(int count) {
  Player* player = Player::Instance;
  TransferManager* flights = TransferManager::Instance;
  const Items* item = currency.Get();
  if (!player || !flights || !item) return;
  player->OnItemRecieve.Remove(receiveHandle_);
  receiveHandle_ = player->OnItemRecieve.Add([this] { OnPlayerReceiveItemEvent.Invoke(); });
  Transform* from = fromTrans ? fromTrans.Get() : &transform();
  Transform* to = player->fromTrans ? player->fromTrans.Get() : &player->transform();
  Ref<ItemsPack> self(this);
  flights->DoTransfers(from, to, *item, count, this, [self] {
    if (ItemsPack* pack = self.Get()) pack->OnGiven();
  });
}

void ItemsPack::OnItemRecieved(Items* item) {
  if (!item) return;
  const int worth = std::max(0, item->AddCount);  // before the player trims it to what he can carry
  if (Player* player = Player::Instance) player->Receiver(item);
  owed_ = std::max(0, owed_ - worth);
  // Written in the frame the player's stack takes the item in, so the two saved values agree.
  SavedProgress saved(world().store(), ID, Save);
  if (owed_ > 0)
    saved.SetInt(ItemsPackOwed_SAVEKEY, owed_);
  else
    saved.Remove(ItemsPackOwed_SAVEKEY);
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
