#include "characters/CharacterPose.h"

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(CharacterPose)

void CharacterPose::Reflect(TypeBuilder<CharacterPose>& t) {
  t.Field("animator", &CharacterPose::animator)
      .Field("model", &CharacterPose::model)
      .Field("torso", &CharacterPose::torso)
      .Field("leg_left", &CharacterPose::leg_left)
      .Field("leg_right", &CharacterPose::leg_right)
      .Field("arm_left", &CharacterPose::arm_left)
      .Field("arm_right", &CharacterPose::arm_right)
      .Field("stride", &CharacterPose::stride)
      .Field("armSwing", &CharacterPose::armSwing)
      .Field("stepsPerSecond", &CharacterPose::stepsPerSecond);
}

void CharacterPose::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}

// The pose is worked out again only when the animator changes state (state names are compared once).
CharacterPose::Pose CharacterPose::PoseOf(const Animator& a) {
  const std::string& state = a.currentStateName();
  if (&state == stateKey_) return pose_;
  stateKey_ = &state;
  struct Entry {
    const char* name;
    Pose pose;
  };
  static const Entry table[] = {{"Walk", Pose::Walk}, {"Run", Pose::Run},       {"Punch", Pose::Punch},
                                {"PunchCombo", Pose::Punch}, {"PunchFlurry", Pose::Punch},
                                {"Dig", Pose::Dig},   {"Held", Pose::Held},     {"Hit", Pose::Hit},
                                {"Fall", Pose::Fall}, {"GetUp", Pose::GetUp},   {"Busted", Pose::Busted},
                                {"Wave", Pose::Wave}};
  for (const Entry& e : table)
    if (state == e.name) return e.pose;
  return Pose::Idle;
}

namespace {
void Turn(const Ref<Transform>& part, float pitchDegrees, float rollDegrees = 0.0f) {
  if (Transform* t = part.Get()) t->SetLocalRotation(math::Euler(pitchDegrees, 0.0f, rollDegrees));
}
}  // namespace

void CharacterPose::LateUpdate() {
  Animator* a = animator.Get();
  if (!a) return;
  pose_ = PoseOf(*a);
  if (speedParam_ == -2) speedParam_ = a->ParameterId("MovementSpeed");
  const float speed = speedParam_ >= 0 ? a->GetFloat(speedParam_) : 0.0f;  // 0.5 walking, 1 running
  const float dt = world().time().deltaTime;
  const float t = std::fmod(a->normalizedTime(), 1.0f);  // 0..1 through the current clip

  float legL = 0.0f, legR = 0.0f, armL = 0.0f, armR = 0.0f, lean = 0.0f, rollL = 0.0f, rollR = 0.0f;
  float tip = 0.0f;  // the whole model tipping backwards, degrees
  switch (pose_) {
    case Pose::Walk:
    case Pose::Run: {
      const float amount = std::min(1.0f, speed * 2.0f) * (pose_ == Pose::Run ? 1.3f : 1.0f);
      phase_ += dt * stepsPerSecond * (0.5f + speed * 1.6f) * 2.0f * math::PI;
      const float s = std::sin(phase_);
      legL = stride * amount * s;
      legR = -legL;
      armL = -armSwing * amount * s;
      armR = -armL;
      lean = pose_ == Pose::Run ? 12.0f : 3.0f;
      break;
    }
    case Pose::Punch: {  // right jab, left jab: each arm shoots forward in its half of the clip (combos and flurries alike)
      const float jab = std::sin(std::fmod(t * 2.0f, 1.0f) * math::PI);
      if (t < 0.5f) armR = -95.0f * jab, armL = -30.0f;
      else armL = -95.0f * jab, armR = -30.0f;
      lean = 8.0f * jab;
      break;
    }
    case Pose::Dig:
      armL = armR = -170.0f + 120.0f * std::sin(t * math::PI);
      lean = 15.0f * std::sin(t * math::PI);
      break;
    case Pose::Held:
      armL = armR = -165.0f;  // hands up
      rollL = 12.0f;
      rollR = -12.0f;
      lean = -4.0f + 3.0f * std::sin(t * 2.0f * math::PI);
      break;
    case Pose::Hit:
      armL = armR = -150.0f;
      lean = -18.0f * std::sin(t * math::PI);
      break;
    case Pose::Fall:
      tip = -90.0f * std::min(1.0f, t / 0.35f);
      armL = armR = -160.0f;
      break;
    case Pose::GetUp:
      tip = -90.0f * (1.0f - std::min(1.0f, t / 0.8f));
      break;
    case Pose::Busted:  // hands behind the head
      armL = armR = -150.0f;
      rollL = 35.0f;
      rollR = -35.0f;
      lean = 6.0f;
      break;
    case Pose::Wave:  // the right hand up over the head, waving side to side twice
      armR = -165.0f;
      rollR = -25.0f + 30.0f * std::sin(t * 4.0f * math::PI);
      lean = -3.0f;
      break;
    case Pose::Idle:
      phase_ = 0.0f;
      lean = 1.5f * std::sin(t * 2.0f * math::PI);
      break;
  }

  Turn(leg_left, legL);
  Turn(leg_right, legR);
  Turn(arm_left, armL, rollL);
  Turn(arm_right, armR, rollR);
  Turn(torso, lean);
  if (Transform* m = model.Get()) {
    if (pose_ == Pose::Fall || pose_ == Pose::GetUp) {
      m->SetLocalRotation(math::Euler(tip, 0.0f, 0.0f));
      m->SetLocalPosition(Vec3(0.0f, 0.3f * -tip / 90.0f, 0.0f));  // lie on the floor, not in it
    } else if (m->localPosition() != Vec3(0.0f)) {
      m->SetLocalPosition(Vec3(0.0f));
      m->SetLocalRotation(math::Identity());
    }
  }
}

}  // namespace cb
