#include "basketball/ChainBall.h"

#include "characters/PrisonsP.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Collision.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(ChainBall)

void ChainBall::Reflect(TypeBuilder<ChainBall>& t) { t.Field("rb", &ChainBall::rb); }

void ChainBall::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
}

void ChainBall::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject);
}

void ChainBall::OnTriggerEnter(Collider& other) { Hit(other.gameObject()); }

void ChainBall::Hit(GameObject& other) {
  const Rigidbody* body = rb.Get();
  if (!body || glm::length(body->velocity()) <= KNOCK_SPEED) return;
  PrisonsP* prisoner = other.GetComponent<PrisonsP>();
  if (prisoner && !prisoner->IsBusy()) prisoner->Fall();
}

}  // namespace cb
