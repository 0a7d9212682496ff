/*
 * Shows one upgrade's price, level and pips and sells its next level for soap. Refresh redraws the
 * row from the upgrade's current state, on enable and whenever UpgradeManager::OnUpdated fires.
 * OnDoUpgrade takes the payment, raises the level and then tells the registry. Both reach the
 * upgrade through Resolve, which looks it up by UpgradeLayer and keeps the pointer.
 */
#include "stations/UpgradeElementUI.h"

#include <string>

#include "flow/GameManager.h"
#include "game/UpgradeElement.h"
#include "game/UpgradeManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/ProgressBarsHandlersUI.h"

namespace cb {

CB_DEFINE_COMPONENT(UpgradeElementUI)

void UpgradeElementUI::Reflect(TypeBuilder<UpgradeElementUI>& t) {
  t.Field("UpgradeLayer", &UpgradeElementUI::UpgradeLayer)
      .Field("PriceTxt", &UpgradeElementUI::PriceTxt)
      .Field("LevelTxt", &UpgradeElementUI::LevelTxt)
      .Field("UpgradeButton", &UpgradeElementUI::UpgradeButton)
      .Field("progressBarsHandlersUI", &UpgradeElementUI::progressBarsHandlersUI)
      .Field("player", &UpgradeElementUI::player)
      .Method("OnDoUpgrade", &UpgradeElementUI::OnDoUpgrade)
      .Method("Refresh", &UpgradeElementUI::Refresh);
}

void UpgradeElementUI::OnEnable() {
  updatedHandle_ = UpgradeManager::OnUpdated.Add([this] { Refresh(); });
  Refresh();  // a panel shown later must not wait for the next change to read right
}

void UpgradeElementUI::OnDisable() { UpgradeManager::OnUpdated.Remove(updatedHandle_); }

void UpgradeElementUI::Start() {
  // If the upgrade is already resolved, this asks for the same pip count again, which changes
  // nothing in a complete row; otherwise Resolve builds the pips when it finds the upgrade.
  if (upgradeElement)
    if (ProgressBarsHandlersUI* pips = progressBarsHandlersUI.Get()) pips->Initialize(upgradeElement->levels());
}

UpgradeElement* UpgradeElementUI::Resolve() {
  if (!upgradeElement)
    if (UpgradeManager* registry = UpgradeManager::Instance) {
      // A failed lookup leaves the pointer null, so the next call tries again.
      upgradeElement = registry->GetUpgradeElement(UpgradeLayer);
      if (upgradeElement)
        if (ProgressBarsHandlersUI* pips = progressBarsHandlersUI.Get()) pips->Initialize(upgradeElement->levels());
    }
  return upgradeElement;
}

void UpgradeElementUI::Refresh() {
  if (!player) player = Player::Instance;
  UpgradeElement* e = Resolve();
  if (!e) return;
  const ElementPrice* price = e->GetCurrentElement(world().store());
  const bool belowMax = e->CheckLevelIndex();
  if (UIText* t = PriceTxt.Get()) t->SetText(belowMax && price ? std::to_string(price->price) : std::string("Max"));
  // levelIndex counts from zero: at index 2 the label reads "Level 3" while pips 0 and 1 are lit.
  if (UIText* t = LevelTxt.Get()) t->SetText("Level " + std::to_string(e->levelIndex + 1));
  if (ProgressBarsHandlersUI* pips = progressBarsHandlersUI.Get()) pips->SetActivate(e->levelIndex);
  if (UIButton* button = UpgradeButton.Get()) {
    Player* p = player.Get();
    button->SetInteractable(belowMax && price && p && p->CheckBalance(0, false) >= price->price);
  }
}

void UpgradeElementUI::OnDoUpgrade() {
  UpgradeElement* e = Resolve();
  Player* p = player ? player.Get() : Player::Instance;
  if (!e || !p || !e->CheckLevelIndex()) return;  // at the maximum a press buys nothing
  // Read before the level goes up, since the price belongs to the level held now.
  const ElementPrice* price = e->GetCurrentElement(world().store());
  // Payment is the last condition, so nothing is taken without an upgrade, a player and a price,
  // and a refused payment leaves the level as it was.
  if (!price || !p->GetSoapId(price->price)) return;
  GameManager::VIB_Heavy_Instance();
  e->UpgradeLevelUp(world().store());
  if (UpgradeManager* registry = UpgradeManager::Instance) registry->OnDoUpgradPlayer();
}

}  // namespace cb
