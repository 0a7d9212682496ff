/*
 * Runs one prisoner by three flags: held (IsPunched), walking off (IsHangning) and fallen
 * (IsFall). A puncher takes or releases him through SetIsPunched and calls GetPuniched for a blow;
 * OnUpdate fills the hold timer, turns a full one into a walk-off, and at its end frees him or
 * resumes the hold. IsPunched stays set through a walk-off and PunchedFrom tells whether anyone
 * still has him, so the two are read together. While neither held nor walking off, a prisoner with
 * DoOnService also counts toward a visit to a reserved room.
 */
#include "characters/PrisonsP.h"

#include <algorithm>
#include <string>

#include "flow/GameSounds.h"
#include "items/ItemPref.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/PassiveIncomeManager.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {

CB_DEFINE_COMPONENT(PrisonsP)

void PrisonsP::Reflect(TypeBuilder<PrisonsP>& t) {
  t.Field("DoOnService", &PrisonsP::DoOnService)
      .Field("v_TurnSmoothness", &PrisonsP::v_TurnSmoothness)
      .Field("Strongnes", &PrisonsP::Strongnes)
      .Field("itemPref", &PrisonsP::itemPref)
      .Field("robedDelay", &PrisonsP::robedDelay)
      .Field("hangoutDelay", &PrisonsP::hangoutDelay)
      .Field("popUpAnimation", &PrisonsP::popUpAnimation)
      .Field("punchProgression", &PrisonsP::punchProgression)
      .Field("hangningEmoji", &PrisonsP::hangningEmoji)
      .Field("spawnPivot", &PrisonsP::spawnPivot)
      .Field("ServiceRoomTime", &PrisonsP::ServiceRoomTime)
      .Field("v_punchSLideProgression", &PrisonsP::v_punchSLideProgression)
      .Field("v_punchTextProgression", &PrisonsP::v_punchTextProgression)
      .Method("Fall", &PrisonsP::Fall)
      .Method("GetUp", &PrisonsP::GetUp)
      .Method("GetPuniched", &PrisonsP::GetPuniched);
}

void PrisonsP::SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}

// Clears the three pose triggers before setting the new one, so a request the animator has not
// consumed yet cannot play after it.
void PrisonsP::ExclusiveTrigger(const char* name) {
  ResetAnimTrigger(anime_ReleaseHostag);
  ResetAnimTrigger(anime_TakeHostage);
  ResetAnimTrigger(anime_Slip);
  SetAnimTrigger(name);
}

void PrisonsP::OnStart() { m_ServiceRoomTime = world().random().Range(ServiceRoomTime.x, ServiceRoomTime.y); }

// ---------------------------------------------------------------------------------------------
// Being held and punched

bool PrisonsP::SetIsPunched(bool active, Entitie* from, IReceiver* receiver) {
  (void)receiver;  // drops land on the floor; the puncher collects them like any pick-up
  if (PunchedFrom && PunchedFrom.Get() != from) return true;  // another holder has him
  if (active) {
    PunchedFrom = from;
    // During a walk-off only the holder is noted; the grab takes effect in OnUpdate once
    // hangoutTime runs out.
    if (!IsHangning) {
      if (from) {
        const Vec3 d = math::SafeNormalize(from->transform().position() - transform().position());
        direction = Vec3(d.x, 0.0f, d.z);
      }
      if (!IsPunched) {
        StopMoving();
        IsPunched = true;
        robedTime = 0.0f;
        SetShown(punchProgression, true);
        SetShown(hangningEmoji, false);
        if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayForward();
        ExclusiveTrigger(anime_TakeHostage);
        ShowProgress();
      }
    }
  } else {
    PunchedFrom = nullptr;
    direction = Vec3(0.0f);
    // Let go during a walk-off, he keeps walking, and the empty PunchedFrom makes OnUpdate call
    // Release at the end.
    if (!IsHangning) {
      if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayBackwards();
      ExclusiveTrigger(anime_ReleaseHostag);
      IsPunched = false;
      SetShown(punchProgression, false);
      SetShown(hangningEmoji, false);
      StartMoving();
    }
  }
  return true;
}

