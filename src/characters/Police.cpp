/*
 * Adds two duties to the wandering of AIEntitie: chasing a player seen fighting and visiting
 * passive income rooms. OnUpdate chooses between them, with IsPunched marking a chase and
 * IsOnService a visit. Both steer through WorldDestination, which SetWalkDisination protects when
 * the base draws a new walk point. A visit spans many frames: ServiceStep sends him off,
 * OnReachedDistination starts the room's action, and its callback frees him.
 */
#include "characters/Police.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/GameSounds.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/PassiveIncomeManager.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {

CB_DEFINE_COMPONENT(Police)

void Police::Reflect(TypeBuilder<Police>& t) {
  t.Field("ChaseDuration", &Police::ChaseDuration)
      .Field("catchDistance", &Police::catchDistance)
      .Field("detectRaduis", &Police::detectRaduis)
      .Field("detectAngle", &Police::detectAngle)
      .Field("popUpAnimation", &Police::popUpAnimation)
      .Field("AngryEmoji", &Police::AngryEmoji)
      .Field("ServiceEmoji", &Police::ServiceEmoji)
      .Field("Radar", &Police::Radar)
      .Field("ServiceRoomTime", &Police::ServiceRoomTime)
      .Field("v_punchSLideProgression", &Police::v_punchSLideProgression)
      .Field("v_punchTextProgression", &Police::v_punchTextProgression)
      .Method("GetPuniched", &Police::GetPuniched);
}

// The direction runs from the target back to the officer, so a target straight ahead gives -1 and
// a larger detectAngle (radians) narrows the view. At 2.6 the limit is about -0.857, which admits
// targets within about 31 degrees of forward.
bool Police::InSight(const Vec3& officer, const Vec3& forward, const Vec3& target, float detectRaduis,
                     float detectAngle) {
  const float distance = glm::distance(officer, target);
  if (!(distance < detectRaduis)) return false;
  const Vec3 toOfficer = distance > 0.0f ? (officer - target) / distance : Vec3(0.0f);
  return glm::dot(toOfficer, forward) < std::cos(detectAngle);
}

// Expresses the limit of InSight as degrees either side of forward: a detectAngle of 2.0 gives
// about 65.
float Police::ConeHalfAngleDegrees(float detectAngle) {
  return std::acos(std::clamp(-std::cos(detectAngle), -1.0f, 1.0f)) * math::RAD2DEG;
}

void Police::SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}

void Police::GetPuniched() { SetAnimTrigger(anime_Punched); }

void Police::OnStart() { m_ServiceRoomTime = world().random().Range(ServiceRoomTime.x, ServiceRoomTime.y); }

void Police::EndChaseDisplay() {
  IsPunched = false;
  if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayBackwards();
  SetShown(AngryEmoji, false);
}

void Police::OnUpdate() {
  const float dt = world().time().deltaTime;
  if (!player) player = Player::Instance;
  Player* p = player.Get();

  // 1. Chasing ends the frame's step.
  if (IsPunched) {
    if (p) ChaseStep(dt);
    return;
  }

  // 2. The sight test; a fighting player in sight starts a chase (never while on service).
  if (p && !IsOnService &&
      InSight(transform().position(), transform().forward(), p->transform().position(), detectRaduis, detectAngle) &&
      p->IsFighting) {
    chaseTime = 0.0f;
    IsPunched = true;
    sounds::Play(world(), Sfx::Whistle);
    SetShown(AngryEmoji, true);
    SetShown(Radar, false);
    if (TweenAnimation* pop = popUpAnimation.Get()) pop->DOPlayForward();
  }

  // 3. Service visits.
  ServiceStep(dt);
}

