// CharacterPose: moves a character's primitive body parts to match its animator: legs and arms swing
// with "MovementSpeed" while walking or running, the arms jab in the punch state, go up while held,
// and the whole model tips over in the fall and rises again while getting up. It only reads the
// animator, so any character built from the walker body (or the player) poses alike.
//
// Where the posed parts carry nothing but mesh renderers, the parts are posed only while the main
// camera can see the body or its shadow (PoseCulling): the pose is still worked out every frame, so
// the body coming into view shows the very pose it would have had. Anything else under the parts (a
// held item, a collider, a tween, a child added later) keeps the character posed every frame.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/visual/PoseCulling.h"

namespace cb {

class Animator;

class CharacterPose : public Component, private PoseCulling::Poser {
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
  // True while the parts are posed only in view (they carry nothing but mesh renderers).
  bool posedOnlyInView() const { return shownOnly_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Pose PoseOf(const Animator& a);
  void ApplyPose() override;
  // Marks the parts as shown only when nothing but mesh renderers hangs under them, and works out
  // the box that holds them under any turn of the joints.
  void CheckParts();
  void Unmark();

  // The pose of this frame, in degrees: worked out from the state, speed, clip time and stride phase
  // read in LateUpdate, when ApplyPose writes it to the parts (for a body out of view, never).
  struct Angles {
    float legL = 0.0f, legR = 0.0f, armL = 0.0f, armR = 0.0f, lean = 0.0f, rollL = 0.0f, rollR = 0.0f;
    float tip = 0.0f;  // the whole model tipping backwards
    bool lying = false;  // falling or getting up: the model is tipped and lifted
  };
  Angles AnglesNow() const;
  bool shownOnly_ = false;
  std::uint64_t checkedAt_ = 0;  // the world's shownOnlyVersion when the parts were last looked at
  Vec3 reachCenter_{0.0f}, reachHalf_{0.0f};  // in this object's space
  std::vector<Ref<Transform>> marked_;
  PoseCulling* culling_ = nullptr;
  float phase_ = 0.0f;     // the stride's phase, radians
  float speed_ = 0.0f;     // "MovementSpeed" as read this frame
  float clipTime_ = 0.0f;  // 0..1 through the current clip, as read this frame
  Pose pose_ = Pose::Idle;
  const void* stateKey_ = nullptr;  // the animator state the pose was read from
  int speedParam_ = -2;             // "MovementSpeed" id; -2 not looked up yet
};

}  // namespace cb
