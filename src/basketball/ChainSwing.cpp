/*
 * Moves the ball by steering a physics body, not by placing it. Awake fixes the chain length and
 * the starting time, FixedUpdate advances that time and asks SwingPoint where the ball should be,
 * and LateUpdate lays the chain model between the two ends.
 */
#include "basketball/ChainSwing.h"

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(ChainSwing)

void ChainSwing::Reflect(TypeBuilder<ChainSwing>& t) {
  t.Field("anchor", &ChainSwing::anchor)
      .Field("rb", &ChainSwing::rb)
      .Field("chain", &ChainSwing::chain)
      .Field("swingAngle", &ChainSwing::swingAngle)
      .Field("swingPeriod", &ChainSwing::swingPeriod)
      .Field("phase", &ChainSwing::phase);
}

void ChainSwing::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
  if (const Transform* a = anchor.Get()) length_ = glm::distance(a->position(), transform().position());
  time_ = phase;
}

Vec3 ChainSwing::SwingPoint(float seconds) const {
  const Transform* a = anchor.Get();
  if (!a) return transform().position();
  const float period = swingPeriod > 0.0f ? swingPeriod : 1.0f;
  // One full sine turn per period: with 45 degrees and 3 seconds, 0.75 s gives 45, 1.5 s gives 0
  // and 2.25 s gives -45.
  const float angle = swingAngle * std::sin(seconds * 6.2831853f / period);
  const Quat swing = a->rotation() * math::Euler(angle, 0.0f, 0.0f);
  return a->position() + swing * Vec3(0.0f, -length_, 0.0f);
}

void ChainSwing::FixedUpdate() {
  Rigidbody* body = rb.Get();
  if (!body || !anchor) return;
  const float dt = world().time().fixedDeltaTime;
  time_ += dt;
  // Measured from where the ball really is, so one knocked off course is steered back to the swing
  // within a step instead of keeping the error.
  body->SetVelocity((SwingPoint(time_) - transform().position()) / dt);
}

void ChainSwing::LateUpdate() {
  Transform* model = chain.Get();
  const Transform* a = anchor.Get();
  if (!model || !a) return;
  const Vec3 from = a->position(), to = transform().position();
  const Vec3 along = to - from;
  const float len = glm::length(along);
  // Coinciding ends have no direction, and dividing by len below would yield invalid numbers.
  if (len < 1e-4f) return;
  model->SetPosition((from + to) * 0.5f);
  // The model's y axis along the chain: look down the chain, then tip y onto that direction.
  model->SetRotation(math::LookRotation(along / len, a->rotation() * Vec3(0.0f, 0.0f, 1.0f)) * math::Euler(90.0f, 0.0f, 0.0f));
  Vec3 s = model->localScale();
  s.y = len;
  model->SetLocalScale(s);
}

}  // namespace cb
