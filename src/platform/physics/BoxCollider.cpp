/*
 * Builds a box shape afresh from the collider's current fields on each request.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size); }

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::SetSize(const Vec3& s) {
  size = s;
  // Comes after the assignment, so shape() already gives the new size.
  SettingsChanged();
}

}  // namespace cb
