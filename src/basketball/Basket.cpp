#include "basketball/Basket.h"

#include "basketball/BallisticLaunch.h"
#include "basketball/BasketGoal.h"
#include "flow/GameSounds.h"
#include "game/Entitie.h"
#include "items/ItemPref.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

namespace cb {

CB_DEFINE_COMPONENT(Basket)

namespace {
bool noLaunchReported = false;  // a hoop out of reach is reported once per run, not once per throw
}
CB_ON_WORLD_RESET([] { noLaunchReported = false; });

void Basket::Reflect(TypeBuilder<Basket>& t) {
  t.Field("rigid", &Basket::rigid)
      .Field("itemPref", &Basket::itemPref)
      .Field("basketThrower", &Basket::basketThrower)
      .Field("basketGoal", &Basket::basketGoal)
      .Field("velocity", &Basket::velocity)
      .Field("shoot", &Basket::shoot)
      .Field("localScaleStarted", &Basket::localScaleStarted)
      .Method("Hide", &Basket::Hide)
      .Method("Show", &Basket::Show);
}

void Basket::Awake() {
  if (!rigid) rigid = GetComponent<Rigidbody>();
  if (!itemPref) itemPref = GetComponent<ItemPref>();
  // Taken when the ball is made rather than on its first frame: a rack place switched off before it
  // ever ran would otherwise remember no scale and grow back to nothing.
  localScaleStarted = transform().localScale();
}

void Basket::SetKinematic(bool kinematic) {
  if (Rigidbody* body = rigid.Get()) body->SetIsKinematic(kinematic);
}

bool Basket::Launch(Transform* TargetObjectTF, BasketGoal* goal, Entitie* thrower, float LaunchAngle) {
  basketThrower = thrower;
  basketGoal = goal;
  shoot = false;
  const Vec3 from = transform().position();
  const Vec3 aim = TargetObjectTF ? TargetObjectTF->position() : from;
  // The ball faces the aim point at its own height, so its forward axis is the direction of the shot.
  const Vec3 flat(aim.x - from.x, 0.0f, aim.z - from.z);
  if (glm::length(flat) > 1e-4f) transform().SetRotation(math::LookRotation(flat));

  const PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
  const std::optional<Vec3> v =
      BallisticLaunchVelocity(from, aim, LaunchAngle, physics.gravity().y, world().time().fixedDeltaTime);
  SetKinematic(false);
  if (!v) {
    // No speed reaches the aim point: the ball drops where it is instead of flying off with an invalid
    // velocity, and stays an ordinary pick-up.
    if (!noLaunchReported) {
      noLaunchReported = true;
      Log::Warning("Basket '" + gameObject().name() + "': no launch speed reaches the aim point at " +
                   std::to_string(LaunchAngle) + " degrees (it lies on or above the launch line); the ball is dropped");
    }
    basketGoal.Reset();
    velocity = Vec3(0.0f);
    shoot = true;
    return false;
  }
  velocity = *v;
  return true;
}

void Basket::Update() {
  BasketGoal* goal = basketGoal.Get();
  if (!goal) return;
  if (!shoot) {
    shoot = true;
    if (Rigidbody* body = rigid.Get()) body->SetVelocity(velocity);
  }
  if (!goal->Scores(transform().position())) return;
  SetKinematic(true);
  Ref<Basket> self(this);
  Tweens::Move(transform(), goal->transform().position(), GOAL_PULL_DURATION)
      .SetEase(Ease::OutSine)
      .SetLink(gameObject())
      .OnComplete([self] {
        if (Basket* b = self.Get()) b->SetKinematic(false);  // and it drops through the ring
      });
  basketGoal.Reset();  // one goal per launch
  sounds::Play(world(), Sfx::Score);
  if (Entitie* thrower = basketThrower.Get()) thrower->Goal();
}

void Basket::Hide() {
  scaleTween_.Kill();  // a Show still running must not undo this, nor this a later Show
  Ref<GameObject> object(&gameObject());
  scaleTween_ = Tweens::Scale(transform(), 0.0001f, SCALE_DURATION).SetEase(Ease::InSine).OnComplete([object] {
    if (GameObject* g = object.Get()) g->SetActive(false);
  });
}

void Basket::Show() {
  scaleTween_.Kill();  // a Hide still shrinking would switch the ball off after it was shown again
  gameObject().SetActive(true);
  scaleTween_ = Tweens::Scale(transform(), localScaleStarted.x, SCALE_DURATION).SetEase(Ease::InBack);
}

}  // namespace cb
