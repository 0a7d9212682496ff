// CoinsTrader: sells one item (BuyItem, usually a hammer) for a price paid one item at a time while the
// player stands in its zone. When the last paid item lands the item sold flies to the player, who takes
// it up, and the price starts again: it sells any number of times. Progress towards the next sale is
// saved.
#pragma once

#include "game/Entitie.h"
#include "platform/scene/ActionList.h"
#include "stations/PaymentLoop.h"

namespace cb {

class CameraManager;
class Items;
class Player;
class TriggerArea;
class UIText;

class CoinsTrader : public Entitie {
  CB_COMPONENT(CoinsTrader, Entitie)
 public:
  static constexpr const char* TraderCount_SAVEKEY = "TraderCount_";

  int ID = 0;                    // 0: never saved
  bool Save = false;
  Ref<Items> currency;           // the accepted item
  Ref<Items> BuyItem;            // the item sold
  Ref<UIText> PriceText;         // remaining price, or "Free"
  float PaidRate = 0.5f;         // least seconds between draws
  int PrixCount = 30;            // price of one sale, in items
  Ref<TriggerArea> triggerArea;
  ActionList OnPaidEvent;        // for every paid item that lands, and for every free grant
  Ref<CameraManager> cameraManager;
  float paidTime = 0.0f;
  Ref<Player> player;
  int currentInCharge = 0;       // items drawn towards the current sale
  int currentPaid = 30;          // remaining price of the current sale
  bool IsFree = false;           // the next draw is a free grant
  bool IsPaiding = false;        // the player is inside the zone

  virtual void OnValidateOver() {}
  virtual void OnCurrentPaidChanged();
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  void OnItemRecieved(Items*) override {}  // landings are counted by the flight's completion

  void ChangeToFree();  // grants one BuyItem now, without payment

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnPaidItemLanded();
  void CompleteSale();
  void GiveItem(bool sale);
  void SaveData();

  PaymentLoop loop_;
  int inFlight_ = 0;          // drawn from the player, not landed yet
  int soldInFlight_ = 0;      // sold items flying to the player
  bool saleOwed_ = false;     // loaded with the whole price paid: the sale completes on the first frame
};

}  // namespace cb
