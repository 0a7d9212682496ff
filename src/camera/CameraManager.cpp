/*
 * Poses the camera rig in stages. Update eases the pivots and decides whether a zone's focus or
 * the followed transform supplies the goal point, pos. FollowStep then moves the root toward pos,
 * called from FixedUpdate or LateUpdate depending on fixedFollow. Awake and Start record the
 * follow target, field of view and rotations that OnGameReset later restores, so anything changed
 * before they run becomes the restored state.
 */
#include "camera/CameraManager.h"

#include <algorithm>
#include <string>

#include "camera/CameraFollowTarget.h"
#include "camera/ShakeTransform.h"
#include "camera/ShakeTransformEventData.h"
#include "game/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"  // Ref<Camera> field registration

namespace cb {


CB_DEFINE_COMPONENT(CameraManager)

void CameraManager::Reflect(TypeBuilder<CameraManager>& t) {
  t.Field("pivotPositionLinear", &CameraManager::pivotPositionLinear)
      .Field("pivotPosition", &CameraManager::pivotPosition)
      .Field("follow", &CameraManager::follow)
      .Field("OrgPos", &CameraManager::OrgPos)
      .Field("MaxPos", &CameraManager::MaxPos)
      .Field("showedPoint", &CameraManager::showedPoint)
      .Field("LinearCurve", &CameraManager::LinearCurve)
      .Field("PositionsIndexs", &CameraManager::PositionsIndexs)
      .Field("fixedFollow", &CameraManager::fixedFollow)
      .Field("transitionSpeed", &CameraManager::transitionSpeed)
      .Field("shakeTransform", &CameraManager::shakeTransform)
      .Field("shakeTransformEventData", &CameraManager::shakeTransformEventData)
      .Field("followForce", &CameraManager::followForce)
      .Field("limitFollow", &CameraManager::limitFollow)
      .Field("followAreaMin", &CameraManager::followAreaMin)
      .Field("followAreaMax", &CameraManager::followAreaMax)
      .Field("Target", &CameraManager::Target)
      .Field("TargetRotation", &CameraManager::TargetRotation)
      .Field("cam", &CameraManager::cam)
      .Field("positionIndex", &CameraManager::positionIndex)
      .Field("posLerp", &CameraManager::posLerp)
      .Method("OnGameReset", &CameraManager::OnGameReset)
      .Method("Stop", &CameraManager::Stop)
      .Method("Shake", &CameraManager::Shake);
}

Transform* CameraManager::CamPos() const {
  if (positionIndex < 0 || positionIndex >= static_cast<int>(PositionsIndexs.size())) return nullptr;
  return PositionsIndexs[static_cast<std::size_t>(positionIndex)].Get();
}

void CameraManager::Awake() {
  ClaimInstance();
  FindCamera();
  // The field of view a reset restores is the authored one of the camera the rig ends up with, also
  // when the scene gave the rig its camera.
  ReadOrgFov();
  // Stop empties follow, so this copy is what lets OnGameReset pick up the same target again.
  tmpFollow = follow;
}

void CameraManager::Start() {
  FindCamera();  // the camera may have woken after the rig
  gameResetHandle_ = GameEvents::OnGameReset.Add([this] { OnGameReset(); });
  OrgRotation = transform().rotation();
  // Read after the second FindCamera, so a camera found only now has its rotation recorded too.
  if (const Transform* c = CameraTransform()) OrgCamRotation = c->rotation();
}

void CameraManager::OnDisable() { GameEvents::OnGameReset.Remove(gameResetHandle_); }

void CameraManager::OnDestroy() {
  ReleaseInstance();
}

void CameraManager::Update() {
  // The share of the remaining gap closed this frame: speed 5 at 0.02 s gives 0.1. A long frame of
  // 0.5 s would give 2.5 and throw the pivots past their goals, hence the clamp to 1.
  const float k = math::Clamp01(world().time().deltaTime * transitionSpeed);

  // 1. Linear pivot on its range.
  if (Transform* linear = pivotPositionLinear.Get()) {
    const Transform* from = OrgPos.Get();
    const Transform* to = MaxPos.Get();
    if (from && to) {
      // The curve's result is clamped as well, so a curve that overshoots cannot push the pivot
      // beyond either end. A result of 0.25 puts it a quarter of the way from OrgPos to MaxPos.
      const float t = math::Clamp01(LinearCurve.Evaluate(posLerp));
      linear->SetLocalPosition(from->localPosition() + (to->localPosition() - from->localPosition()) * t);
    }
  }

  // 2. Preset pivot eased toward the selected preset (index clamped for posing).
  if (Transform* pivot = pivotPosition.Get(); pivot && !PositionsIndexs.empty()) {
    const int last = static_cast<int>(PositionsIndexs.size()) - 1;
    const int index = positionIndex < 0 ? 0 : (positionIndex > last ? last : positionIndex);
    if (const Transform* preset = PositionsIndexs[static_cast<std::size_t>(index)].Get()) {
      pivot->SetLocalPosition(pivot->localPosition() + (preset->localPosition() - pivot->localPosition()) * k);
      pivot->SetLocalRotation(math::Lerp(pivot->localRotation(), preset->localRotation(), k));
    }
  }

  // 3. Linear pivot rotation toward TargetRotation.
  if (Transform* linear = pivotPositionLinear.Get())
    linear->SetLocalRotation(math::Lerp(linear->localRotation(), math::Euler(TargetRotation), k));

  // 4. Goal point.
  if (const CameraFollowTarget* focus = Target.Get()) {
    // Tells FollowStep to leave pos alone; otherwise it would overwrite the zone's focus with the
    // followed position.
    OnFixedTarget = true;
    pos = focus->GetPosition();
  } else if (OnFixedTarget) {
    // Runs once, on the first frame without a focus, and hands the goal point back to the followed
    // transform.
    OnFixedTarget = false;
    if (const Transform* f = follow.Get()) pos = FollowPoint(*f);
  }
}

Vec3 CameraManager::FollowPoint(const Transform& f) const {
  Vec3 p = f.position();
  if (!limitFollow) return p;
  // Corners given the other way round mean the same area.
  const Vec2 lo = glm::min(followAreaMin, followAreaMax), hi = glm::max(followAreaMin, followAreaMax);
  p.x = std::clamp(p.x, lo.x, hi.x);
  // The area is a Vec2 in the ground plane, so its y component holds the z limit.
  p.z = std::clamp(p.z, lo.y, hi.y);
  return p;
}

void CameraManager::FollowStep(float fraction) {
  const Transform* f = follow.Get();
  // With nothing to follow the rig stays where it is, even while a zone supplies the goal point.
  if (!f) return;
  if (!OnFixedTarget) pos = FollowPoint(*f);
  const Vec3 here = transform().position();
  // Closes a fraction of the gap: a force of 15 with 0.02 s steps gives 0.3, so a gap of 10
  // shrinks to 7, then 4.9. A fraction of 1 lands exactly on the goal.
  transform().SetPosition(here + (pos - here) * fraction);
}

void CameraManager::FixedUpdate() {
  // This test and the opposite one in LateUpdate ensure that only one of the two moves the root.
  if (!fixedFollow) FollowStep(math::Clamp01(followForce * world().time().fixedDeltaTime));
}

void CameraManager::LateUpdate() {
  if (fixedFollow) FollowStep(1.0f);
}

void CameraManager::OnGameReset() {
  // Comes first because the position below is taken from follow. The root is placed directly,
  // without easing, so the view does not glide back across the world.
  follow = tmpFollow;
  if (const Transform* f = follow.Get()) transform().SetPosition(FollowPoint(*f));
  RestoreCameraFov();
  positionIndex = 0;
  if (Transform* pivot = pivotPosition.Get(); pivot && !PositionsIndexs.empty())
    if (const Transform* preset = PositionsIndexs.front().Get()) pivot->SetLocalPosition(preset->localPosition());
  transform().SetRotation(OrgRotation);
  // Set after the root's rotation: this is a world rotation, and turning a parent afterwards would
  // carry the camera along with it.
  if (Transform* c = CameraTransform()) c->SetRotation(OrgCamRotation);
}

void CameraManager::Stop(Transform* playerRoot) {
  if (const Transform* f = follow.Get()) pos = f->position();
  // An empty follow makes FollowStep return early, which holds the rig still until follow is set
  // again, as OnGameReset does.
  follow.Reset();
}

void CameraManager::Shake(int index) {
  ShakeTransform* shaker = shakeTransform.Get();
  // A rig without a shaker ignores the request silently, whatever the index; only a bad index on a
  // rig that has one is logged.
  if (!shaker) return;
  if (index < 0 || index >= static_cast<int>(shakeTransformEventData.size())) {
    Log::Error("CameraManager on '" + gameObject().name() + "': shake preset " + std::to_string(index) +
               " is not in shakeTransformEventData (size " + std::to_string(shakeTransformEventData.size()) +
               "); add the preset in the scene");
    return;
  }
  // An empty slot within the list is skipped without a message.
  if (const ShakeTransformEventData* preset = shakeTransformEventData[static_cast<std::size_t>(index)].Get())
    shaker->AddShakeEvent(*preset);
}

}  // namespace cb
