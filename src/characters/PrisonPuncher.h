// PrisonPuncher: a fighter for hire. Before he is bought he stands at his spot with his price over his
// head and the player pays him item by item from his zone. Bought, he wanders his walk layer; a free
// prisoner within `detectRaduis` is run to, grabbed and punched until he breaks free, soap bursting out
// as it does for the player. After each fight he rests `v_hangoutDuration` seconds.
#pragma once

#include "characters/AIEntitie.h"
#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/TypeInfo.h"  // LayerMask

namespace cb {

class AnimationEventRelay;
class GameObject;
class Items;
class Player;
class PrisonsP;
class TriggerArea;
class UIText;

class PrisonPuncher : public AIEntitie {
  CB_COMPONENT(PrisonPuncher, AIEntitie)
 public:
  static constexpr const char* TraderCount_SAVEKEY = "TraderCount_";
  static constexpr const char* AS_Punch = "Punch";

  int ID = 0;                            // 0: never saved
  bool Save = false;                     // whether the remaining price is stored
  Ref<AnimationEventRelay> animationEventRelay;  // its punch event drives his punches; his own when empty
  Ref<Items> currency;                   // the item kind that pays his price
  Ref<UIText> PriceText;                 // shows currentPaid
  float Strongnes = 2.0f;                // strength of each punch
  float PaidRate = 0.5f;                 // least seconds between two draws
  float v_TurnSmoothness = 5.0f;         // facing-step turn rate
  float v_hangoutDuration = 7.0f;        // rest after a fight before the next search, seconds
  int PrixCount = 30;                    // the price, in items (whatever each is worth)
  Ref<TriggerArea> triggerArea;          // his zone
  Ref<GameObject> stateGFX;              // price display, hidden once he is bought
  float detectRaduis = 1.0f;             // radius of the prisoner search
  LayerMask EnemeyHanderMask;            // collision layers of prisoners
  ActionList OnHired;                    // once, when the last item of his price lands (not on a load)
  int currentPaid = 30;                  // remaining price in items
  int currentInCharge = 0;               // items drawn toward the price
  float paidTime = 0.0f;
  float hangTime = 0.0f;                 // rest time left
  Ref<Player> player;
  bool IsPaiding = false;                // the player is in his zone
  bool IsBuyed = false;                  // bought (this run)
  Vec3 direction{0.0f};                  // facing-step direction
  Ref<PrisonsP> prisonsP;                // the prisoner he follows or fights
  bool IsEnemeyDetected = false;         // the last search found a collider
  bool IsFighting = false;               // he has chosen a prisoner
  bool IsOnFighting = false;             // he holds the prisoner
  Collider* colliderBuffers[1] = {};     // search buffer, emptied after each search

  void OnDoPunch(int count);
  void OnReLeaved(Entitie* entitie) override;
  void OnItemRecieved(Items* item) override {}  // arrivals are counted by the flight's completion

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void SetWalkDisination(AIWalkebelPoint* point) override;
  void OnReachedDistination() override;

 private:
  void OnZoneEntered();
  void OnZoneExit();
  void OnBoughtArrival();
  void StartMission();
  void Bought();
  void GiveUpFight();
  void SaveData();
  void ShowPrice();

  EventHandle enterHandle_, exitHandle_, punchHandle_;
  int inFlight_ = 0;  // drawn items not yet landed
};

}  // namespace cb