void PrisonsP::GetPuniched(float strongnes) {
  SetAnimTrigger(anime_Punched);
  // A toughness of 0 or less would divide by zero: such a prisoner takes the punch at full strength.
  damage += strongnes / static_cast<float>(Strongnes > 0 ? Strongnes : 1);
  // Damage adds up over punches until it reaches 1, then all of it is spent on one burst. With
  // Strongnes 2, two punches of strength 1 add 0.5 each and give one soap; a single punch of
  // strength 10 adds 5 and gives two, since 2.5 is cut to 2.
  if (damage >= 1.0f) {
    const int count = std::max(1, static_cast<int>(damage * 0.5f));
    for (int i = 0; i < count; ++i) SpawnSoap();
    damage = 0.0f;
  }
}

void PrisonsP::SpawnSoap() {
  const ItemPref* prefab = itemPref.Get();
  if (!prefab) return;
  Random& random = world().random();
  const Vec3 base = spawnPivot ? spawnPivot->position() : transform().position() + Vec3(0.0f, 1.0f, 0.0f);
  const float a = random.Range(-0.2f, 0.2f), b = random.Range(-0.2f, 0.2f), c = random.Range(-0.2f, 0.2f);
  const Vec3 at = base + Vec3(a, b, c);
  const Quat rotation = math::Euler(static_cast<float>(random.Range(0, 360)), static_cast<float>(random.Range(0, 360)),
                                    static_cast<float>(random.Range(0, 360)));
  ItemPref& soap = world().Instantiate(*prefab, at, rotation);
  if (Rigidbody* body = soap.rb.Get()) body->AddForce(Vec3(0.0f, 50.0f, 0.0f));
}

void PrisonsP::ShowProgress() {
  const float progress = robedDelay > 0.0f ? robedTime / robedDelay : 1.0f;
  if (UIImage* bar = v_punchSLideProgression.Get()) bar->SetFillAmount(progress);
  if (UIText* label = v_punchTextProgression.Get())
    label->SetText(std::to_string(static_cast<int>(progress * 100.0f)) + "%");
}

// Ends a walk-off with nobody holding him. No StartMoving is needed, because breaking free already
// set him walking.
void PrisonsP::Release() {
  if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayBackwards();
  ExclusiveTrigger(anime_ReleaseHostag);
  IsPunched = false;
  SetShown(punchProgression, false);
  SetShown(hangningEmoji, false);
  direction = Vec3(0.0f);
}

// ---------------------------------------------------------------------------------------------
// The frame

void PrisonsP::OnUpdate() {
  const float dt = world().time().deltaTime;

  // 1. Turn toward the holder.
  FacingStep(direction, v_TurnSmoothness);

  // 2. End of a walk-off: released, or taken again by the holder who still has him (the player).
  if (IsHangning && hangoutTime <= 0.0f) {
    IsHangning = false;
    if (!IsPunched || !PunchedFrom) {
      Release();
    } else {
      // IsPunched was not cleared, so the hold simply resumes. robedTime was zeroed when he broke
      // free and stood still since, so the full robedDelay has to pass again.
      if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayForward();
      SetShown(punchProgression, true);
      SetShown(hangningEmoji, false);
      ExclusiveTrigger(anime_TakeHostage);
      if (Player::Instance) Player::Instance->OnReFocused(this);
    }
  }

  // 3. Timers: the first matching branch only.
  if (IsPunched) {
    if (IsHangning) {
      hangoutTime -= dt;
    } else {
      robedTime += dt;
      ShowProgress();
    }
  } else if (IsHangning) {
    hangoutTime -= dt;
  } else if (DoOnService) {
    ServiceStep(dt);
  } else if (robedTime >= 0.0f) {
    // Until this has drained IsBusy still reports him busy: after one second of holding that takes
    // about two seconds.
    robedTime -= 0.5f * dt;  // partial hold progress fades at half speed
  }

  // 4. Break free.
  if (robedTime >= robedDelay) {
    IsWalking = false;
    robedTime = 0.0f;
    UpdateSpeed();
    StartMoving();
    timeDuration = 100.0f;
    BehaviourUpdate();
    ExclusiveTrigger(anime_ReleaseHostag);
    IsHangning = true;
    SetShown(punchProgression, false);
    SetShown(hangningEmoji, true);
    hangoutTime = hangoutDelay;
    // Told last, when WalkingOff already answers true: a holder who replies with
    // SetIsPunched(false) then only gives up his claim and does not restart the walk.
    if (Entitie* holder = PunchedFrom.Get()) holder->OnReLeaved(this);
  }
}

