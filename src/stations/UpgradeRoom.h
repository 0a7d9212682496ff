// UpgradeRoom: a zone that shows its upgrade panel while the player is inside: the panel's tween plays
// forward on entry and backwards on exit. Runs OnUpgradeFired after each purchase while active.
#pragma once

#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/Component.h"

namespace cb {

class TriggerArea;
class TweenAnimation;

class UpgradeRoom : public Component {
  CB_COMPONENT(UpgradeRoom, Component)
 public:
  Ref<TweenAnimation> UpgradePanel;  // on the panel object
  Ref<TriggerArea> triggerArea;
  ActionList OnUpgradeFired;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();
  void Hide();
  Ref<TriggerArea> boundZone_;
  EventHandle enterHandle_, exitHandle_, upgradedHandle_;
};

// UpgradeUIShop: marks a shop panel; no behaviour of its own.
class UpgradeUIShop : public Component {
  CB_COMPONENT(UpgradeUIShop, Component)
};

}  // namespace cb
