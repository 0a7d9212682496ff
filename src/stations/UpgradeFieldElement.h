// UpgradeFieldElement: a floor zone that buys the next level of one upgrade item by item. While the
// player stands still in it, it draws one item every PaidRate seconds; when the level's price has
// landed the upgrade levels up and the field asks for the next level's price, until the maximum.
// What was paid towards the level being bought is saved, so a restart asks only for the rest; a level
// bought meanwhile at the upgrade room's panel keeps it paid towards the next level.
#pragma once

#include "game/Entitie.h"
#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"
#include "stations/PaymentLoop.h"

namespace cb {

class CameraManager;
class Items;
class Player;
class ProgressBarsHandlersUI;
class TriggerArea;
class UIText;
struct UpgradeElement;

class UpgradeFieldElement : public Entitie {
  CB_COMPONENT(UpgradeFieldElement, Entitie)
 public:
  static constexpr const char* UpgradeFieldPaid_SAVEKEY = "UpgradeFieldPaid_";  // + UpgradeLayer

  int UpgradeLayer = 0;          // ID of the upgrade bought here
  Ref<Items> currency;           // the accepted item
  float PaidRate = 0.06f;        // least seconds between draws
  Ref<UIText> PriceText;
  Ref<UIText> LevelTxt;
  Ref<TriggerArea> triggerArea;
  Ref<ProgressBarsHandlersUI> progressBarsHandlersUI;
  ActionList OnPaidEvent;        // for every item that lands
  UpgradeElement* upgradeElement = nullptr;  // resolved from the registry
  float paidTime = 0.0f;
  int currentInCharge = 0;       // items drawn in this cycle
  int currentPaid = 0;           // remaining price of this cycle
  Ref<Player> player;
  Ref<CameraManager> cameraManager;
  bool IsInitiated = false;      // the upgrade was found
  bool Active = false;           // the upgrade is below its maximum
  bool IsPaiding = false;        // the player is inside the zone
  int PrixCount = 0;             // price of the current level

  virtual void OnCurrentPaidChanged();  // label refresh

  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  bool Resolve();
  void ShowLevel();
  void OnItemLanded();
  void CompleteLevel();
  void SaveProgress();
  void GiveBackAtMaximum();
  void GiveBack(int count);  // of the currency, to the wallet or the player's stack
  bool LoadProgress();  // true when it completed the level
  int inFlight_ = 0;             // drawn from the player, not landed yet
  int cycleLevel_ = -1;          // the upgrade's level this cycle's price is of (-1: none yet)
  bool progressLoaded_ = false;
  PaymentLoop loop_;
  EventHandle updatedHandle_;
};

}  // namespace cb
