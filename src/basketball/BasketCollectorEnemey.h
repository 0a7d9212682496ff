// BasketCollectorEnemey: the inmate who keeps the rival's side of the yard supplied. He waits at home
// until the rival finds the rack more than half empty and sends him out; then he walks from one thrown
// ball to the next, taking every pick-up he passes onto his carried stack, and once he carries enough
// to fill the rack he walks to its refill point, unloads one ball every paidRate seconds and walks home.
// He never wanders: his own steps choose all his destinations.
#pragma once

#include <vector>

#include "characters/AIEntitie.h"
#include "items/ThrownBalls.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class BasketCollector;
class Collider;
class Inventory;
class ItemPref;
class Items;

class BasketCollectorEnemey : public AIEntitie {
  CB_COMPONENT(BasketCollectorEnemey, AIEntitie)
 public:
  // The rival's thrown balls nobody has collected yet, shared by every carrier.
  static inline std::vector<Ref<ItemPref>>& basketsThrowed = ThrownBalls::list;

  Ref<Inventory> m_inventory;          // his carried stack
  Ref<Items> currency;                 // the basketball kind
  float paidRate = 0.1f;               // seconds between two unloaded balls
  Ref<BasketCollector> basketCollectorP;  // the rack he refills
  float detectRaduis = 1.0f;           // pick-up search radius
  LayerMask EnemeyHanderMask = LayerMask::Everything();  // layers of the pick-ups he takes
  bool isCollecting = false;           // out gathering balls
  bool isRefilling = false;            // heading for the refill point
  Ref<ItemPref> itepPref_Basketball;   // the pick-up found by the last search
  Vec3 StartPosition{0.0f};            // home: where he stood on his first frame
  bool IsBasketBallDetected = false;   // the last search hit something
  Collider* colliderBuffers[1] = {};   // the search's result slot, emptied after each search
  bool paidProcess = false;            // unloading at the rack
  float paidTime = 0.0f;               // since the last unloaded ball

  // Rack places still free minus the balls he carries.
  int countNeeded() const;
  int CarriedBalls() const;  // 0 when he carries none

  void StartMission();  // sent out to gather; ignored while he heads for the rack or unloads there
  void OnItemRecieved(Items* item) override;

  void OnStart() override;
  void OnUpdate() override;
  void OnReachedDistination() override;
  void SetWalkDisination(AIWalkebelPoint* point) override {}  // his own steps choose where he goes

 private:
  void Route();
  void Unload();
  void Gather();
  void UnloadLanded();
  void WalkHome();
  int inFlight_ = 0;  // unloaded balls still flying to the rack
};

}  // namespace cb
