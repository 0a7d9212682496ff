// BasketGoal: the hoop. A ball in flight that comes within goalRaduis of its position scores.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class BasketGoal : public Component {
  CB_COMPONENT(BasketGoal, Component)
 public:
  float goalRaduis = 0.5f;

  bool Scores(const Vec3& ballPosition) const;  // strictly within goalRaduis of the hoop
};

}  // namespace cb
