#include "characters/PrisonWorker.h"

#include <algorithm>
#include <string>

#include "flow/GameManager.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "items/Hammer.h"
#include "items/TransferManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallGroupGlobalManager.h"
#include "walls/WallHandler.h"

namespace cb {

namespace {

// The callback a digger leaves on the wall he strikes; a type of its own so that he clears only his.
struct DiggerWallCallback {
  Ref<PrisonWorker> digger;
  void operator()() const {
    if (PrisonWorker* d = digger.Get()) d->OnWallDestoryed();
  }
};

// Where a digger walks to reach a wall: the point of its solid volume nearest to him, at his height.
// Walking to the wall's centre would hand the navigation a point inside the wall's cut, which may
// snap to the far side of a wall that still closes the way; he would stop short of it for good.
Vec3 ApproachPoint(const WallHandler& wall, const Vec3& from) {
  const Collider* solid = wall.wallPartsCollider.Get();
  if (!solid) return wall.transform().position();
  const Bounds b = solid->bounds();
  return Vec3(std::clamp(from.x, b.min.x, b.max.x), from.y, std::clamp(from.z, b.min.z, b.max.z));
}

Transform* HandOverPoint(Entitie& e) {
  Transform* t = e.fromTrans.Get();
  return t ? t : &e.transform();
}

}  // namespace

CB_DEFINE_COMPONENT(PrisonWorker)

void PrisonWorker::Reflect(TypeBuilder<PrisonWorker>& t) {
  t.Field("ID", &PrisonWorker::ID)
      .Field("Save", &PrisonWorker::Save)
      .Field("currency", &PrisonWorker::currency)
      .Field("hammerCurrency", &PrisonWorker::hammerCurrency)
      .Field("PriceText", &PrisonWorker::PriceText)
      .Field("PaidRate", &PrisonWorker::PaidRate)
      .Field("v_TurnSmoothness", &PrisonWorker::v_TurnSmoothness)
      .Field("PrixCount", &PrisonWorker::PrixCount)
      .Field("triggerArea", &PrisonWorker::triggerArea)
      .Field("hammer", &PrisonWorker::hammer)
      .Field("stateGFX", &PrisonWorker::stateGFX)
      .Field("stateGFX2", &PrisonWorker::stateGFX2)
      .Field("detectRate", &PrisonWorker::detectRate)
      .Field("detectRaduis", &PrisonWorker::detectRaduis)
      .Field("wallHanderMask", &PrisonWorker::wallHanderMask)
      .Field("currentPaid", &PrisonWorker::currentPaid)
      .Field("currentInCharge", &PrisonWorker::currentInCharge)
      .Field("paidTime", &PrisonWorker::paidTime)
      .Field("IsHired", &PrisonWorker::IsHired)
      .Field("IsPaiding", &PrisonWorker::IsPaiding)
      .Field("IsBuyed", &PrisonWorker::IsBuyed)
      .Field("IsDigging", &PrisonWorker::IsDigging)
      .Field("direction", &PrisonWorker::direction)
      .Field("IsWallDetected", &PrisonWorker::IsWallDetected)
      .Field("processTime", &PrisonWorker::processTime)
      .Field("paidProcess", &PrisonWorker::paidProcess)
      .Method("PickHammer", &PrisonWorker::PickHammer)
      .Method("BrokeHammer", &PrisonWorker::BrokeHammer)
      .Method("UseHammer", &PrisonWorker::UseHammer)
      .Method("OnWallDestoryed", &PrisonWorker::OnWallDestoryed);
}

// ---------------------------------------------------------------------------------------------
// Zone

void PrisonWorker::OnEnable() {
  if (TriggerArea* zone = triggerArea.Get()) {
    enterHandle_ = zone->Triggered.Add([this] { OnZoneEntered(); });
    exitHandle_ = zone->Exit.Add([this] { OnZoneLeft(); });
    // The player came or went while he was switched off: take the zone as it is now.
    if (!IsBuyed && IsPaiding != zone->OnEntered) {
      paidTime = 0.0f;
      IsPaiding = zone->OnEntered;
    }
  }
}

void PrisonWorker::OnDisable() {
  if (TriggerArea* zone = triggerArea.Get()) {
    zone->Triggered.Remove(enterHandle_);
    zone->Exit.Remove(exitHandle_);
  }
  enterHandle_ = {};
  exitHandle_ = {};
}

// A working digger ignores the player: nothing is paid or handed over while he has a hammer.
void PrisonWorker::OnZoneEntered() {
  if (IsBuyed) return;
  paidTime = 0.0f;
  IsPaiding = true;
  StopMoving();
  const Player* p = player ? player.Get() : Player::Instance;
  if (p) direction = math::SafeNormalize(p->transform().position() - transform().position());
}

void PrisonWorker::OnZoneLeft() {
  if (IsBuyed) return;
  paidTime = 0.0f;
  IsPaiding = false;
  direction = Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Start and saving

void PrisonWorker::OnStart() {
  currentPaid = PrixCount;
  SavedProgress saved(world().store(), ID, Save);
  if (saved.active()) {
    // A saved price above the full price (the price was lowered since) asks for the full price.
    currentPaid = std::clamp(saved.GetInt(TraderCount_SAVEKEY, PrixCount), 0, std::max(0, PrixCount));
    IsHired = saved.GetInt(TraderBuyed_SAVEKEY, 0) == 1;
    currentInCharge = PrixCount - currentPaid;
    RefreshLabel();
  }
  if (currentPaid <= 0) {
    RefreshLabel();
    paidProcess = false;
    IsPaiding = false;
    IsBuyed = false;
    // Paid in full but quit before the last item landed: he was bought, so he is hired now rather
    // than standing for sale with nothing left to draw.
    if (!IsHired && PrixCount > 0 && saved.active()) {
      IsHired = true;
      SaveData();
    }
  }
  if (IsHired) {
    currentInCharge = 0;
    if (GameObject* g = stateGFX.Get()) g->SetActive(false);
    if (GameObject* g = stateGFX2.Get()) g->SetActive(true);
  } else {
    if (GameObject* g = stateGFX.Get()) g->SetActive(true);
    if (GameObject* g = stateGFX2.Get()) g->SetActive(false);
  }
  if (Hammer* h = hammer.Get()) h->gameObject().SetActive(false);
  RefreshLabel();
  StopMoving();
}

void PrisonWorker::SaveData() {
  // Price items still in the air have left the player's saved stack, so they count as paid here:
  // a restart neither loses them nor asks for them again.
  SavedProgress saved(world().store(), ID, Save);
  saved.SetInt(TraderCount_SAVEKEY, std::max(0, currentPaid - inFlight_));
  saved.SetInt(TraderBuyed_SAVEKEY, IsHired ? 1 : 0);
}

void PrisonWorker::RefreshLabel() {
  if (UIText* label = PriceText.Get()) label->SetText(std::to_string(currentPaid));
}

// ---------------------------------------------------------------------------------------------
// The frame

void PrisonWorker::OnUpdate() {
  if (!player) player = Player::Instance;
  FacingStep(direction, v_TurnSmoothness);
  PaymentStep();
  DigStep();
}

void PrisonWorker::PaymentStep() {
  if (!IsPaiding || IsBuyed || currentInCharge >= PrixCount) return;
  paidTime += world().time().deltaTime;
  if (paidTime < PaidRate) return;
  paidTime = 0.0f;
  Player* p = player.Get();
  if (!p) return;
  Ref<PrisonWorker> self(this);

  if (!IsHired) {
    const auto landed = [self] {
      if (PrisonWorker* d = self.Get()) d->OnHiringItemLanded();
    };
    if (p->GetSoap(this, 1, currency.Get(), landed)) {
      ++currentInCharge;
      ++inFlight_;
      SaveData();
      GameManager::VIB_Soft_Instance();
    }
    return;
  }

  if (paidProcess) return;  // one hammer at a time
  const auto delivered = [self] {
    if (PrisonWorker* d = self.Get()) d->OnHammerDelivered();
  };
  if (p->IsPickingAHammer) {
    // The hammer in the player's hand is the one handed over.
    TransferManager* flights = TransferManager::Instance;
    const Items* kind = hammerCurrency.Get();
    if (!flights || !kind) return;
    flights->DoTransfers(HandOverPoint(*p), HandOverPoint(*this), *kind, 1, this, delivered);
    p->BrokeHammer();
    paidProcess = true;
    GameManager::VIB_Soft_Instance();
  } else if (p->GetSoap(this, 1, hammerCurrency.Get(), delivered)) {
    paidProcess = true;
    GameManager::VIB_Soft_Instance();
  }
}

void PrisonWorker::DigStep() {
  WallHandler* target = targetWallHandler.Get();
  // 1. A wall that went away, or fell under someone else's callback, ends the strike.
  if (target && target->isDestroyed) {
    OnWallDestoryed();
    target = nullptr;
  }
  if (!target && IsDigging) {
    IsDigging = false;
    SetAnimBool(AS_IsDigging, false);
    StartMoving();
  }
  if (!IsBuyed || IsDigging) return;

  processTime += world().time().deltaTime;
  if (processTime < detectRate) return;
  processTime = 0.0f;

  auto& physics = world().GetSystem<PhysicsWorld>();
  const int hits = physics.OverlapSphere(transform().position(), detectRaduis, colliderBuffers, 1, wallHanderMask);
  Collider* hit = hits > 0 ? colliderBuffers[0] : nullptr;
  colliderBuffers[0] = nullptr;  // never kept past the check
  WallHandler* found = hit ? hit->gameObject().GetComponent<WallHandler>() : nullptr;
  if (found && found->isDestroyed) found = nullptr;
  IsWallDetected = found != nullptr;

  if (found) {
    if (!target) {
      targetWallHandler = found;
      StrikeStart();
    } else if (found != target) {
      IsDigging = false;
      targetWallHandler = found;  // a nearer wall on the way takes over; striking starts at a later check
      WorldDestination = ApproachPoint(*found, transform().position());
      StartMoving();
      direction = Vec3(0.0f);
    } else {
      StrikeStart();
    }
    return;
  }
  // Every new target is also handed to the agent as his destination: a walking digger would otherwise
  // keep walking to the wall he just broke and stand there for good.
  if (target) {
    const Vec3 at = ApproachPoint(*target, transform().position());
    if (glm::distance(at, WorldDestination) > 0.25f) OnDirty = true;
    WorldDestination = at;
    if (OnStop) StartMoving();
    return;
  }
  IsDigging = false;
  targetWallHandler = WallGroupGlobalManager::getClosedWallGroup(&transform());
  if (const WallHandler* next = targetWallHandler.Get()) WorldDestination = ApproachPoint(*next, transform().position());
  StartMoving();
  direction = Vec3(0.0f);
}

void PrisonWorker::StrikeStart() {
  WallHandler* wall = targetWallHandler.Get();
  if (!wall) return;
  wall->OnWallDestroyed = DiggerWallCallback{Ref<PrisonWorker>(this)};
  IsDigging = true;
  const Vec3 to = wall->transform().position() - transform().position();
  direction = math::SafeNormalize(Vec3(to.x, 0.0f, to.z));
  SetAnimBool(AS_IsDigging, true);
  OnReachedDistination();
  StopMoving();
}

// ---------------------------------------------------------------------------------------------
// Hiring and hammers

void PrisonWorker::OnHiringItemLanded() {
  if (inFlight_ > 0) --inFlight_;
  --currentPaid;  // one per item, whatever it is worth
  RefreshLabel();
  if (currentPaid > 0) return;
  RefreshLabel();
  IsBuyed = true;
  currentInCharge = 0;
  paidProcess = false;
  IsHired = true;
  IsPaiding = false;
  StartMission();
  GameManager::VIB_Success_Instance();
  SaveData();
}

void PrisonWorker::OnHammerDelivered() {
  paidProcess = false;
  IsPaiding = false;
  IsBuyed = true;
  StartMission();
  GameManager::VIB_Success_Instance();
}

void PrisonWorker::StartMission() {
  targetWallHandler = WallGroupGlobalManager::getClosedWallGroup(&transform());
  if (const WallHandler* wall = targetWallHandler.Get()) WorldDestination = ApproachPoint(*wall, transform().position());
  if (GameObject* g = stateGFX.Get()) g->SetActive(false);
  if (GameObject* g = stateGFX2.Get()) g->SetActive(false);
  PickHammer();
  StartMoving();
  direction = Vec3(0.0f);
}

void PrisonWorker::PickHammer() {
  if (Hammer* h = hammer.Get()) {
    h->gameObject().SetActive(true);
    h->Revive();
  }
}

void PrisonWorker::UseHammer() {
  if (!targetWallHandler) return;
  if (Hammer* h = hammer.Get()) h->use(*this);  // the last use breaks it and drops the wall
  if (WallHandler* wall = targetWallHandler.Get()) wall->HammerHit();
}

void PrisonWorker::DropTargetCallback() {
  if (WallHandler* wall = targetWallHandler.Get())
    if (wall->OnWallDestroyed.target<DiggerWallCallback>()) wall->OnWallDestroyed = nullptr;
}

void PrisonWorker::OnWallDestoryed() {
  SetAnimBool(AS_IsDigging, false);
  DropTargetCallback();
  targetWallHandler = {};
  IsDigging = false;
  direction = Vec3(0.0f);
}

void PrisonWorker::BrokeHammer() {
  if (Hammer* h = hammer.Get()) h->gameObject().SetActive(false);
  SetAnimBool(AS_IsDigging, false);
  if (targetWallHandler) {
    if (const WallGroupGlobal* group = WallGroupGlobalManager::getClosedWallGroupGlobal(&transform()))
      if (const Transform* wait = group->FreeWorkersPosition.Get()) WorldDestination = wait->position();
    DropTargetCallback();
  }
  targetWallHandler = {};
  IsBuyed = false;
  IsDigging = false;
  if (GameObject* g = stateGFX.Get()) g->SetActive(false);
  if (GameObject* g = stateGFX2.Get()) g->SetActive(true);
  StartMoving();
  direction = Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// Walking

void PrisonWorker::SetWalkDisination(AIWalkebelPoint*) {
  if (const WallHandler* wall = targetWallHandler.Get()) WorldDestination = ApproachPoint(*wall, transform().position());
  else StopMoving();  // no wandering without a wall to go for
}

void PrisonWorker::OnReachedDistination() {
  if (IsBuyed)
    if (Hammer* h = hammer.Get()) h->gameObject().SetActive(true);
  StopMoving();
}

}  // namespace cb
