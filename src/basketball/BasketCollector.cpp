/*
 * Keeps the number of balls in the rack and the row of visible balls in step. A ball counts as
 * soon as it is drawn from the player or reserved by a carrier, but its place is shown and
 * OnCollecting fired only when its landing action runs. The starting fill subtracts what the
 * player carries, so it has to wait for his stack to load; OnCached lets it happen once, whether
 * the load callback, Start or the first Update gets there first.
 */
#include "basketball/BasketCollector.h"

#include <algorithm>
#include <string>

#include "basketball/Basket.h"
#include "flow/GameManager.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "items/Inventory.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketCollector)

void BasketCollector::Reflect(TypeBuilder<BasketCollector>& t) {
  t.Field("basketItem", &BasketCollector::basketItem)
      .Field("triggerArea", &BasketCollector::triggerArea)
      .Field("CollectingRate", &BasketCollector::CollectingRate)
      .Field("collectingCount_Text", &BasketCollector::collectingCount_Text)
      .Field("OnCollecting", &BasketCollector::OnCollecting)
      .Field("basketCollections", &BasketCollector::basketCollections)
      .Field("aiRefillPoint", &BasketCollector::aiRefillPoint)
      .Field("OnCached", &BasketCollector::OnCached)
      .Field("IsCollecting", &BasketCollector::IsCollecting)
      .Field("collectingTime", &BasketCollector::collectingTime)
      .Field("currentCollecting", &BasketCollector::currentCollecting)
      .Field("player", &BasketCollector::player);
}

void BasketCollector::Awake() {
  if (!player) {
    player = Player::Instance;
    SubscribeToPlayer();
  }
}

void BasketCollector::SubscribeToPlayer() {
  Player* p = player.Get();
  Inventory* inv = p ? p->m_inventory.Get() : nullptr;
  // loadedFrom_ also marks that the subscription exists, so calling this from both Awake and Start
  // adds one handler, not two.
  if (!inv || loadedFrom_) return;
  loadedFrom_ = inv;
  loadedHandle_ = inv->OnLoaded.Add([this] { StartingFill(); });
}

void BasketCollector::OnDestroy() {
  // The handler holds a bare this, so it must come off the stack's list before the rack is gone.
  // If the stack went first, the reference is null and there is nothing to remove.
  if (Inventory* inv = loadedFrom_.Get()) inv->OnLoaded.Remove(loadedHandle_);
  loadedFrom_.Reset();
}

void BasketCollector::OnEnable() { loop_.Bind(triggerArea.Get(), collectingTime, IsCollecting); }

void BasketCollector::OnDisable() { loop_.Unbind(); }

void BasketCollector::Start() {
  if (!player) player = Player::Instance;
  SubscribeToPlayer();
  // The count must see what the player's stack loads from the store. A stack made after the rack
  // loads on a later first frame and calls back; the first frame of play is the last chance.
  const Player* p = player.Get();
  const Inventory* inv = p ? p->m_inventory.Get() : nullptr;
  // With no stack, or one that has already started, there is no load left to wait for. Otherwise
  // the fill is left to OnLoaded or, failing that, to Update.
  if (!inv || inv->hasStarted()) StartingFill();
}

void BasketCollector::StartingFill() {
  if (OnCached) return;
  OnCached = true;
  int carried = 0;
  if (Player* p = player.Get())
    if (const Items* ball = basketItem.Get()) carried = std::max(0, p->CheckBalance(ball->ID, true));
  // With 10 places and 3 balls carried, 7 start in the rack: places 0 to 6 are switched on and 7
  // to 9 off. Carrying 12 gives 0, not -2.
  currentCollecting = std::max(0, Count() - carried);
  for (int i = 0; i < Count(); ++i)
    if (Basket* place = basketCollections[static_cast<std::size_t>(i)].Get())
      place->gameObject().SetActive(i < currentCollecting);
  ShowCount();
}

void BasketCollector::ShowCount() {
  if (UIText* label = collectingCount_Text.Get()) label->SetText(std::to_string(currentCollecting));
}

BasketCollector::LandingAction BasketCollector::LandingFor(int place) {
  // The action runs when the ball lands, perhaps after the rack is destroyed, so it keeps a Ref
  // and looks the rack up again. The place is fixed beforehand because currentCollecting may have
  // changed by then.
  Ref<BasketCollector> self(this);
  return [self, place] {
    BasketCollector* rack = self.Get();
    if (!rack) return;
    rack->ShowCount();
    rack->OnCollecting.Invoke();
    if (place < rack->Count())
      if (Basket* ball = rack->basketCollections[static_cast<std::size_t>(place)].Get()) ball->Show();
  };
}

void BasketCollector::Update() {
  if (!OnCached) StartingFill();
  if (!player) player = Player::Instance;
  if (!IsCollecting || IsFull()) return;  // the timer only runs while a ball can be drawn
  // The count before the increment below is the index of the first free place: with 4 balls in,
  // the next one lands in place 4.
  const PaymentLoop::Result r = PaymentLoop::Step(*this, collectingTime, true, CollectingRate, 1, basketItem.Get(),
                                                  LandingFor(currentCollecting));
  if (r != PaymentLoop::Result::Drawn) return;
  ++currentCollecting;
  GameManager::VIB_Meduime_Instance();
}

bool BasketCollector::AddBasketBall(const std::function<void(LandingAction)>& onComplete) {
  if (IsFull()) return false;
  const int place = currentCollecting;
  // Counted before onComplete runs, because the callback may land the ball at once and the label
  // must already include it.
  ++currentCollecting;
  if (onComplete) onComplete(LandingFor(place));
  return true;
}

bool BasketCollector::GetBasketBall() {
  if (currentCollecting <= 0 || Count() == 0) return false;
  // Lowered first, so that the count is the index of the last filled place: from 5 balls, place 4
  // is hidden and 4 remain.
  --currentCollecting;
  if (Basket* ball = basketCollections[static_cast<std::size_t>(currentCollecting)].Get()) ball->Hide();
  ShowCount();
  return true;
}

}  // namespace cb
