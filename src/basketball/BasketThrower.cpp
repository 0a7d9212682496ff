/*
 * Pays the player's thrower in pick-ups on a stack instead of a plain number. Goals add to the
 * stack and the rival's goals take from it through DownScore, while currentSoap is read back from
 * the stack's size whenever OnStackChanged fires. That subscription lasts from OnEnable to
 * OnDisable.
 */
#include "basketball/BasketThrower.h"

#include "basketball/Basket.h"
#include "game/UpgradeManager.h"
#include "items/ItemPref.h"
#include "items/StackerHandler.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketThrower)

void BasketThrower::Reflect(TypeBuilder<BasketThrower>& t) {
  t.Field("itemPref_Basket", &BasketThrower::itemPref_Basket)
      .Field("stackerHandler", &BasketThrower::stackerHandler)
      .Field("upgradeElements", &BasketThrower::upgradeElements)
      .Field("SoapPerGoal", &BasketThrower::SoapPerGoal)
      .Method("DownScore", &BasketThrower::DownScore)
      .Method("SetIdleDurationX", &BasketThrower::SetIdleDurationX)
      .Method("SetIdleDurationY", &BasketThrower::SetIdleDurationY)
      .Method("SetFaultRange", &BasketThrower::SetFaultRange);
}

void BasketThrower::OnEnable() {
  BallThrower::OnEnable();
  if (StackerHandler* stack = stackerHandler.Get()) stackHandle_ = stack->OnStackChanged.Add([this] { OnStackChanged(); });
}

void BasketThrower::OnDisable() {
  if (StackerHandler* stack = stackerHandler.Get()) stack->OnStackChanged.Remove(stackHandle_);
  stackHandle_ = {};
  BallThrower::OnDisable();
}

void BasketThrower::OnFirstFrame() {
  UpgradeManager* registry = UpgradeManager::Instance;
  if (!registry) return;
  // Each track has to be registered before OnDoUpdate below, which applies the levels to what the
  // registry knows. Without a registry the authored waits and aim stay as they are.
  for (UpgradeElement& element : upgradeElements) registry->AddUpgradeElement(element.ID, element, this);
  registry->OnDoUpdate();  // applies the bought levels through their action lists
}

void BasketThrower::OnBallTaken(Basket& ball) {
  if (ItemPref* pickup = ball.itemPref.Get()) pickup->OnPickedUp = true;  // nobody takes it from his hand
}

void BasketThrower::OnBallLaunched(Basket& ball) {
  if (ItemPref* pickup = ball.itemPref.Get()) pickup->OnPickedUp = false;  // once it lands, anyone may
}

void BasketThrower::OnGoal() {
  StackerHandler* stack = stackerHandler.Get();
  const ItemPref* reward = itemPref_Basket.Get();
  // Checked before anything is created, so a goal without a stack or a reward leaves no stray
  // pick-up in the world.
  if (!stack || !reward) return;
  ItemPref& soap = world().Instantiate(*reward, stack->transform().position(), math::Identity());
  stack->AddItemPref(soap);
}

void BasketThrower::OnStackChanged() {
  const StackerHandler* stack = stackerHandler.Get();
  currentSoap = stack ? static_cast<int>(stack->itemPrefs.size()) : 0;
  ShowSoap();
}

void BasketThrower::DownScore() {
  StackerHandler* stack = stackerHandler.Get();
  if (!stack) return;
  // Pick-ups destroyed elsewhere may still be listed; the newest one that exists goes.
  while (!stack->itemPrefs.empty()) {
    // A destroyed pick-up reads as null here. With A, B and a destroyed C listed, C is dropped
    // from the list and B is the one taken; an empty stack loses nothing.
    ItemPref* last = stack->itemPrefs.back().Get();
    if (!last) {
      stack->itemPrefs.pop_back();
      continue;
    }
    // Taken off the stack while it still exists, so that the list keeps no entry for a destroyed
    // pick-up.
    stack->RemoveItemPref(last);
    world().Destroy(last->gameObject());
    return;
  }
}

}  // namespace cb
