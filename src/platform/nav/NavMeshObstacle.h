// NavMeshObstacle: a box that cuts the navigation mesh while it stands (a breakable wall). The area
// behind it opens when the obstacle is disabled or destroyed, or when the box collider it follows is
// disabled (a wall that broke). Set where it is when it starts cutting; moving it later does not move
// the cut.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace cb {

class Collider;

class NavMeshObstacle : public Component {
  CB_COMPONENT(NavMeshObstacle, Component)
 public:
  Vec3 center{0.0f};  // in the object's space (scaled)
  Vec3 size{1.0f};
  // Take the box from the first collider on this object or below it, and stand only while that
  // collider takes part (a wall whose collider was switched off, or whose object was hidden or
  // destroyed, has broken). Without such a collider the obstacle's own box is used.
  bool useCollider = true;

  bool isCutting() const { return cutting_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  // The world box it cuts now, and whether it should: read by the NavigationWorld each frame.
  bool Wanted() const;
  // Axis-aligned: a turned wall cuts its whole bounding box.
  void WorldBounds(Vec3& min, Vec3& max) const;
  Ref<Collider> followed_;  // found when the obstacle is enabled
  bool following_ = false;
  bool cutting_ = false;
  unsigned obstacleRef_ = 0;  // the tile cache's id while cutting
};

}  // namespace cb
