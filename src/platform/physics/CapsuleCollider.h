// A capsule volume around `center`: `height` end to end (caps included) along axis `direction`
// (0 x, 1 y, 2 z), `radius` wide. A height under twice the radius makes a sphere.
#pragma once

#include "platform/physics/Collider.h"

namespace cb {

class CapsuleCollider : public Collider {
  CB_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ColliderShape shape() const override;
  void SetRadius(float r);
  void SetHeight(float h);
};

}  // namespace cb
