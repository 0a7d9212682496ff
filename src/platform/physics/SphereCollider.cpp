/*
 * Describes a sphere to the physics code by copying its public fields into a fresh ColliderShape
 * on request.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Field("radius", &SphereCollider::radius).Method("SetRadius", &SphereCollider::SetRadius);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

// Assigning radius directly skips the SettingsChanged call made here.
void SphereCollider::SetRadius(float r) {
  radius = r;
  SettingsChanged();
}

}  // namespace cb
