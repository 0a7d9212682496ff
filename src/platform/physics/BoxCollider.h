// A box volume: `size` edge lengths around `center`, in the object's space.
#pragma once

#include "platform/physics/Collider.h"

namespace cb {

class BoxCollider : public Collider {
  CB_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1.0f};

  ColliderShape shape() const override;
  void SetSize(const Vec3& s);
};

}  // namespace cb
