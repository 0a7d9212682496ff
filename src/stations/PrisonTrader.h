// PrisonTrader: takes its whole price in one draw while the player stands in its zone, and when that
// batch has landed runs its paid hooks. It trades again every PaidRate seconds for as long as the
// player stays and can pay the whole price; it never takes part of one. Nothing is saved.
#pragma once

#include "game/Entitie.h"
#include "platform/scene/ActionList.h"
#include "stations/PaymentLoop.h"

namespace cb {

class Items;
class Player;
class TriggerArea;
class UIText;

class PrisonTrader : public Entitie {
  CB_COMPONENT(PrisonTrader, Entitie)
 public:
  Ref<Items> currency;           // the accepted item
  Ref<UIText> PriceText;         // shows PrixCount (set when the trader is authored)
  float PaidRate = 0.5f;         // least seconds between trades
  int PrixCount = 30;            // price of one trade, in items
  Ref<TriggerArea> triggerArea;
  ActionList OnPaidEvent;        // once per completed trade
  float paidTime = 0.0f;
  Ref<Player> player;
  bool IsPaiding = false;        // the player is inside the zone

  virtual void OnValidateOver() {}
  virtual void OnCurrentPaidChanged();  // shows PrixCount
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual bool AllowGettingPaid() { return true; }  // whether the loop may draw this frame
  virtual void OnDrawn() {}                          // a whole price has left the player, its batch in the air
  virtual void OnPaid() {}                           // after each completed trade
  void OnItemRecieved(Items*) override {}            // trades are counted by the flight's completion

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnTradeLanded();
  PaymentLoop loop_;
};

}  // namespace cb
