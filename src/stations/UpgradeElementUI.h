// UpgradeElementUI: one upgrade's row in an upgrade panel: its price, the level it would buy, its level
// pips and the buy button, which takes the whole price in soap from the player's stack at once.
#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace cb {

class Player;
class ProgressBarsHandlersUI;
class UIButton;
class UIText;
struct UpgradeElement;

class UpgradeElementUI : public Component {
  CB_COMPONENT(UpgradeElementUI, Component)
 public:
  int UpgradeLayer = 0;  // ID of the upgrade shown
  Ref<UIText> PriceTxt;
  Ref<UIText> LevelTxt;
  Ref<UIButton> UpgradeButton;
  Ref<ProgressBarsHandlersUI> progressBarsHandlersUI;
  UpgradeElement* upgradeElement = nullptr;  // resolved from the registry on first use
  Ref<Player> player;

  void OnDoUpgrade();  // the buy button's handler
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  UpgradeElement* Resolve();
  EventHandle updatedHandle_;
};

}  // namespace cb
