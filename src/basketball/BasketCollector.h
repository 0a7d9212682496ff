// BasketCollector: the yard's ball rack, a fixed row of ball places shown or hidden. Throwers take their
// balls from it; the player refills it by standing in its zone with basketballs on his stack (one ball
// every CollectingRate seconds, through the payment loop), and the ball carrier refills it from the
// balls he gathered. Its fill is not saved: a run starts with as many balls as the player does not
// carry, so the yard's balls stay the same in number between the rack and the player's stack.
#pragma once

#include <functional>
#include <vector>

#include "game/Entitie.h"
#include "platform/scene/ActionList.h"
#include "stations/PaymentLoop.h"

namespace cb {

class Basket;
class Inventory;
class Items;
class Player;
class TriggerArea;
class UIText;

class BasketCollector : public Entitie {
  CB_COMPONENT(BasketCollector, Entitie)
 public:
  using LandingAction = std::function<void()>;

  Ref<Items> basketItem;                    // the basketball kind
  Ref<TriggerArea> triggerArea;             // the rack's zone
  float CollectingRate = 0.2f;              // least seconds between two draws from the player
  Ref<UIText> collectingCount_Text;         // shows currentCollecting
  ActionList OnCollecting;                  // each time a ball lands in the rack
  std::vector<Ref<Basket>> basketCollections;  // the ball places in fill order; their number is the capacity
  Ref<Transform> aiRefillPoint;             // where the ball carrier stands to unload
  bool OnCached = false;                    // the starting fill has been made
  bool IsCollecting = false;                // the player is in the zone
  float collectingTime = 0.0f;              // since the last draw attempt
  int currentCollecting = 0;                // balls in the rack, counting those on their way in
  Ref<Player> player;

  int MaxCollecting() const { return Count(); }
  int Count() const { return static_cast<int>(basketCollections.size()); }
  bool IsFull() const { return currentCollecting >= Count(); }
  int remainingCount() const { return Count() - currentCollecting; }
  bool IsAvailble() const { return currentCollecting > 0; }

  // Takes the top ball for a thrower; false (nothing changes) when the rack is empty.
  bool GetBasketBall();
  // Reserves the next free place for a ball being delivered and hands `onComplete` the action to run
  // when it lands. A full rack reserves nothing and never calls back: false.
  bool AddBasketBall(const std::function<void(LandingAction)>& onComplete);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  void StartingFill();
  LandingAction LandingFor(int place);
  void ShowCount();
  void SubscribeToPlayer();
  PaymentLoop loop_;
  EventHandle loadedHandle_;
  Ref<Inventory> loadedFrom_;  // the stack whose OnLoaded loadedHandle_ is on
};

}  // namespace cb
