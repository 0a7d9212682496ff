// CharacterPose: moves a character's primitive body parts to match its animator: legs and arms swing
// with "MovementSpeed" while walking or running, the arms jab in the punch state, go up while held,
// and the whole model tips over in the fall and rises again while getting up. It only reads the
// animator, so any character built from the walker body (or the player) poses alike.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class Animator;

class CharacterPose : public Component {
  CB_COMPONENT(CharacterPose, Component)
 public:
  enum class Pose { Idle, Walk, Run, Punch, Dig, Held, Hit, Fall, GetUp, Busted, Wave };

  Ref<Animator> animator;       // this object's own when empty
  Ref<Transform> model;         // tipped over by falls; the parts below it swing
  Ref<Transform> torso;
  Ref<Transform> leg_left, leg_right, arm_left, arm_right;
  float stride = 34.0f;         // degrees a leg swings each way at full speed
  float armSwing = 40.0f;       // degrees an arm swings each way at full speed
  float stepsPerSecond = 3.2f;  // leg cycles a second at full walking speed

  Pose pose() const { return pose_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  Pose PoseOf(const Animator& a);
  float phase_ = 0.0f;
  Pose pose_ = Pose::Idle;
  const void* stateKey_ = nullptr;  // the animator state the pose was read from
  int speedParam_ = -2;             // "MovementSpeed" id; -2 not looked up yet
};

}  // namespace cb
