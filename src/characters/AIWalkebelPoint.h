// AIWalkebelPoint: marks a walk area of the level. Walkers of its layer pick random spots in the square
// around it; it is listed under its layer only while it is active.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class AIWalkebelPoint : public Component {
  CB_COMPONENT(AIWalkebelPoint, Component)
 public:
  int walkLayer = 0;        // 0 upward
  float areaRaduis = 2.0f;  // half the side of the square spots are drawn in, world units

  // A spot in the square around the point, at the height of `orgPosition` (the caller's own).
  Vec3 getRandomPoint(const Vec3& orgPosition);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
