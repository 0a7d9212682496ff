/*
 * Opens an upgrade panel as its zone is entered, closes it on exit, and passes
 * UpgradeManager::OnDoUpgraded on to the scene's actions. The handlers added in OnEnable capture
 * this, so OnDisable has to remove them.
 */
#include "stations/UpgradeRoom.h"

#include "game/TriggerArea.h"
#include "game/UpgradeManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/tween/TweenAnimation.h"

namespace cb {

CB_DEFINE_COMPONENT(UpgradeRoom)
CB_DEFINE_COMPONENT(UpgradeUIShop)

void UpgradeRoom::Reflect(TypeBuilder<UpgradeRoom>& t) {
  t.Field("UpgradePanel", &UpgradeRoom::UpgradePanel)
      .Field("triggerArea", &UpgradeRoom::triggerArea)
      .Field("OnUpgradeFired", &UpgradeRoom::OnUpgradeFired);
}

void UpgradeUIShop::Reflect(TypeBuilder<UpgradeUIShop>&) {}

void UpgradeRoom::OnEnable() {
  if (TriggerArea* zone = triggerArea.Get()) {
    // Remembered so that OnDisable removes the handlers from this same zone even if triggerArea
    // has been reassigned meanwhile.
    boundZone_ = zone;
    enterHandle_ = zone->Triggered.Add([this] { Show(); });
    exitHandle_ = zone->Exit.Add([this] { Hide(); });
  }
  // Subscribed even when no zone is set, and not tied to the player being inside.
  upgradedHandle_ = UpgradeManager::OnDoUpgraded.Add([this] { OnUpgradeFired.Invoke(); });
}

void UpgradeRoom::OnDisable() {
  if (TriggerArea* zone = boundZone_.Get()) {
    zone->Triggered.Remove(enterHandle_);
    zone->Exit.Remove(exitHandle_);
  }
  boundZone_.Reset();
  UpgradeManager::OnDoUpgraded.Remove(upgradedHandle_);
}

void UpgradeRoom::Show() {
  TweenAnimation* panel = UpgradePanel.Get();
  if (!panel) return;
  // The panel may be inactive, so it is switched on before its tween plays; Hide only plays the
  // tween back.
  panel->gameObject().SetActive(true);
  panel->DOPlayForward();
}

void UpgradeRoom::Hide() {
  if (TweenAnimation* panel = UpgradePanel.Get()) panel->DOPlayBackwards();
}

}  // namespace cb
