// Player: collecting pick-ups and paying stations.
#include "player/Player.h"

#include <algorithm>

#include "camera/CameraManager.h"
#include "coins/CoinsManager.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "game/UpgradeManager.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/TransferManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

namespace {
// Where items leave from and land: the entity's hand-over point, or the entity itself without one.
Transform* HandOverPoint(Entitie& e) {
  Transform* t = e.fromTrans.Get();
  return t ? t : &e.transform();
}
}  // namespace

void Player::ReflectCollecting(TypeBuilder<Player>& t) {
  t.Field("RaduisCollecting", &Player::RaduisCollecting)
      .Field("itemPrefLayers", &Player::itemPrefLayers)
      .Field("collectingRate", &Player::collectingRate)
      .Field("MaxCapacity", &Player::MaxCapacity)
      .Field("upgradeElements", &Player::upgradeElements)
      .Field("m_inventory", &Player::m_inventory)
      .Field("onInventoryDirty", &Player::onInventoryDirty)
      .Field("onInventoryChanged", &Player::onInventoryChanged)
      .Field("collectingTime", &Player::collectingTime)
      .Field("MaxCue", &Player::MaxCue)
      .Method("GetSoapId", &Player::GetSoapId)
      .Method("UpgradeMaxCapacity", &Player::UpgradeMaxCapacity)
      .Method("UpgradeMaxSpeed", &Player::UpgradeMaxSpeed)
      .Method("GenerateUpgradeIDs", &Player::GenerateUpgradeIDs);
}

void Player::StartCollecting() {
  incoming_.reserve(4 * COLLECT_BUFFER_SIZE);  // claims in flight at once stay well below this
  RefreshMaxCue();
  UpgradeManager* registry = UpgradeManager::Instance;
  if (!registry) return;
  for (UpgradeElement& element : upgradeElements) registry->AddUpgradeElement(element.ID, element, this);
  registry->OnDoUpdate();
}

void Player::OnInventoryChanged() {
  onInventoryChanged = true;
  RefreshMaxCue();
  if (UpgradeManager* registry = UpgradeManager::Instance) registry->OnDoUpdate();  // button states follow the stack
}

void Player::GenerateUpgradeIDs() {
  for (UpgradeElement& element : upgradeElements) element.ID = world().random().Range(10000, 99999);
}

void Player::RefreshMaxCue() {
  GameObject* cue = MaxCue.Get();
  if (!cue) return;
  const bool full = CheckBalance(0, false) >= MaxCapacity;
  if (cue->activeSelf() != full) cue->SetActive(full);
}

int Player::IncomingUnits() {
  int units = 0;
  std::size_t kept = 0;
  for (const Ref<ItemPref>& r : incoming_) {
    const ItemPref* p = r.Get();
    if (!p) continue;  // destroyed before it arrived: nothing will land
    const Items* tmpl = p->item.Get();
    units += tmpl ? std::max(0, tmpl->AddCount) : 0;
    incoming_[kept++] = r;
  }
  incoming_.resize(kept);
  return units;
}

void Player::EnableCollecting() {
  if (Inventory* inv = m_inventory.Get()) {
    inventoryLoadedHandle_ = inv->OnLoaded.Add([this] { OnInventoryLoaded(); });
    inventoryChangedHandle_ = inv->OnDirtyThrow.Add([this] { OnInventoryChanged(); });
  }
}

void Player::DisableCollecting() {
  if (Inventory* inv = m_inventory.Get()) {
    inv->OnLoaded.Remove(inventoryLoadedHandle_);
    inv->OnDirtyThrow.Remove(inventoryChangedHandle_);
  }
  inventoryLoadedHandle_ = {};
  inventoryChangedHandle_ = {};
}

void Player::DropCarriedItems() {
  soapLedger.dropped += std::max(0, CheckBalance(0, true));
  if (Inventory* inv = m_inventory.Get()) inv->PopItem();
}

int Player::CheckBalance(int index, bool force) {
  Inventory* inv = m_inventory.Get();
  return inv ? inv->GetItemCountById(index, force) : -1;
}

