// A sphere volume of `radius` around `center`, in the object's space.
#pragma once

#include "platform/physics/Collider.h"

namespace cb {

class SphereCollider : public Collider {
  CB_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;

  ColliderShape shape() const override;
  void SetRadius(float r);
};

}  // namespace cb
