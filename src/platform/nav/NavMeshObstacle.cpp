/*
 * Tells the NavigationWorld whether a box should be cut from the mesh, and where. Enabling picks
 * the collider to follow before joining the world; later answers rest on that choice without
 * searching again.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(NavMeshObstacle)

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& t) {
  t.Field("center", &NavMeshObstacle::center).Field("size", &NavMeshObstacle::size).Field("useCollider", &NavMeshObstacle::useCollider);
}

void NavMeshObstacle::OnEnable() {
  Collider* c = useCollider ? gameObject().GetComponentInChildren<Collider>(true) : nullptr;
  followed_ = c;
  // Kept apart from the reference: once a followed collider is gone, Wanted must return false, not
  // act as if none had been found.
  following_ = c != nullptr;
  world().GetSystem<NavigationWorld>().Add(*this);
}

void NavMeshObstacle::OnDisable() {
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->Remove(*this);
}

bool NavMeshObstacle::Wanted() const {
  if (!isActiveAndEnabled()) return false;
  if (!following_) return true;
  const Collider* c = followed_.Get();
  return c && c->isActiveAndEnabled();
}

void NavMeshObstacle::WorldBounds(Vec3& mn, Vec3& mx) const {
  if (const Collider* c = following_ ? followed_.Get() : nullptr) {
    const Bounds b = c->bounds();
    mn = b.min;
    mx = b.max;
    return;
  }
  const Mat4 m = transform().localToWorldMatrix();
  mn = Vec3(1e30f);
  mx = Vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is +x, -y, +z. All eight are needed because turning the box
    // can make any corner the outermost.
    const Vec3 local = center + size * Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    const Vec3 w = Vec3(m * Vec4(local, 1.0f));
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
}

}  // namespace cb
