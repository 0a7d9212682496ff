#include "items/ItemPref.h"

#include "game/Items.h"
#include "items/ThrownBalls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"

namespace cb {

CB_DEFINE_COMPONENT(ItemPref)

void ItemPref::Reflect(TypeBuilder<ItemPref>& t) {
  t.Field("item", &ItemPref::item)
      .Field("activeDuration", &ItemPref::activeDuration)
      .Field("transDuration", &ItemPref::transDuration)
      .Field("transitionCurve", &ItemPref::transitionCurve)
      .Field("ScaleAnimation", &ItemPref::ScaleAnimation)
      .Field("ScaleOutAnimation", &ItemPref::ScaleOutAnimation)
      .Field("followSpeed", &ItemPref::followSpeed)
      .Field("maxVelocity", &ItemPref::maxVelocity)
      .Field("LimitVelocity", &ItemPref::LimitVelocity)
      .Field("col", &ItemPref::col)
      .Field("rb", &ItemPref::rb)
      .Field("Initiated", &ItemPref::Initiated)
      .Field("OnActive", &ItemPref::OnActive)
      .Field("OnPickedUp", &ItemPref::OnPickedUp)
      .Field("follow", &ItemPref::follow)
      .Field("time", &ItemPref::time)
      .Field("timeFollow", &ItemPref::timeFollow)
      .Field("startFrom", &ItemPref::startFrom);
}

void ItemPref::Awake() {
  // A pick-up authored without naming its body and volume uses the ones on its own object (found by
  // registered type: most pick-ups have no body, and a cast failing on each component costs more).
  if (!rb) rb = static_cast<Rigidbody*>(gameObject().GetComponent(Rigidbody::StaticType()));
  if (!col) col = static_cast<Collider*>(gameObject().GetComponent(Collider::StaticType()));
}

void ItemPref::Start() {
  if (TweenAnimation* a = ScaleAnimation.Get()) a->DOPlayForward();
}

void ItemPref::Update() {
  const float dt = world().time().deltaTime;
  if (LimitVelocity) {
    if (Rigidbody* body = rb.Get()) {
      const Vec3 v = body->velocity();
      const float speed = glm::length(v);
      if (speed >= maxVelocity && speed > 0.0f) body->SetVelocity(v / speed * maxVelocity);
    }
  }
  if (!OnActive) {
    time += dt;
    if (time >= activeDuration) OnActive = true;
    return;
  }
  // Not claimed, or claimed by a collector point that was destroyed since (which reads `follow` as
  // empty): it stays put, with nothing to do each frame until a collector claims it.
  Transform* target = follow.Get();
  if (!target) {
    if (!LimitVelocity) SetIdle(true);
    return;
  }
  timeFollow += dt;
  if (timeFollow < transDuration) {
    const float f = math::Clamp01(transitionCurve.Evaluate(timeFollow / transDuration));
    transform().SetPosition(startFrom + (target->position() - startFrom) * f);
    return;
  }
  const Vec3 at = target->position();
  CompleteCallback done = std::move(OnCompleteEvent);
  OnCompleteEvent = nullptr;
  world().Destroy(gameObject());
  if (const Items* tmpl = item.Get()) {
    Items& copy = world().Instantiate(*tmpl, at, math::Identity());
    if (done) done(copy);
  }
  if (!OnDeliveredEvent.empty()) {
    OnDeliveredEvent.Invoke();
    OnDeliveredEvent.Clear();
  }
}

void ItemPref::SetKinematic() {
  if (Rigidbody* body = rb.Get()) body->SetIsKinematic(true);
}

void ItemPref::PickedUp(Transform* to, CompleteCallback OnComplete) {
  ThrownBalls::Forget(*this);  // a thrown basketball is no longer one for the ball carrier to fetch
  if (!OnPickedUpEvent.empty()) {
    OnPickedUpEvent.Invoke();
    OnPickedUpEvent.Clear();
  }
  follow = to;
  SetIdle(false);
  startFrom = transform().position();
  OnCompleteEvent = std::move(OnComplete);
  SetKinematic();
  if (Collider* c = col.Get()) c->SetEnabled(false);
}

}  // namespace cb
