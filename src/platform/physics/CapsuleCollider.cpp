/*
 * Packs a capsule's unscaled fields into the ColliderShape that bounds and the physics build read;
 * the setters store a value, then request a rebuild.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::SetRadius(float r) {
  radius = r;
  // Does nothing while the collider is out of physics; joining reads the field.
  SettingsChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height = h;
  SettingsChanged();
}

}  // namespace cb