void Player::UpdateCollecting() {
  collectingTime += world().time().deltaTime;
  if (collectingTime < collectingRate) return;
  collectingTime = 0.0f;
  // Room for kind 0: the capacity less what is carried (this frame's changes counted) and what is
  // already flying in.
  int room = MaxCapacity - std::max(0, CheckBalance(0, true)) - IncomingUnits();
  if (room <= 0) return;

  auto& physics = world().GetSystem<PhysicsWorld>();
  const int hits = physics.OverlapSphere(transform().position(), RaduisCollecting, itemPrefColliders,
                                         COLLECT_BUFFER_SIZE, LayerMask{static_cast<std::uint32_t>(itemPrefLayers)});
  if (hits <= 0) return;
  Ref<Player> self(this);
  for (Collider*& slot : itemPrefColliders) {
    Collider* hit = slot;
    slot = nullptr;  // the buffer never keeps a collider past this pass
    if (!hit) continue;
    ItemPref* pickup = hit->gameObject().GetComponent<ItemPref>();
    if (!pickup || !pickup->OnActive || pickup->OnPickedUp) continue;
    const Items* tmpl = pickup->item.Get();
    const bool limited = tmpl && tmpl->ID == 0;
    if (limited) {
      const int worth = std::max(0, tmpl->AddCount);
      if (worth > room) continue;  // no room: it stays on the floor for later
      room -= worth;
      incoming_.emplace_back(pickup);
    }
    pickup->OnPickedUp = true;
    Ref<ItemPref> claimed(pickup);
    // Two handles and nothing more: the callback stays inside std::function, no allocation per claim.
    pickup->PickedUp(HandOverPoint(*this), [self, claimed](Items& delivered) {
      if (Player* p = self.Get()) {
        // It lands now: counted as carried from here on (only claims of kind 0 are listed).
        std::erase(p->incoming_, claimed);
        delivered.OnReachedDistination(*p);
      } else {
        delivered.DoDestroy();  // the collector is gone: nobody keeps the copy
      }
    });
  }
}

void Player::OnItemRecieved(Items* item) {
  if (!item) return;
  if (item->ID == 0) {
    soapLedger.arrived += std::max(0, item->AddCount);
    // Counted afresh (several deliveries may land in one frame) and with "none carried" as zero, so
    // the stack never holds more than MaxCapacity.
    const int carried = std::max(0, CheckBalance(0, true));
    if (carried + item->AddCount > MaxCapacity) item->AddCount = MaxCapacity - carried;
    if (item->AddCount > 0) soapLedger.taken += item->AddCount;
  }
  if (item->AddCount < 1) return;
  OnItemRecieve.Invoke();
  GameManager::VIB_Rigid_Instance();
  sounds::Play(world(), Sfx::Pickup);
  if (Inventory* inv = m_inventory.Get())
    for (int i = 0; i < item->AddCount; ++i) inv->AddItem(*item);
}

bool Player::GetSoap(Entitie* to, int soapCount, Items* itemPref, std::function<void()> OnCompleteCallBack) {
  // A negative count (a price authored below zero) can be neither carried nor flown.
  if (!to || !itemPref || soapCount < 0) return false;
  if (CoinsManager* wallet = CoinsManager::Instance; wallet && wallet->PaysFor(itemPref->ID))
    return PayFromWallet(*wallet, to, soapCount, *itemPref, std::move(OnCompleteCallBack));
  // Counted afresh: two stations drawing in the same frame must not fly more than is carried.
  if (CheckBalance(itemPref->ID, true) < soapCount) return false;
  const CameraManager* rig = cameraManager ? cameraManager.Get() : CameraManager::Instance;
  if (rig && rig->showedPoint) return false;
  TransferManager* flights = TransferManager::Instance;
  if (!flights) return false;
  flights->DoTransfers(HandOverPoint(*this), HandOverPoint(*to), *itemPref, soapCount, to, std::move(OnCompleteCallBack));
  if (Inventory* inv = m_inventory.Get())
    for (int i = 0; i < soapCount; ++i) inv->PopItem(itemPref->ID);
  if (itemPref->ID == 0) soapLedger.paid += soapCount;
  return true;
}

// The wallet's item is paid from the coin balance: the coins fly from the character as items would.
bool Player::PayFromWallet(CoinsManager& wallet, Entitie* to, int soapCount, const Items& itemPref,
                           std::function<void()> OnCompleteCallBack) {
  if (soapCount < 0 || wallet.Coins() < soapCount) return false;
  const CameraManager* rig = cameraManager ? cameraManager.Get() : CameraManager::Instance;
  if (rig && rig->showedPoint) return false;
  TransferManager* flights = TransferManager::Instance;
  if (!flights) return false;
  flights->DoTransfers(HandOverPoint(*this), HandOverPoint(*to), itemPref, soapCount, to, std::move(OnCompleteCallBack));
  wallet.RemoveCoins(soapCount);
  return true;
}

bool Player::GetSoapId(int soapCount) {
  const int carried = CheckBalance(0, true);
  if (carried >= soapCount && soapCount > 0)
    if (Inventory* inv = m_inventory.Get()) {
      for (int i = 0; i < soapCount; ++i) inv->PopItem(0);
      soapLedger.paid += soapCount;
    }
  return carried >= soapCount;
}

}  // namespace cb
