/*
 * Turns hammer hits into damage and finally into a break. HammerHit lowers currentHealth,
 * OnHealthChanged derives the visible stage from it and, once the damage exceeds HealthPoint,
 * calls DoDestroy, which tells the group, swaps the stages for debris and last tells the digger.
 * Start refills currentHealth from HealthPoint, so damage counts from there.
 */
#include "walls/WallHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flow/GameSounds.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"  // Ref<Collider> field registration, switching the volume off
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "walls/WallGroupGlobal.h"

namespace cb {

CB_DEFINE_COMPONENT(WallHandler)

void WallHandler::Reflect(TypeBuilder<WallHandler>& t) {
  t.Field("wallGroupGlobal", &WallHandler::wallGroupGlobal)
      .Field("FreeWorkersPosition", &WallHandler::FreeWorkersPosition)
      .Field("HealthPoint", &WallHandler::HealthPoint)
      .Field("HealthForm", &WallHandler::HealthForm)
      .Field("wallPartsGFX", &WallHandler::wallPartsGFX)
      .Field("wallPartsCollider", &WallHandler::wallPartsCollider)
      .Field("OnHit", &WallHandler::OnHit)
      .Field("ScaleOutDelay", &WallHandler::ScaleOutDelay)
      .Field("ScaleOutDuration", &WallHandler::ScaleOutDuration)
      .Field("ScaleOutAnimationCurve", &WallHandler::ScaleOutAnimationCurve)
      .Field("isDestroyed", &WallHandler::isDestroyed)
      .Field("isDigging", &WallHandler::isDigging)
      .Field("currentHealth", &WallHandler::currentHealth)
      .Field("scaleTimeWithOutDelay", &WallHandler::scaleTimeWithOutDelay)
      .Method("HammerHit", &WallHandler::HammerHit)
      .Method("DoDestroy", &WallHandler::DoDestroy)
      .Method("OnPlayerEnterArea", &WallHandler::OnPlayerEnterArea)
      .Method("OnPlayerExitArea", &WallHandler::OnPlayerExitArea);
}

void WallHandler::Start() {
  currentHealth = HealthPoint;
  if (GameObject* debris = wallPartsGFX.Get()) debris->SetActive(false);
  if (Collider* solid = wallPartsCollider.Get()) solid->SetEnabled(true);
  if (HealthForm.empty())
    Log::Warning("wall '" + gameObject().name() + "': HealthForm lists no damage stage, so it shows nothing while it stands");
  OnHealthChanged();
}

void WallHandler::HammerHit() {
  if (isDestroyed) return;
  if (WallGroupGlobal* group = wallGroupGlobal.Get()) group->OnHit();
  OnHit.Invoke();
  sounds::Play(world(), Sfx::HammerHit);
  --currentHealth;
  OnHealthChanged();
}

void WallHandler::OnHealthChanged() {
  for (const Ref<GameObject>& stage : HealthForm)
    if (GameObject* g = stage.Get()) g->SetActive(false);
  // Damage done as a fraction of HealthPoint. A wall authored with no hit points falls on its first hit.
  const int done = HealthPoint - currentHealth;
  const float d = HealthPoint > 0 ? static_cast<float>(done) / static_cast<float>(HealthPoint)
                                  : (done > 0 ? std::numeric_limits<float>::infinity() : 0.0f);
  const int n = static_cast<int>(HealthForm.size());
  if (n > 0) {
    // With 5 hit points and 3 stages, hits 1 to 5 show stages 0, 1, 1, 2, 2. The min comes before
    // the cast because d may be infinite, which no int can hold.
    const int stage = std::clamp(static_cast<int>(std::floor(std::min(static_cast<float>(n - 1), d * n))), 0, n - 1);
    if (GameObject* g = HealthForm[static_cast<std::size_t>(stage)].Get()) g->SetActive(true);
  }
  // Strictly greater: with 5 hit points the fifth hit gives d = 1 and the wall still stands on its
  // last stage; the sixth gives 1.2 and breaks it.
  if (d > 1.0f) {
    isDestroyed = true;
    DoDestroy();
  }
}

void WallHandler::DoDestroy() {
  // Tests broken_ rather than isDestroyed, since OnHealthChanged has already set isDestroyed on
  // the breaking hit and the break would otherwise be skipped.
  if (broken_) return;
  broken_ = true;
  isDestroyed = true;
  sounds::Play(world(), Sfx::WallBreak);
  if (WallGroupGlobal* group = wallGroupGlobal.Get()) group->AddDestroyedWall(*this);
  // On the breaking hit OnHealthChanged has just switched the last stage on, so the stages are
  // cleared again.
  for (const Ref<GameObject>& stage : HealthForm)
    if (GameObject* g = stage.Get()) g->SetActive(false);
  // Needs isDestroyed set first: a WallPart enabled while its wall still stands does not start
  // shrinking.
  if (GameObject* debris = wallPartsGFX.Get()) debris->SetActive(true);
  if (Collider* solid = wallPartsCollider.Get()) solid->SetEnabled(false);
  // The digger clears the slot from inside this call, so it runs from a copy.
  if (OnWallDestroyed) {
    const std::function<void()> tell = OnWallDestroyed;
    tell();
  }
}

}  // namespace cb