// Counts up to the drawn wait, then tries once for a room. The clock restarts with a new wait
// whether or not a room is free, so with the default range a failed try is followed by another 5
// to 12 seconds of waiting.
void PrisonsP::ServiceStep(float dt) {
  if (!IsOnService) serviceTime += dt;
  if (serviceTime >= m_ServiceRoomTime && !IsOnService) {
    serviceTime = 0.0f;
    IsOnService = true;
    m_ServiceRoomTime = world().random().Range(ServiceRoomTime.x, ServiceRoomTime.y);
    passiveIncomeRoom = PassiveIncomeManager::GetFreePasssiveIncomeRoom();
    if (S_PassiveIncomeRoom* room = passiveIncomeRoom.Get()) {
      room->isOnRecerve = true;
      WorldDestination = room->transform().position();
      IsWalking = false;
      UpdateSpeed();
      StartMoving();
    } else {
      IsOnService = false;
    }
  }
}

// During a visit the offered point is dropped and the room kept as the goal, so a new walk point
// cannot lead him away. If the room no longer exists he wanders as usual.
void PrisonsP::SetWalkDisination(AIWalkebelPoint* point) {
  if (IsOnService) {
    if (S_PassiveIncomeRoom* room = passiveIncomeRoom.Get()) {
      WorldDestination = room->transform().position();
      return;
    }
  }
  AIEntitie::SetWalkDisination(point);
}

void PrisonsP::OnReachedDistination() {
  S_PassiveIncomeRoom* room = passiveIncomeRoom.Get();
  if (!room) return;
  StopMoving();
  Ref<PrisonsP> self(this);
  room->StartAction([self] {
    PrisonsP* p = self.Get();
    if (!p) return;
    // A fighter may have grabbed him inside the room: he stays with his holder then.
    if (!p->IsHangning && !p->IsPunched) p->StartMoving();
    // Cleared even when he is held, or the service clock would never run again.
    p->passiveIncomeRoom = nullptr;
    p->IsOnService = false;
  });
}

// ---------------------------------------------------------------------------------------------
// Knock-down

void PrisonsP::Fall() {
  SpawnSoap();
  SpawnSoap();
  StopMoving();
  IsFall = true;
  sounds::Play(world(), Sfx::Fall);
  SetShown(hangningEmoji, true);
  ExclusiveTrigger(anime_Slip);
  // GetUp is given by name, so renaming it means changing this string and its entry in Reflect
  // too. Until it runs, IsFall keeps IsBusy true.
  world().GetSystem<Scheduler>().Invoke(*this, "GetUp", GET_UP_DELAY);
}

void PrisonsP::GetUp() {
  StartMoving();
  IsFall = false;
  SetShown(hangningEmoji, false);
  // The fall may have displaced the model; it sits under the walker, never the walker itself.
  Transform* model = animator ? &animator->transform() : nullptr;
  // If the animator sits on the walker, its child is used instead: easing the walker to local zero
  // would drag him to his parent's origin. With no such child nothing is moved.
  if (model == &transform()) model = transform().Find("model");
  if (model) {
    Tweens::LocalMove(*model, Vec3(0.0f), 0.5f);
    Tweens::LocalRotate(*model, math::Identity(), 0.5f);
  }
  ExclusiveTrigger(anime_ReleaseHostag);
}

}  // namespace cb
