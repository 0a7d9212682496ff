// ShowDelayPoint: a camera zone that can also take the rig over for a few seconds to show a place.
// While it shows, the player's steering, zone entries and station payments pause.
#pragma once

#include "camera/CameraFollowTarget.h"

namespace cb {

class ShowDelayPoint : public CameraFollowTarget {
  CB_COMPONENT(ShowDelayPoint, CameraFollowTarget)
 public:
  float v_showDuration = 3.0f;  // seconds
  Vec3 rotation{0.0f};          // degrees: the linear pivot's rotation goal while showing
  bool OnTriggered = false;
  float timeShow = 0.0f;        // seconds

  virtual void OnTrigger();  // starts a show unless the rig already has a focus

  void Update() override;
  // A show point switched off or destroyed mid-show ends its show at once: nothing else would give
  // the player the controls back.
  void OnDisable() override;

 private:
  void EndShow();
};

}  // namespace cb
