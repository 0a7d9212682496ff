/*
 * Knocks prisoners over when the ball touches them. Solid collisions and trigger contacts both end
 * in Hit, which tests the ball's speed, then the prisoner, and only then counts the heap, as that
 * takes a physics query.
 */
#include "basketball/ChainBall.h"

#include <algorithm>

#include "characters/PrisonsP.h"
#include "items/ItemPref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Collision.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(ChainBall)

void ChainBall::Reflect(TypeBuilder<ChainBall>& t) {
  t.Field("rb", &ChainBall::rb)
      .Field("MaxLyingPickUps", &ChainBall::MaxLyingPickUps)
      .Field("LyingRadius", &ChainBall::LyingRadius)
      .Field("pickUpLayers", &ChainBall::pickUpLayers);
}

void ChainBall::Awake() {
  if (!rb) rb = GetComponent<Rigidbody>();
}

void ChainBall::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject);
}

void ChainBall::OnTriggerEnter(Collider& other) { Hit(other.gameObject()); }

void ChainBall::Hit(GameObject& other) {
  const Rigidbody* body = rb.Get();
  // Speed counts in any direction, and exactly KNOCK_SPEED is not enough.
  if (!body || glm::length(body->velocity()) <= KNOCK_SPEED) return;
  PrisonsP* prisoner = other.GetComponent<PrisonsP>();
  if (prisoner && !prisoner->IsBusy() && !HeapIsFull()) prisoner->Fall();
}

bool ChainBall::HeapIsFull() {
  if (MaxLyingPickUps <= 0) return false;
  // Centred on the parent, so that the counted area does not follow the ball's own movement
  // relative to it.
  const Transform* frame = transform().parent() ? transform().parent() : &transform();
  const int hits = world().GetSystem<PhysicsWorld>().OverlapSphere(frame->position(), LyingRadius, lying_,
                                                                   LYING_BUFFER_SIZE, pickUpLayers);
  int lying = 0;
  for (int i = 0; i < hits; ++i) {
    if (const ItemPref* p = lying_[i] ? lying_[i]->gameObject().GetComponent<ItemPref>() : nullptr; p && !p->OnPickedUp)
      ++lying;
    lying_[i] = nullptr;
  }
  // The query returns at most 64 hits, so a limit of 100 is lowered to 64; otherwise the heap
  // could never count as full.
  return lying >= std::min(MaxLyingPickUps, LYING_BUFFER_SIZE);
}

}  // namespace cb
