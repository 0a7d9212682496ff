// CameraManager: the camera rig. Its root follows a goal point (normally the player, or the focus point
// of a camera zone); two pivots posed in local space set the framing, easing between presets chosen by
// index. Show points take the rig over for a few seconds; while one shows, steering, zone entries and
// station payments pause. Shakes are started here by preset index.
#pragma once

#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class Camera;
class CameraFollowTarget;
class ShakeTransform;
class ShakeTransformEventData;
class Transform;

class CameraManager : public Component, public SingleInstance<CameraManager> {
  CB_COMPONENT(CameraManager, Component)
 public:

  Ref<Transform> pivotPositionLinear;  // local position on the OrgPos..MaxPos range; rotation eased to TargetRotation
  Ref<Transform> pivotPosition;        // local pose eased to the selected preset
  Ref<Transform> follow;               // what the rig follows
  Ref<Transform> OrgPos, MaxPos;       // local positions: the two ends of the linear pivot's range
  bool showedPoint = false;            // a show point is on screen
  Curve LinearCurve = Curve::Linear();
  std::vector<Ref<Transform>> PositionsIndexs;  // framing presets (local position and rotation)
  bool fixedFollow = false;  // follow exactly after the frame's work instead of smoothly per physics step
  float transitionSpeed = 5.0f;  // per second, both pivots
  Ref<ShakeTransform> shakeTransform;
  std::vector<Ref<ShakeTransformEventData>> shakeTransformEventData;  // indexed by Shake
  float followForce = 15.0f;  // per second
  // The world's limits for following: with limitFollow on, the goal point taken from `follow` stays
  // inside followAreaMin..followAreaMax in the ground plane ([x, z]), so the camera stops short of the
  // empty ground beyond the world's edge. Camera zones and show points are not limited.
  bool limitFollow = false;
  Vec2 followAreaMin{0.0f};
  Vec2 followAreaMax{0.0f};
  Ref<CameraFollowTarget> Target;  // the current focus, while set it drives the goal point
  Vec3 TargetRotation{0.0f};       // degrees: the linear pivot's local rotation goal
  float orgFov = 60.0f;            // degrees, restored at a game reset
  int positionIndex = 0;           // the selected preset
  float posLerp = 0.0f;            // input of LinearCurve
  Ref<Camera> cam;
  Ref<Transform> tmpFollow;
  Quat OrgRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Quat OrgCamRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 pos{0.0f};  // the goal point
  bool OnFixedTarget = false;

  // The preset the player steers against: PositionsIndexs[positionIndex], not clamped (null outside).
  Transform* CamPos() const;

  void OnGameReset();
  // Subscribed to the game's reset event: from its first frame until it is made inactive.
  bool HearsGameReset() const { return static_cast<bool>(gameResetHandle_); }
  void Stop(Transform* playerRoot);  // stop following; the argument is not used
  void Shake(int index);

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;  // clears Instance when it is this rig
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void FollowStep(float fraction);
  Vec3 FollowPoint(const Transform& f) const;  // f's position, limited as set
  void FindCamera();
  void ReadOrgFov();  // orgFov = the field of view of `cam`
  void RestoreCameraFov();
  Transform* CameraTransform() const;  // the main camera's node; only while `cam` is set
  EventHandle gameResetHandle_;
};

}  // namespace cb
