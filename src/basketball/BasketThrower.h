// BasketThrower: the player's thrower. Every goal he scores puts one soap pick-up on his stack, where
// the player collects it; upgrades bought by the player shorten his waits and tighten his aim.
#pragma once

#include <vector>

#include "basketball/BallThrower.h"
#include "game/UpgradeElement.h"

namespace cb {

class ItemPref;
class StackerHandler;

class BasketThrower : public BallThrower {
  CB_COMPONENT(BasketThrower, BallThrower)
 public:
  Ref<ItemPref> itemPref_Basket;          // the reward pick-up (soap) added per goal
  Ref<StackerHandler> stackerHandler;     // his stack of reward pick-ups
  std::vector<UpgradeElement> upgradeElements;  // his upgrade tracks (their levels call the setters)
  int SoapPerGoal = 2;                    // kept for the designer; every goal adds exactly one pick-up

  void OnGoal() override;
  void DownScore();  // the rival scored: the newest reward pick-up goes
  void SetIdleDurationX(float value) { m_IdleDuration.x = value; }
  void SetIdleDurationY(float value) { m_IdleDuration.y = value; }
  void SetFaultRange(float value) { RangeFault = value; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnFirstFrame() override;
  void OnBallTaken(Basket& ball) override;
  void OnBallLaunched(Basket& ball) override;

 private:
  void OnStackChanged();
  EventHandle stackHandle_;
};

}  // namespace cb
