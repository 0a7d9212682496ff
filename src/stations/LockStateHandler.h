// LockStateHandler: a paid zone that keeps part of the prison closed until the player has paid its
// price in one kind of item. While the player stands in its zone it draws one item every PaidRate
// seconds; each landing lowers the remaining price by the item's worth, and at zero the station opens:
// graphics switch, the camera focus ends, linked hide/show objects open, the state is saved.
#pragma once

#include <vector>

#include "game/Entitie.h"
#include "platform/scene/ActionList.h"
#include "stations/PaymentLoop.h"

namespace cb {

class CameraFollowTarget;
class GameObject;
class HideShowHandler;
class Items;
class Transform;
class TriggerArea;
class UIText;

class LockStateHandler : public Entitie {
  CB_COMPONENT(LockStateHandler, Entitie)
 public:
  static constexpr const char* LOCKSTATE_SAVEKEY = "LockState_";
  static constexpr const char* TraderCount_SAVEKEY = "TraderCount_";

  Ref<Transform> SpawnPoint;        // where the player is set down on opening; none: stays put
  int ID = 0;                       // 0: never saved
  bool Save = false;
  Ref<Items> currency;              // the accepted item template; its ID selects what is drawn
  bool Locked = true;               // the state when nothing is saved
  Ref<GameObject> LockedGFX;        // shown while locked
  Ref<GameObject> UnLockedGFX;      // shown while open
  Ref<GameObject> StateGfx;         // the price display, shown while locked
  Ref<UIText> PriceText;            // the remaining price (a HUD or world label)
  float PaidRate = 0.2f;            // least seconds between two draws
  int PrixCount = 50;               // the full price
  Ref<TriggerArea> triggerArea;     // entering and leaving start and stop the draw
  Ref<CameraFollowTarget> cameraFollowTarget;  // the camera focus ended on opening
  Ref<HideShowHandler> hideShowHandler;        // opened with the station
  std::vector<Ref<HideShowHandler>> hideShowHandlers;
  ActionList OnLoaded;              // at load when a saved state exists, and after opening
  ActionList OnPaid;                // for every item that lands while locked
  ActionList OnPaidComplete;        // once, at the moment of opening
  int currentPaid = 50;             // remaining price
  int currentInCharge = 0;          // items drawn towards this price
  float paidTime = 0.0f;
  bool IsLocked = true;
  bool IsPaiding = false;           // the player is inside the zone

  virtual void OnValidateOver() {}
  virtual void OnCurrentPaidChanged();  // refreshes the price label
  virtual void OnStart() {}
  virtual void OnUpdate() {}

  void ChangeLockState(bool locked);  // state and graphics; does not save
  void OnItemRecieved(Items* item) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  void LoadData();
  void SaveData();
  // The opening, on the landing that pays the last unit, or at load for a station saved locked with
  // nothing left to pay (then without moving the player or the success pulse).
  void Open(bool atLoad);
  void OpenLinkedObjects();  // the hide/show objects opened with the station, each saving its state

 private:
  PaymentLoop loop_;
  int inFlight_ = 0;  // drawn from the player, not landed yet
};

}  // namespace cb