// Needs a live player, which OnUpdate checks first. Giving up does not return early, so the catch
// test still runs in that step.
void Police::ChaseStep(float dt) {
  Player& p = *player;
  chaseTime += dt;
  const float fraction = ChaseDuration > 0.0f ? chaseTime / ChaseDuration : 1.0f;
  if (UIText* label = v_punchTextProgression.Get()) label->SetText(std::to_string(static_cast<int>(fraction)));
  if (UIImage* bar = v_punchSLideProgression.Get()) bar->SetFillAmount(fraction);
  if (chaseTime >= ChaseDuration) {  // given up: he still runs to where the player is now
    EndChaseDisplay();
    SetShown(Radar, true);
  }

  WorldDestination = p.transform().position();
  OnDirty = true;
  // A stopped officer has a disabled agent, and Update drops a destination meant for one, so he
  // must be started again.
  if (OnStop) StartMoving();
  IsWalking = false;
  UpdateSpeed();

  const Vec3 me = transform().position();
  const Vec3 them = p.transform().position();
  if (glm::distance(me, them) < catchDistance) {
    EndChaseDisplay();
    if (!p.ControleActive) {
      // Another officer got him first. Busting him again would make this officer the one the restart
      // sets walking, and leave the first standing for good: he walks on instead.
      SetShown(Radar, true);
      return;
    }
    const Vec3 d = math::SafeNormalize(them - me);
    transform().SetPosition(me - 0.5f * Vec3(d.x, 0.0f, d.z));  // a step back from the player
    p.OnBusted(this);
    SetShown(Radar, true);
    StopMoving();
  }
}

void Police::ServiceStep(float dt) {
  if (!IsOnService) serviceTime += dt;
  if (serviceTime < m_ServiceRoomTime || IsOnService) return;
  serviceTime = 0.0f;
  IsOnService = true;
  // Drawn before the room search, so a search that finds none waits out a whole new interval.
  m_ServiceRoomTime = world().random().Range(ServiceRoomTime.x, ServiceRoomTime.y);
  passiveIncomeRoom = PassiveIncomeManager::GetFreePasssiveIncomeRoom();
  S_PassiveIncomeRoom* room = passiveIncomeRoom.Get();
  if (!room) {
    IsOnService = false;
    return;
  }
  room->isOnRecerve = true;
  WorldDestination = room->transform().position();
  SetShown(ServiceEmoji, true);
  SetShown(AngryEmoji, false);
  SetShown(Radar, false);
  // Saved for the callback in OnReachedDistination to restore. IsOnService bars another visit
  // until then, so the saved value cannot be replaced by the service threshold.
  reachThreshold = ReachedThreshold;
  ReachedThreshold = SERVICE_REACHED_THRESHOLD;
  IsWalking = false;
  UpdateSpeed();
  StartMoving();
}

// If OnReached is still set from an earlier spot when a visit begins, the reach test stays silent
// until the next draw clears it. Keeping the room as that draw's destination lets the arrival
// count.
void Police::SetWalkDisination(AIWalkebelPoint* point) {
  if (IsOnService) {
    if (S_PassiveIncomeRoom* room = passiveIncomeRoom.Get()) {
      WorldDestination = room->transform().position();
      return;
    }
  }
  if (IsPunched) {
    if (Player* p = player.Get()) {
      WorldDestination = p->transform().position();
      return;
    }
  }
  AIEntitie::SetWalkDisination(point);
}

// Ordinary wandering arrives here too; with no room held, he simply idles.
void Police::OnReachedDistination() {
  S_PassiveIncomeRoom* room = passiveIncomeRoom.Get();
  if (!room) return;
  StopMoving();
  // The callback holds a Ref, not a bare pointer, so it can return when the officer is gone.
  Ref<Police> self(this);
  room->StartAction([self] {
    Police* p = self.Get();
    if (!p) return;
    p->StartMoving();
    p->ReachedThreshold = p->reachThreshold;
    SetShown(p->ServiceEmoji, true);
    SetShown(p->AngryEmoji, false);
    SetShown(p->Radar, true);
    p->passiveIncomeRoom = nullptr;
    p->IsOnService = false;
  });
}

}  // namespace cb
