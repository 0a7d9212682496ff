// Player: focus, punching and being busted.
#include "player/Player.h"

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "flow/UIManager.h"
#include "game/AnimationEventRelay.h"
#include "items/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SkinnedMeshRenderer.h"

namespace cb {

namespace {
// The entity as a prisoner the player punches; none for every other entity, which is focused only.
IPunchable* AsPrisoner(Entitie* e) {
  // A null entity passes through the cast as null, so callers may hand over an empty focus
  // unchecked.
  IPunchable* prisoner = dynamic_cast<IPunchable*>(e);
  return prisoner && prisoner->PunchedByThePlayer() ? prisoner : nullptr;
}

// The hit's entity: on the collider's object, else the nearest parent that has one (a station whose
// zone is a child of it).
Entitie* EntitieOf(Collider* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (Entitie* e = t->gameObject().GetComponent<Entitie>()) return e;
  return nullptr;
}
}  // namespace

void Player::ReflectFight(TypeBuilder<Player>& t) {
  t.Field("animationEventRelay", &Player::animationEventRelay)
      .Field("Strongnes", &Player::Strongnes)
      .Field("MaxStrongnes", &Player::MaxStrongnes)
      .Field("bustedPuff", &Player::bustedPuff)
      .Field("s_skinnedMeshRenderer", &Player::s_skinnedMeshRenderer)
      .Field("updatePop", &Player::updatePop)
      .Field("CheckRate", &Player::CheckRate)
      .Field("Raduis", &Player::Raduis)
      .Field("mask", &Player::mask)
      .Field("checkPivot", &Player::checkPivot)
      .Field("IsFighting", &Player::IsFighting)
      .Method("UpdateStrongness", &Player::UpdateStrongness)
      .Method("OnDoPunch", &Player::OnDoPunch);  // not OnAnimationEnded: the clip's event of that name
                                                  // reaches the relay, which passes it on
}

// The handles are kept because DisableFight can only take these two callbacks off the relay by
// them. Both lambdas hold a bare this, so each enable needs its matching disable before the
// character goes away.
void Player::EnableFight() {
  if (AnimationEventRelay* relay = animationEventRelay.Get()) {
    punchHandle_ = relay->Punch.Add([this](int count) { OnDoPunch(count); });
    animationEndHandle_ = relay->AnimationEnded.Add([this] { OnAnimationEnded(); });
  }
}

void Player::DisableFight() {
  if (AnimationEventRelay* relay = animationEventRelay.Get()) {
    relay->Punch.Remove(punchHandle_);
    relay->AnimationEnded.Remove(animationEndHandle_);
  }
}

// ---------------------------------------------------------------------------------------------
// Strength

void Player::UpdateStrengthDisplay() {
  SkinnedMeshRenderer* body = s_skinnedMeshRenderer.Get();
  // The weight is a percentage: a strength of 3 with a maximum of 12 gives 25. A zero maximum is
  // skipped because it would divide by zero.
  if (body && body->blendShapeCount() > 0 && MaxStrongnes != 0.0f)
    body->SetBlendShapeWeight(0, Strongnes / MaxStrongnes * 100.0f);
}

void Player::UpdateStrongness(float strong) {
  // Stored first, since UpdateStrengthDisplay reads the field and not the argument.
  Strongnes = strong;
  UpdateStrengthDisplay();
  if (TweenAnimation* pop = updatePop.Get()) pop->DOPlayForward();
}

// ---------------------------------------------------------------------------------------------
// Focus

void Player::UpdateFocus() {
  // F1. The focus timer runs always; the search only while standing with control.
  checkTime += world().time().deltaTime;
  if (checkTime >= CheckRate && !IsWalking && ControleActive) {
    checkTime = 0.0f;
    CheckUpdate();
  }

  // F2. Walking state: moving off drops the focus, the punching and the digging at once.
  if (IsDynWalking && !IsWalking) {
    // IsWalking remembers the state already handled, so this branch runs once per move-off and not
    // on every frame of the walk.
    IsWalking = true;
    if (Entitie* focus = FocusEntities.Get()) DoLeavingAction(focus);
    FocusEntities = nullptr;
    if (Animator* a = animator.Get()) {
      // Cleared here as well as in DoLeavingAction, which lowers the flag for prisoners only,
      // while OnReFocused can raise it for other entities.
      a->SetBool(AS_Punch, false);
      a->SetBool(AS_IsDigging, false);
    }
    IsFighting = false;
    StopDigging();
    direction = Vec3(0.0f);
  } else if (!IsDynWalking && IsWalking && ControleActive) {
    // Stopping searches at once instead of waiting out CheckRate, and the timer restarts so the
    // next search is a full interval away. Without control IsWalking stays set, and this step
    // waits until control returns.
    checkTime = 0.0f;
    IsWalking = false;
    CheckUpdate();
  }
}

// Takes a focus only when none is held, and lets go of a held one by distance alone, whatever the
// search found. The buffer has room for one collider, so one candidate is looked at per call.
void Player::CheckUpdate() {
  const Vec3 centre = checkPivot ? checkPivot->position() : transform().position();
  colliders[0] = nullptr;
  const int hits = world().GetSystem<PhysicsWorld>().OverlapSphere(centre, Raduis, colliders, 1, mask);
  Collider* hit = hits > 0 ? colliders[0] : nullptr;
  colliders[0] = nullptr;  // the buffer never keeps a collider past the search
  if (hit && !FocusEntities) {
    Entitie* e = EntitieOf(hit);
    if (e && e != this && !e->IsOnService && !e->IsBusy()) {
      // Set before the action, so that whatever the action calls already finds this entity as the
      // focus.
      FocusEntities = e;
      DoEntitieAction(e);
    }
  } else if (Entitie* focus = FocusEntities.Get()) {
    // The extra unit keeps the focus from flickering at the edge: with a radius of 2 it is dropped
    // only beyond 3. The distance runs to the entity's origin, while the search already succeeds
    // on touching its collider.
    if (glm::distance(centre, focus->transform().position()) > Raduis + 1.0f) {
      DoLeavingAction(focus);
      FocusEntities = nullptr;
    }
  }
}

void Player::DoEntitieAction(Entitie* e) {
  if (IPunchable* prisoner = AsPrisoner(e)) {
    prisoner->SetIsPunched(true, this, this);
    Animator* a = animator.Get();
    // A prisoner who is walking off is still focused, but the character neither turns to him nor
    // swings.
    if (!prisoner->WalkingOff()) {
      direction = math::SafeNormalize(e->transform().position() - transform().position());
      if (a) a->SetBool(AS_Punch, true);
    } else {
      direction = Vec3(0.0f);
      if (a) a->SetBool(AS_Punch, false);
      IsFighting = false;
    }
  }
  e->OnFocused(this);
}

// Undoes DoEntitieAction but leaves FocusEntities as it is; the callers clear it right afterwards.
void Player::DoLeavingAction(Entitie* e) {
  if (IPunchable* prisoner = AsPrisoner(e)) {
    prisoner->SetIsPunched(false, this, nullptr);
    if (Animator* a = animator.Get()) a->SetBool(AS_Punch, false);
    IsFighting = false;
    direction = Vec3(0.0f);
  }
  e->OnLeaved();
}

void Player::OnReFocused(Entitie* e) {
  if (AsPrisoner(e)) {
    FocusEntities = e;
    DoEntitieAction(e);
  }
  if (Animator* a = animator.Get()) a->SetBool(AS_Punch, true);
}

// Only the punching ends here: the focus and the facing direction stay, and CheckUpdate drops the
// focus later by distance.
void Player::OnReLeaved(Entitie* entitie) {
  if (Animator* a = animator.Get()) a->SetBool(AS_Punch, false);
  IsFighting = false;
}

// ---------------------------------------------------------------------------------------------
// Punching

void Player::OnDoPunch(int count) {
  IPunchable* prisoner = AsPrisoner(FocusEntities.Get());
  if (!prisoner) return;
  // A count of 0 still lands one hit, and a count of 3 lands three, each at full strength.
  const int hits = count == 0 ? 1 : count;
  for (int i = 0; i < hits; ++i) prisoner->GetPuniched(Strongnes);
  IsFighting = true;
  GameManager::VIB_Soft_Instance();
  sounds::Play(world(), Sfx::Punch);
}

void Player::OnAnimationEnded() {
  // Strength is cut to a whole number and then halved: 7.5 gives 7, then 3, so the pick is drawn
  // from Range(0, 3). Below 2 there is nothing to choose from and attack type 0 is used.
  const int variants = static_cast<int>(Strongnes) / 2;
  if (Animator* a = animator.Get()) a->SetInteger(AS_AttackType, variants > 0 ? world().random().Range(0, variants) : 0);
}

// ---------------------------------------------------------------------------------------------
// Busted

void Player::OnBusted(Entitie* from) {
  StopMoving();
  bustedPolice = from;
  if (from) {
    const Vec3 d = math::SafeNormalize(from->transform().position() - transform().position());
    // Turns the character's back to the captor. With a captor towards (0.6, 0, 0.8) he faces
    // (-0.6, 0, -0.8); the height is dropped to keep him upright. A captor at the same spot or
    // straight above leaves no direction, so the rotation stays.
    const Vec3 away(-d.x, 0.0f, -d.z);
    if (glm::length(away) > 0.0f) transform().SetRotation(math::LookRotation(away, math::Up()));
  }
  if (cameraManager) cameraManager->positionIndex = 2;
  // With control off, UpdateFocus stops searching, so the focus released below is not picked up
  // again.
  ControleActive = false;
  // A busted character lets go of what he held: a prisoner kept in his grip would stay held, and take
  // him back into a punch, while the player has no control.
  if (Entitie* focus = FocusEntities.Get()) DoLeavingAction(focus);
  FocusEntities = nullptr;
  if (Animator* a = animator.Get()) a->SetBool(AS_Punch, false);
  IsFighting = false;
  // Must come before BrokeHammer, which would otherwise draw a spare hammer from the stack into
  // the hand.
  DropCarriedItems();
  BrokeHammer();
  if (ParticleSystem* puff = bustedPuff.Get()) puff->Play();
  sounds::Play(world(), Sfx::Bust);
  SetAnimTrigger(AS_Busted);
  world().GetSystem<Scheduler>().After(
      BUSTED_PANEL_DELAY,
      [] {
        Log::Info("Busted");
        if (UIManager* ui = UIManager::Instance) {
          // Hiding comes first, or it would take the busted panel away too.
          ui->HideAll();
          ui->ShowBustedPanel();
        }
      },
      /*unscaled=*/false, this);
}

void Player::ReleaseBustedPolice() {
  // Does nothing when there is no captor or when the captor is not an officer.
  if (auto* officer = dynamic_cast<IOfficer*>(bustedPolice.Get())) officer->WalkOn();
}

}  // namespace cb
