/*
 * Turns trigger entry and exit into changes on the camera rig. Entering makes this zone the rig's
 * Target, and the rig then asks GetPosition for its goal each frame; exiting clears the Target
 * again. When SetCamPos is on, the rig's preset index is swapped on entry and put back on exit.
 */
#include "camera/CameraFollowTarget.h"

#include "camera/CameraFollowTargetOffset.h"
#include "camera/CameraManager.h"
#include "game/PlayerCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

Event<> CameraFollowTarget::OnReset;
// The event is static and outlives a world, so its handlers are dropped here before they can refer
// to objects of a world that is gone.
CB_ON_WORLD_RESET([] { CameraFollowTarget::OnReset.Clear(); });

CB_DEFINE_COMPONENT(CameraFollowTarget)

void CameraFollowTarget::Reflect(TypeBuilder<CameraFollowTarget>& t) {
  t.Field("SetCamPos", &CameraFollowTarget::SetCamPos)
      .Field("AddPlayerPos", &CameraFollowTarget::AddPlayerPos)
      .Field("camPosIndex", &CameraFollowTarget::camPosIndex)
      .Field("cameraFollowTargetOffset", &CameraFollowTarget::cameraFollowTargetOffset)
      .Field("pivot", &CameraFollowTarget::pivot)
      .Field("OnEnterd", &CameraFollowTarget::OnEnterd)
      .Field("OnExit", &CameraFollowTarget::OnExit)
      .Field("defaultCamPos", &CameraFollowTarget::defaultCamPos)
      .Method("SetFollowTarget", &CameraFollowTarget::SetFollowTarget)
      .Method("reset", &CameraFollowTarget::reset);
}

Vec3 CameraFollowTarget::GetPosition() const {
  const Transform* base = pivot.Get();
  Vec3 p = base ? base->position() : transform().position();
  const PlayerCharacter* who = player ? player.Get() : PlayerCharacter::Instance;
  // Replaces z before the offset is added, so the offset still shifts it: player z 12 and offset z
  // -3 give 9.
  if (AddPlayerPos && who) p.z = who->transform().position().z;
  if (const CameraFollowTargetOffset* o = cameraFollowTargetOffset.Get()) p += o->offset;
  return p;
}

void CameraFollowTarget::OnEnteredTrigger() {
  CameraManager* rig = CameraManager::Instance;
  if (rig && rig->showedPoint) return;  // a show point is on screen: the entry is ignored
  Log::Info("On Entered Cam");
  OnEnterd.Invoke();
  if (SetCamPos && rig) {
    // Must be read before the next line overwrites it, since OnExitTrigger restores the preset
    // from this value.
    defaultCamPos = rig->positionIndex;
    rig->positionIndex = camPosIndex;
  }
  SetFollowTarget();
}

void CameraFollowTarget::OnExitTrigger() {
  Log::Info("On Exit Cam");
  OnExit.Invoke();
  if (SetCamPos && CameraManager::Instance) CameraManager::Instance->positionIndex = defaultCamPos;
  reset();
}

void CameraFollowTarget::SetFollowTarget() {
  if (CameraManager::Instance) CameraManager::Instance->Target = this;
}

void CameraFollowTarget::reset() {
  CameraManager* rig = CameraManager::Instance;
  if (rig && rig->Target) {
    rig->Target.Reset();
    // Raised only if a focus was set, and after it is cleared, so handlers already find the rig
    // without one.
    OnReset.Invoke();
  }
}

}  // namespace cb
