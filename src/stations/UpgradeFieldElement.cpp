#include "stations/UpgradeFieldElement.h"

#include <algorithm>
#include <string>

#include "camera/CameraManager.h"
#include "coins/CoinsManager.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "game/UpgradeElement.h"
#include "game/UpgradeManager.h"
#include "items/Inventory.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "platform/visual/Camera.h"
#include "player/Player.h"
#include "stations/ProgressBarsHandlersUI.h"

namespace cb {

CB_DEFINE_COMPONENT(UpgradeFieldElement)

void UpgradeFieldElement::Reflect(TypeBuilder<UpgradeFieldElement>& t) {
  t.Field("UpgradeLayer", &UpgradeFieldElement::UpgradeLayer)
      .Field("currency", &UpgradeFieldElement::currency)
      .Field("PaidRate", &UpgradeFieldElement::PaidRate)
      .Field("PriceText", &UpgradeFieldElement::PriceText)
      .Field("LevelTxt", &UpgradeFieldElement::LevelTxt)
      .Field("triggerArea", &UpgradeFieldElement::triggerArea)
      .Field("progressBarsHandlersUI", &UpgradeFieldElement::progressBarsHandlersUI)
      .Field("OnPaidEvent", &UpgradeFieldElement::OnPaidEvent)
      .Field("paidTime", &UpgradeFieldElement::paidTime)
      .Field("currentInCharge", &UpgradeFieldElement::currentInCharge)
      .Field("currentPaid", &UpgradeFieldElement::currentPaid)
      .Field("player", &UpgradeFieldElement::player)
      .Field("cameraManager", &UpgradeFieldElement::cameraManager)
      .Field("IsInitiated", &UpgradeFieldElement::IsInitiated)
      .Field("Active", &UpgradeFieldElement::Active)
      .Field("IsPaiding", &UpgradeFieldElement::IsPaiding)
      .Field("PrixCount", &UpgradeFieldElement::PrixCount)
      .Method("Refresh", &UpgradeFieldElement::Refresh);
}

void UpgradeFieldElement::OnEnable() {
  loop_.Bind(triggerArea.Get(), paidTime, IsPaiding);
  updatedHandle_ = UpgradeManager::OnUpdated.Add([this] { Refresh(); });
}

void UpgradeFieldElement::OnDisable() {
  loop_.Unbind();
  UpgradeManager::OnUpdated.Remove(updatedHandle_);
}

void UpgradeFieldElement::Start() {
  OnCurrentPaidChanged();
  if (!cameraManager) cameraManager = CameraManager::Instance;
  Refresh();
}

bool UpgradeFieldElement::Resolve() {
  if (upgradeElement) return true;
  UpgradeManager* registry = UpgradeManager::Instance;
  upgradeElement = registry ? registry->GetUpgradeElement(UpgradeLayer) : nullptr;
  if (!upgradeElement) return false;
  if (ProgressBarsHandlersUI* pips = progressBarsHandlersUI.Get()) pips->Initialize(upgradeElement->levels());
  IsInitiated = true;
  return true;
}

void UpgradeFieldElement::ShowLevel() {
  if (UIText* t = LevelTxt.Get()) t->SetText("Level " + std::to_string(upgradeElement->levelIndex + 1));
  if (ProgressBarsHandlersUI* pips = progressBarsHandlersUI.Get()) pips->SetActivate(upgradeElement->levelIndex);
}

void UpgradeFieldElement::Refresh() {
  if (!player) player = Player::Instance;
  if (!Resolve()) return;
  const ElementPrice* price = upgradeElement->GetCurrentElement(world().store());
  if (upgradeElement->CheckLevelIndex() && price) {
    if (cycleLevel_ >= 0 && cycleLevel_ != upgradeElement->levelIndex) {
      // The level was bought elsewhere (the upgrade room's panel sells the same upgrade): this field
      // moves on to the new level's price, and what was paid here stays paid towards it, as the saved
      // progress reads after a restart.
      const int paid = PrixCount - currentPaid;  // landed; what is in the air lands on the new level
      PrixCount = price->price;
      currentPaid = PrixCount - paid;
    }
    cycleLevel_ = upgradeElement->levelIndex;
    PrixCount = price->price;
    if (currentPaid <= 0 && inFlight_ == 0 && currentInCharge > 0) {
      CompleteLevel();  // what had been paid here covers the new level too
      return;
    }
    if (currentPaid <= 0) currentPaid = PrixCount;
    if (!progressLoaded_ && LoadProgress()) {
      Refresh();  // the level was completed on load
      return;
    }
    OnCurrentPaidChanged();
    Active = true;
  } else {
    GiveBackAtMaximum();
    if (UIText* t = PriceText.Get()) t->SetText("Max");
    Active = false;
  }
  ShowLevel();
}

// The last level was bought elsewhere (the upgrade room's panel) while this field held part of a price:
// there is nothing left to pay towards, so what was paid goes back to the player. At the first refresh
// that is what the saved progress still holds (the game ended before it was given back).
void UpgradeFieldElement::GiveBackAtMaximum() {
  if (cycleLevel_ == upgradeElement->levelIndex) return;  // at the maximum already
  int paid = 0;
  if (cycleLevel_ < 0) {
    paid = SavedProgress::Unguarded(world().store(), UpgradeLayer).GetInt(UpgradeFieldPaid_SAVEKEY, 0);
    progressLoaded_ = true;
  } else {
    paid = PrixCount - currentPaid;  // landed; what is still in the air comes back as it lands
  }
  cycleLevel_ = upgradeElement->levelIndex;
  PrixCount = currentPaid = 0;
  currentInCharge = inFlight_;
  if (paid <= 0) return;
  GiveBack(paid);
  SaveProgress();
}

void UpgradeFieldElement::GiveBack(int count) {
  const Items* item = currency.Get();
  if (count <= 0 || !item) return;
  if (CoinsManager* wallet = CoinsManager::Instance; wallet && wallet->PaysFor(item->ID)) {
    const Camera* cam = Camera::main(world());
    // A burst back into the counter: the balance as it was, nothing counted as earned.
    wallet->Animate(cam ? cam->WorldToScreenPoint(transform().position()) : Vec3(0.0f), count);
    return;
  }
  Player* p = player ? player.Get() : Player::Instance;
  if (Inventory* stack = p ? p->m_inventory.Get() : nullptr)
    for (int i = 0; i < count; ++i) stack->AddNewItem(*item);
}

void UpgradeFieldElement::OnCurrentPaidChanged() {
  if (UIText* t = PriceText.Get()) t->SetText(std::to_string(currentPaid));
  if (!Resolve()) return;
  if (!upgradeElement->CheckLevelIndex()) {
    if (UIText* t = PriceText.Get()) t->SetText("Max");
    ShowLevel();
  }
}

void UpgradeFieldElement::Update() {
  if (!player) player = Player::Instance;
  if (!IsInitiated) Refresh();
  const Player* p = player.Get();
  const CameraManager* rig = cameraManager.Get();
  const bool mayDraw = p && !p->IsWalking && IsPaiding && !(rig && rig->showedPoint) &&
                       currentInCharge < PrixCount && Active;
  Ref<UpgradeFieldElement> self(this);
  const auto landed = [self] {
    if (UpgradeFieldElement* f = self.Get()) f->OnItemLanded();
  };
  if (PaymentLoop::Step(*this, paidTime, mayDraw, PaidRate, 1, currency.Get(), landed) == PaymentLoop::Result::Drawn) {
    ++currentInCharge;
    ++inFlight_;
    SaveProgress();
    GameManager::VIB_Soft_Instance();
  }
}

// What was paid towards the level being bought (items in the air included, as they have left the
// player's saved stack) is kept under the upgrade's ID, so a restart asks only for the rest.
void UpgradeFieldElement::SaveProgress() {
  SavedProgress::Unguarded(world().store(), UpgradeLayer)
      .SetInt(UpgradeFieldPaid_SAVEKEY, std::max(0, PrixCount - currentPaid + inFlight_));
}

bool UpgradeFieldElement::LoadProgress() {
  progressLoaded_ = true;
  const int paid = std::clamp(SavedProgress::Unguarded(world().store(), UpgradeLayer).GetInt(UpgradeFieldPaid_SAVEKEY, 0),
                              0, PrixCount);
  if (paid <= 0) return false;
  currentPaid = PrixCount - paid;
  currentInCharge = paid;
  if (currentPaid > 0) return false;
  CompleteLevel();  // the last item was in the air when the game ended
  return true;
}

void UpgradeFieldElement::OnItemLanded() {
  if (inFlight_ > 0) --inFlight_;
  if (upgradeElement && !upgradeElement->CheckLevelIndex()) {
    // Paid towards a level someone else bought as the last: it goes back.
    currentInCharge = inFlight_;
    GiveBack(1);
    SaveProgress();
    return;
  }
  OnPaidEvent.Invoke();
  sounds::Play(world(), Sfx::Pay);
  --currentPaid;  // one per item, whatever it is worth
  OnCurrentPaidChanged();
  if (currentPaid > 0 || !upgradeElement) return;
  CompleteLevel();
  sounds::Play(world(), Sfx::Upgrade);
}

void UpgradeFieldElement::CompleteLevel() {
  currentInCharge = 0;
  GameManager::VIB_Heavy_Instance();
  upgradeElement->UpgradeLevelUp(world().store());
  if (UpgradeManager* registry = UpgradeManager::Instance) registry->OnDoUpgradPlayer();
  cycleLevel_ = upgradeElement->levelIndex;
  const ElementPrice* price = upgradeElement->GetCurrentElement(world().store());
  if (upgradeElement->CheckLevelIndex() && price) {
    PrixCount = currentPaid = price->price;
  } else {
    Active = false;
    PrixCount = currentPaid = 0;
  }
  SaveProgress();
  OnCurrentPaidChanged();
  ShowLevel();
}

}  // namespace cb
