/*
 * Decides a goal by distance alone, whichever way the ball is moving; at exactly goalRaduis it
 * does not score.
 */
#include "basketball/BasketGoal.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/Transform.h"

namespace cb {

CB_DEFINE_COMPONENT(BasketGoal)

void BasketGoal::Reflect(TypeBuilder<BasketGoal>& t) { t.Field("goalRaduis", &BasketGoal::goalRaduis); }

bool BasketGoal::Scores(const Vec3& ballPosition) const {
  return glm::distance(transform().position(), ballPosition) < goalRaduis;
}

}  // namespace cb
