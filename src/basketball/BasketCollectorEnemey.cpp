#include "basketball/BasketCollectorEnemey.h"

#include <algorithm>

#include "basketball/BasketCollector.h"
#include "game/Items.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/TransferManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketCollectorEnemey)

void BasketCollectorEnemey::Reflect(TypeBuilder<BasketCollectorEnemey>& t) {
  t.Field("m_inventory", &BasketCollectorEnemey::m_inventory)
      .Field("currency", &BasketCollectorEnemey::currency)
      .Field("paidRate", &BasketCollectorEnemey::paidRate)
      .Field("basketCollectorP", &BasketCollectorEnemey::basketCollectorP)
      .Field("detectRaduis", &BasketCollectorEnemey::detectRaduis)
      .Field("EnemeyHanderMask", &BasketCollectorEnemey::EnemeyHanderMask)
      .Field("isCollecting", &BasketCollectorEnemey::isCollecting)
      .Field("isRefilling", &BasketCollectorEnemey::isRefilling)
      .Field("StartPosition", &BasketCollectorEnemey::StartPosition)
      .Field("paidProcess", &BasketCollectorEnemey::paidProcess)
      .Field("paidTime", &BasketCollectorEnemey::paidTime)
      .Method("StartMission", &BasketCollectorEnemey::StartMission);
}

int BasketCollectorEnemey::CarriedBalls() const {
  Inventory* inv = m_inventory.Get();
  const Items* ball = currency.Get();
  return inv && ball ? std::max(0, inv->GetItemCountById(ball->ID, true)) : 0;
}

int BasketCollectorEnemey::countNeeded() const {
  const BasketCollector* rack = basketCollectorP.Get();
  return (rack ? rack->remainingCount() : 0) - CarriedBalls();
}

void BasketCollectorEnemey::StartMission() {
  // Once on his way to the rack or unloading there he finishes that first: sent out again then, he
  // would head for the rack once more after unloading and never reach it from home.
  if (isRefilling || paidProcess) return;
  StartMoving();
  isCollecting = true;
}

void BasketCollectorEnemey::OnItemRecieved(Items* item) {
  Inventory* inv = m_inventory.Get();
  if (!item || !inv) return;
  for (int i = 0; i < item->AddCount; ++i) inv->AddItem(*item);
}

void BasketCollectorEnemey::OnStart() {
  StartPosition = transform().position();
  WorldDestination = StartPosition;  // sent out with nothing listed yet, he stays where he is
  StopMoving();
}

void BasketCollectorEnemey::OnUpdate() {
  Route();
  if (paidProcess) Unload();
  else if (isCollecting && !isRefilling) Gather();
}

void BasketCollectorEnemey::Route() {
  BasketCollector* rack = basketCollectorP.Get();
  if (isRefilling || paidProcess || !isCollecting || !rack || rack->IsFull()) return;
  const ItemPref* next = nullptr;
  for (const Ref<ItemPref>& r : basketsThrowed)
    if (const ItemPref* p = r.Get(); p && !p->OnPickedUp) {
      next = p;
      break;
    }
  // He heads for the rack as soon as he carries enough to fill it, also when the ball that made it
  // enough was the last one listed. And with an empty rack nobody throws, so no ball will be listed
  // again: what he carries goes to the rack now instead of staying with him for good.
  const bool nothingToFetch = !next && rack->currentCollecting == 0 && CarriedBalls() > 0;
  if (countNeeded() <= 0 || nothingToFetch) {
    isCollecting = false;
    isRefilling = true;
    if (const Transform* point = rack->aiRefillPoint.Get()) WorldDestination = point->position();
    OnDirty = true;
    return;
  }
  if (basketsThrowed.empty()) return;
  if (next) WorldDestination = next->transform().position();
  OnDirty = true;
}

void BasketCollectorEnemey::Unload() {
  BasketCollector* rack = basketCollectorP.Get();
  const Items* ball = currency.Get();
  if (!rack || !ball) return;
  if (CarriedBalls() <= 0) {
    if (inFlight_ == 0) WalkHome();  // arrived empty-handed, or every landing is in: nothing keeps him here
    return;
  }
  // A full rack takes no more: the balls left over stay on his stack for his next trip, and he goes
  // home once the balls already flying have landed.
  if (rack->IsFull()) {
    if (inFlight_ == 0) WalkHome();
    return;
  }
  paidTime += world().time().deltaTime;
  if (paidTime < paidRate) return;
  paidTime = 0.0f;
  if (Inventory* inv = m_inventory.Get()) inv->PopItem(ball->ID);
  Ref<BasketCollectorEnemey> self(this);
  ++inFlight_;
  rack->AddBasketBall([self](BasketCollector::LandingAction landing) {
    BasketCollectorEnemey* carrier = self.Get();
    TransferManager* flights = TransferManager::Instance;
    const Items* ballKind = carrier ? carrier->currency.Get() : nullptr;
    BasketCollector* to = carrier ? carrier->basketCollectorP.Get() : nullptr;
    if (!carrier || !flights || !ballKind || !to) {
      if (landing) landing();  // nothing to fly with: the ball is in the rack at once
      if (carrier) carrier->UnloadLanded();
      return;
    }
    Transform* from = carrier->fromTrans ? carrier->fromTrans.Get() : &carrier->transform();
    Transform* into = to->fromTrans ? to->fromTrans.Get() : &to->transform();
    flights->DoTransfers(from, into, *ballKind, 1, to, [self, landing] {
      if (landing) landing();
      if (BasketCollectorEnemey* c = self.Get()) c->UnloadLanded();
    });
  });
}

void BasketCollectorEnemey::UnloadLanded() {
  if (inFlight_ > 0) --inFlight_;
  const BasketCollector* rack = basketCollectorP.Get();
  if (!paidProcess) return;
  if (CarriedBalls() <= 0 || (inFlight_ == 0 && rack && rack->IsFull())) WalkHome();
}

void BasketCollectorEnemey::WalkHome() {
  paidProcess = false;
  paidTime = 0.0f;
  WorldDestination = StartPosition;
  OnDirty = true;
  StartMoving();
}

void BasketCollectorEnemey::Gather() {
  auto& physics = world().GetSystem<PhysicsWorld>();
  const int hits = physics.OverlapSphere(transform().position(), detectRaduis, colliderBuffers, 1, EnemeyHanderMask);
  IsBasketBallDetected = hits > 0;
  Collider* hit = colliderBuffers[0];
  colliderBuffers[0] = nullptr;
  if (!IsBasketBallDetected || !hit) return;
  ItemPref* pickup = hit->gameObject().GetComponent<ItemPref>();
  itepPref_Basketball = pickup;
  if (!pickup || !pickup->OnActive || pickup->OnPickedUp) return;
  pickup->OnPickedUp = true;
  Ref<BasketCollectorEnemey> self(this);
  Transform* anchor = fromTrans ? fromTrans.Get() : &transform();
  pickup->PickedUp(anchor, [self](Items& delivered) {
    if (BasketCollectorEnemey* c = self.Get()) delivered.OnReachedDistination(*c);
    else delivered.DoDestroy();
  });
}

void BasketCollectorEnemey::OnReachedDistination() {
  if (!isRefilling) return;
  const BasketCollector* rack = basketCollectorP.Get();
  const Transform* point = rack ? rack->aiRefillPoint.Get() : nullptr;
  if (!point) return;
  const Vec3 p = transform().position();
  if (glm::distance(p, Vec3(point->position().x, p.y, point->position().z)) > ReachedThreshold) return;
  isRefilling = false;
  paidProcess = true;
  StopMoving();
}

}  // namespace cb
