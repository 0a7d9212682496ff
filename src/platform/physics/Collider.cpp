/*
 * Joins a collider to the PhysicsWorld when enabled, takes it out when disabled, and rebuilds it
 * on a settings change only while it holds a proxy. World bounds come from shape() and the
 * transform alone, so they need no proxy.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(Collider)

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger)
      .Field("bounciness", &Collider::bounciness)
      .Field("friction", &Collider::friction)
      .Field("center", &Collider::center);
}

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->Remove(*this);
}

void Collider::SettingsChanged() {
  if (proxy_) world().GetSystem<PhysicsWorld>().Rebuild(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponent<Rigidbody>(); }

Bounds Collider::bounds() const {
  const ColliderShape s = shape();
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  const Vec3 a = glm::abs(scale);
  const Quat rot = t.rotation();
  // The signed scale mirrors the center, while sizes use its absolute value.
  const Vec3 c = t.position() + rot * (s.center * scale);
  Vec3 extent{0.0f};  // half size of the world box
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::abs(s.size) * a * 0.5f;
      for (int i = 0; i < 3; ++i) {
        Vec3 axis(0.0f);
        axis[i] = 1.0f;
        // Sums each turned half edge's reach: a 2 by 2 face turned 45 degrees reaches 0.707 +
        // 0.707 = 1.414.
        extent += glm::abs(rot * axis) * half[i];
      }
      break;
    }
    case ColliderShape::Kind::Sphere:
      extent = Vec3(s.radius * std::max({a.x, a.y, a.z}));
      break;
    case ColliderShape::Kind::Capsule: {
      const int dir = std::clamp(s.direction, 0, 2);
      const float r = s.radius * std::max(a[(dir + 1) % 3], a[(dir + 2) % 3]);
      // Half the segment between the cap centers: height 2, radius 0.5, unscaled, gives 1 - 0.5 =
      // 0.5. Clamping at 0 leaves a sphere.
      const float half = std::max(0.0f, s.height * a[dir] * 0.5f - r);
      Vec3 axis(0.0f);
      axis[dir] = 1.0f;
      extent = glm::abs(rot * axis) * half + Vec3(r);
      break;
    }
  }
  return {c - extent, c + extent};
}

}  // namespace cb
