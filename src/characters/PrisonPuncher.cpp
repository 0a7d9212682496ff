#include "characters/PrisonPuncher.h"

#include <algorithm>
#include <string>

#include "characters/PrisonsP.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/AnimationEventRelay.h"
#include "game/Items.h"
#include "game/SavedProgress.h"
#include "game/TriggerArea.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/PaymentLoop.h"

namespace cb {

CB_DEFINE_COMPONENT(PrisonPuncher)

void PrisonPuncher::Reflect(TypeBuilder<PrisonPuncher>& t) {
  t.Field("ID", &PrisonPuncher::ID)
      .Field("Save", &PrisonPuncher::Save)
      .Field("animationEventRelay", &PrisonPuncher::animationEventRelay)
      .Field("currency", &PrisonPuncher::currency)
      .Field("PriceText", &PrisonPuncher::PriceText)
      .Field("Strongnes", &PrisonPuncher::Strongnes)
      .Field("PaidRate", &PrisonPuncher::PaidRate)
      .Field("v_TurnSmoothness", &PrisonPuncher::v_TurnSmoothness)
      .Field("v_hangoutDuration", &PrisonPuncher::v_hangoutDuration)
      .Field("PrixCount", &PrisonPuncher::PrixCount)
      .Field("OnHired", &PrisonPuncher::OnHired)
      .Field("triggerArea", &PrisonPuncher::triggerArea)
      .Field("stateGFX", &PrisonPuncher::stateGFX)
      .Field("detectRaduis", &PrisonPuncher::detectRaduis)
      .Field("EnemeyHanderMask", &PrisonPuncher::EnemeyHanderMask)
      .Method("OnDoPunch", &PrisonPuncher::OnDoPunch);
}

void PrisonPuncher::Awake() {
  AIEntitie::Awake();
  if (!animationEventRelay) animationEventRelay = GetComponent<AnimationEventRelay>();
}

void PrisonPuncher::OnEnable() {
  if (AnimationEventRelay* relay = animationEventRelay.Get())
    punchHandle_ = relay->Punch.Add([this](int count) { OnDoPunch(count); });
  if (TriggerArea* zone = triggerArea.Get()) {
    enterHandle_ = zone->Triggered.Add([this] { OnZoneEntered(); });
    exitHandle_ = zone->Exit.Add([this] { OnZoneExit(); });
  }
}

void PrisonPuncher::OnDisable() {
  if (AnimationEventRelay* relay = animationEventRelay.Get()) relay->Punch.Remove(punchHandle_);
  if (TriggerArea* zone = triggerArea.Get()) {
    zone->Triggered.Remove(enterHandle_);
    zone->Exit.Remove(exitHandle_);
  }
}

// ---------------------------------------------------------------------------------------------
// For sale

void PrisonPuncher::OnStart() {
  currentPaid = PrixCount;
  SavedProgress saved(world().store(), ID, Save);
  if (saved.active()) {
    currentPaid = std::clamp(saved.GetInt(TraderCount_SAVEKEY, PrixCount), 0, std::max(0, PrixCount));
    currentInCharge = PrixCount - currentPaid;
  }
  ShowPrice();
  StopMoving();
  // The price was paid to the last item in an earlier run: he is the player's fighter from the start.
  if (saved.active() && currentPaid == 0 && PrixCount > 0) Bought();
}

void PrisonPuncher::ShowPrice() {
  if (UIText* label = PriceText.Get()) label->SetText(std::to_string(currentPaid));
}

// Items in flight have already left the player's saved stack: the saved price counts them as paid.
void PrisonPuncher::SaveData() {
  SavedProgress saved(world().store(), ID, Save);
  saved.SetInt(TraderCount_SAVEKEY, std::max(0, currentPaid - inFlight_));
}

void PrisonPuncher::OnZoneEntered() {
  if (IsBuyed) return;
  paidTime = 0.0f;
  IsPaiding = true;
  StopMoving();
  if (Player* p = Player::Instance) {
    const Vec3 d = p->transform().position() - transform().position();
    direction = math::SafeNormalize(Vec3(d.x, 0.0f, d.z));
  }
}

void PrisonPuncher::OnZoneExit() {
  if (IsBuyed) return;
  IsPaiding = false;
  paidTime = 0.0f;
  direction = Vec3(0.0f);
}

void PrisonPuncher::OnBoughtArrival() {
  if (inFlight_ > 0) --inFlight_;
  if (IsBuyed) return;  // a late landing after he was bought counts for nothing
  currentPaid -= 1;
  ShowPrice();
  if (currentPaid > 0) return;
  Bought();
  GameManager::VIB_Success_Instance();
  OnHired.Invoke();
}

void PrisonPuncher::Bought() {
  currentPaid = PrixCount;
  ShowPrice();
  timeDuration = 1000.0f;  // draws a walk point at his next wandering step
  currentInCharge = 0;
  IsPaiding = false;
  IsBuyed = true;
  StartMission();
}

void PrisonPuncher::StartMission() {
  if (GameObject* g = stateGFX.Get()) g->SetActive(false);
  StartMoving();
  direction = Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// The frame

void PrisonPuncher::OnUpdate() {
  const float dt = world().time().deltaTime;

  // 1. The player, once there is one.
  if (!player) player = Player::Instance;

  // 2. Turn toward the player paying or the prisoner fought.
  FacingStep(direction, v_TurnSmoothness);

  // 3. Payment loop.
  const bool mayDraw = IsPaiding && !IsBuyed && currentInCharge < PrixCount;
  Ref<PrisonPuncher> self(this);
  const auto result = PaymentLoop::Step(*this, paidTime, mayDraw, PaidRate, 1, currency.Get(), [self] {
    if (PrisonPuncher* p = self.Get()) p->OnBoughtArrival();
  });
  if (result == PaymentLoop::Result::Drawn) {
    ++currentInCharge;
    ++inFlight_;
    SaveData();
    GameManager::VIB_Soft_Instance();
  }

  // 4. Follow the chosen prisoner. One who is gone ends the fight, so he is never left holding nobody.
  if (IsFighting && !prisonsP) GiveUpFight();
  if (PrisonsP* prisoner = prisonsP.Get()) {
    WorldDestination = prisoner->transform().position();
    const Vec3 d = prisoner->transform().position() - transform().position();
    direction = math::SafeNormalize(Vec3(d.x, 0.0f, d.z));
    OnDirty = true;
  } else {
    direction = Vec3(0.0f);
  }

  // 5. Nothing more while for sale or busy with a prisoner.
  if (!IsBuyed || IsFighting) return;

  // 6. Rest after a fight.
  if (hangTime > 0.0f) {
    hangTime -= dt;
    return;
  }

  // 7. Search.
  colliderBuffers[0] = nullptr;
  const int hits = world().GetSystem<PhysicsWorld>().OverlapSphere(transform().position(), detectRaduis, colliderBuffers,
                                                                    1, EnemeyHanderMask);
  Collider* hit = hits > 0 ? colliderBuffers[0] : nullptr;
  colliderBuffers[0] = nullptr;
  IsEnemeyDetected = hit != nullptr;

  // 8. A free prisoner: run to him. One already held stays followed but is not grabbed.
  if (hit) {
    prisonsP = hit->gameObject().GetComponent<PrisonsP>();
    PrisonsP* prisoner = prisonsP.Get();
    if (!prisoner || prisoner->IsPunched) return;
    IsFighting = true;
    IsWalking = false;
    hangTime = v_hangoutDuration;
    UpdateSpeed();
    StartMission();
    return;
  }

  // 9. Nobody near: wander on.
  if (OnStop) StartMoving();
}

void PrisonPuncher::SetWalkDisination(AIWalkebelPoint* point) {
  if (IsFighting)
    if (PrisonsP* prisoner = prisonsP.Get()) {
      WorldDestination = prisoner->transform().position();
      return;
    }
  AIEntitie::SetWalkDisination(point);
}

void PrisonPuncher::OnReachedDistination() {
  if (!IsFighting) return;
  PrisonsP* prisoner = prisonsP.Get();
  if (!prisoner) return;
  const Vec3 d = prisoner->transform().position() - transform().position();
  direction = math::SafeNormalize(Vec3(d.x, 0.0f, d.z));
  if (!IsOnFighting) {
    // The player (or another fighter) got him first: the prisoner ignores a second holder, so there
    // would be nobody to punch and no break-free to end the fight.
    if (prisoner->PunchedFrom && prisoner->PunchedFrom.Get() != this) {
      GiveUpFight();
      return;
    }
    IsOnFighting = true;
    prisoner->SetIsPunched(true, this, this);
    SetAnimBool(AS_Punch, true);
  }
  StopMoving();
}

void PrisonPuncher::OnDoPunch(int count) {
  PrisonsP* prisoner = prisonsP.Get();
  if (!prisoner) return;
  const int hits = count == 0 ? 1 : count;
  for (int i = 0; i < hits; ++i) prisoner->GetPuniched(Strongnes);
  sounds::Play(world(), Sfx::Punch, 0.6f);  // a hired fighter's punches, a little quieter than the player's
}

void PrisonPuncher::OnReLeaved(Entitie* entitie) {
  if (!IsOnFighting) return;
  IsFighting = false;
  IsOnFighting = false;
  if (PrisonsP* prisoner = prisonsP.Get()) prisoner->SetIsPunched(false, this, nullptr);
  prisonsP = nullptr;
  SetAnimBool(AS_Punch, false);
  StartMoving();
}

void PrisonPuncher::GiveUpFight() {
  if (IsOnFighting)
    if (PrisonsP* prisoner = prisonsP.Get()) prisoner->SetIsPunched(false, this, nullptr);
  IsFighting = false;
  IsOnFighting = false;
  prisonsP = nullptr;
  SetAnimBool(AS_Punch, false);
  StartMoving();
}

}  // namespace cb
