/*
 * Lends the camera rig to one point for a timed show. OnTrigger claims the rig only when its
 * Target is empty, Update counts frame time up to v_showDuration, and EndShow, reached from Update
 * or OnDisable, clears what OnTrigger set.
 */
#include "camera/ShowDelayPoint.h"

#include "camera/CameraManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(ShowDelayPoint)

void ShowDelayPoint::Reflect(TypeBuilder<ShowDelayPoint>& t) {
  t.Field("v_showDuration", &ShowDelayPoint::v_showDuration)
      .Field("rotation", &ShowDelayPoint::rotation)
      .Field("OnTriggered", &ShowDelayPoint::OnTriggered)
      .Field("timeShow", &ShowDelayPoint::timeShow)
      .Method("OnTrigger", &ShowDelayPoint::OnTrigger);
}

void ShowDelayPoint::OnTrigger() {
  CameraManager* rig = CameraManager::Instance;
  if (!rig || rig->Target) return;
  timeShow = 0.0f;
  OnTriggered = true;
  rig->showedPoint = true;
  rig->Target = this;
  rig->TargetRotation = rotation;
}

void ShowDelayPoint::Update() {
  if (!OnTriggered) return;
  timeShow += world().time().deltaTime;
  if (timeShow < v_showDuration) return;
  EndShow();
}

void ShowDelayPoint::OnDisable() {
  // Only a running show may release the rig: without this test, switching off an idle point would
  // end another point's show.
  if (OnTriggered) EndShow();
}

void ShowDelayPoint::EndShow() {
  OnTriggered = false;
  timeShow = 0.0f;
  if (CameraManager* rig = CameraManager::Instance) {
    rig->showedPoint = false;
    rig->Target.Reset();
    rig->TargetRotation = Vec3(0.0f);
  }
}

}  // namespace cb
