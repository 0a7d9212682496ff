#include "camera/CameraTypes.h"

#include "camera/ArrowGuidPoint.h"
#include "camera/ArrowGuider.h"
#include "camera/CameraFollowTarget.h"
#include "camera/CameraFollowTargetOffset.h"
#include "camera/CameraManager.h"
#include "camera/ShakeTransform.h"
#include "camera/ShakeTransformEventData.h"
#include "camera/ShowDelayPoint.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCameraTypes() {
  CameraManager::StaticType();
  CameraFollowTargetOffset::StaticType();
  CameraFollowTarget::StaticType();
  ShowDelayPoint::StaticType();
  ShakeTransformEventData::StaticType();
  ShakeTransform::StaticType();
  ArrowGuider::StaticType();
  ArrowGuidPoint::StaticType();
}

}  // namespace cb
