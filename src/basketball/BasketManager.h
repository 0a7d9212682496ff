// BasketManager: the yard's hoop and the scatter of the throwers' aim around it.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class BasketGoal;

class BasketManager : public Component {
  CB_COMPONENT(BasketManager, Component)
 public:
  Ref<BasketGoal> basketGoal;

  // The hoop's position with x and z each moved by a draw in [-FaultRange/2, FaultRange/2]; y unchanged.
  Vec3 GetTargetPosition(float FaultRange);
};

}  // namespace cb
