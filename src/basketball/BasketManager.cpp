/*
 * Picks a random aim point in a square around the hoop, or around this object when no hoop is set.
 */
#include "basketball/BasketManager.h"

#include "basketball/BasketGoal.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketManager)

void BasketManager::Reflect(TypeBuilder<BasketManager>& t) {
  t.Field("basketGoal", &BasketManager::basketGoal);
}

Vec3 BasketManager::GetTargetPosition(float FaultRange) {
  const BasketGoal* goal = basketGoal.Get();
  Vec3 p = goal ? goal->transform().position() : transform().position();
  // A FaultRange of 2 moves x and z by up to 1 each way.
  const float half = FaultRange * 0.5f;
  Random& random = world().random();
  p.x += random.Range(-half, half);
  p.z += random.Range(-half, half);
  return p;
}

}  // namespace cb
