// PrisonWorker: a digger for hire. While the player stands in his zone he draws his price from the
// player item by item; once paid he is hired for good. A hired digger with a hammer walks to the
// nearest wall and strikes it until it falls, then goes for the next one; when his hammer wears out he
// walks to the waiting spot of the nearest wall group and waits for the player to bring him another
// (the one in the player's hand first, else one from the player's stack). He always starts a run
// without a hammer: only his hiring is saved.
#pragma once

#include "characters/AIEntitie.h"
#include "game/Interfaces.h"
#include "platform/core/Event.h"
#include "platform/scene/TypeInfo.h"  // LayerMask

namespace cb {

class Collider;
class GameObject;
class Hammer;
class Items;
class Player;
class TriggerArea;
class UIText;
class WallHandler;

class PrisonWorker : public AIEntitie, public IHammerUse {
  CB_COMPONENT(PrisonWorker, AIEntitie)
 public:
  static constexpr const char* TraderCount_SAVEKEY = "TraderCount_";  // remaining price, in items
  static constexpr const char* TraderBuyed_SAVEKEY = "TraderBuyed_";  // 1: hired
  static constexpr const char* AS_IsDigging = "IsDigging";

  int ID = 0;  // 0: never saved
  bool Save = false;
  Ref<Items> currency;             // what pays his price
  Ref<Items> hammerCurrency;       // the hammer kind he takes as a new hammer
  Ref<UIText> PriceText;           // shows currentPaid
  float PaidRate = 0.5f;           // least seconds between two draws
  float v_TurnSmoothness = 5.0f;   // turn rate of the facing step
  int PrixCount = 30;              // the hiring price, in items (one per item, whatever it is worth)
  Ref<TriggerArea> triggerArea;    // the player pays or hands over a hammer here
  Ref<Hammer> hammer;              // the hammer in his hand, with its wear
  Ref<GameObject> stateGFX;        // shown while he is for sale
  Ref<GameObject> stateGFX2;       // shown while he is hired and has no hammer
  float detectRate = 0.1f;         // seconds between wall checks
  float detectRaduis = 1.0f;       // world units: wall check radius around him
  LayerMask wallHanderMask;        // layers of breakable walls
  Ref<WallHandler> targetWallHandler;  // the wall he heads for or strikes
  int currentPaid = 30;            // remaining price, in items
  int currentInCharge = 0;         // items drawn toward the price
  float paidTime = 0.0f;           // since the last draw attempt
  Ref<Player> player;              // Player.Instance, taken when unset
  bool IsHired = false;            // the price is paid (saved)
  bool IsPaiding = false;          // the player is in his zone
  bool IsBuyed = false;            // has a working hammer and is on the job (not saved)
  bool IsDigging = false;          // striking targetWallHandler
  Vec3 direction{0.0f};            // facing-step direction
  bool IsWallDetected = false;     // the last wall check found a wall
  Collider* colliderBuffers[1] = {};  // wall check buffer, emptied after each check
  float processTime = 0.0f;        // since the last wall check
  bool paidProcess = false;        // a hammer is on its way to him

  void PickHammer() override;   // shows his hammer, fully restored
  void BrokeHammer() override;  // his hammer wore out: off to wait for a new one
  void UseHammer();             // one strike, at the dig swing's strike moment
  void OnWallDestoryed();       // his wall fell
  void OnItemRecieved(Items*) override {}  // arrivals are counted by the flights' completions

  void OnStart() override;
  void OnUpdate() override;
  void SetWalkDisination(AIWalkebelPoint* point) override;
  void OnReachedDistination() override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnZoneEntered();
  void OnZoneLeft();
  void PaymentStep();
  void DigStep();
  void StrikeStart();
  void StartMission();
  void OnHiringItemLanded();
  void OnHammerDelivered();
  void SaveData();
  void RefreshLabel();
  void DropTargetCallback();

  EventHandle enterHandle_;
  EventHandle exitHandle_;
  int inFlight_ = 0;  // price items drawn from the player, not landed yet
};

}  // namespace cb
