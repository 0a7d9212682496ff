// CameraFollowTarget: a floor zone that, while the player stands in it, moves the camera rig's goal to
// the zone's focus point and may switch the framing preset.
#pragma once

#include "game/TriggerArea.h"
#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"

namespace cb {

class CameraFollowTargetOffset;
class PlayerCharacter;
class Transform;

class CameraFollowTarget : public TriggerArea {
  CB_COMPONENT(CameraFollowTarget, TriggerArea)
 public:
  static Event<> OnReset;  // a focus was cleared by reset()

  bool SetCamPos = false;     // entering switches the framing preset
  bool AddPlayerPos = false;  // the focus point takes the player's z
  int camPosIndex = 0;        // the preset to switch to
  Ref<CameraFollowTargetOffset> cameraFollowTargetOffset;
  Ref<Transform> pivot;       // base of the focus point; none: the zone itself
  ActionList OnEnterd;
  ActionList OnExit;
  Ref<PlayerCharacter> player;
  int defaultCamPos = 0;      // the preset in use at the last accepted entry

  Vec3 GetPosition() const;  // the focus point

  void OnEnteredTrigger() override;
  void OnExitTrigger() override;
  void SetFollowTarget();
  void reset();
};

}  // namespace cb
