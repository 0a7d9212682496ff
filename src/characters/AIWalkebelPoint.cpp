/*
 * Lists a walk point with the registry while it is enabled and draws random spots around it.
 */
#include "characters/AIWalkebelPoint.h"

#include "characters/AIGlobaleManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(AIWalkebelPoint)

void AIWalkebelPoint::Reflect(TypeBuilder<AIWalkebelPoint>& t) {
  t.Field("walkLayer", &AIWalkebelPoint::walkLayer).Field("areaRaduis", &AIWalkebelPoint::areaRaduis);
}

Vec3 AIWalkebelPoint::getRandomPoint(const Vec3& orgPosition) {
  Random& random = world().random();
  const Vec3 p = transform().position();
  // Two independent draws fill a square, not a circle: with areaRaduis 2 and the point at x 10, x
  // runs from 8 to 12.
  const float r1 = random.Range(-areaRaduis, areaRaduis);
  const float r2 = random.Range(-areaRaduis, areaRaduis);
  return Vec3(p.x + r1, orgPosition.y, p.z + r2);
}

void AIWalkebelPoint::OnEnable() { AIGlobaleManager::AddWalkPoint(this); }
void AIWalkebelPoint::OnDisable() { AIGlobaleManager::RemoveWalkPoint(this); }

}  // namespace cb
