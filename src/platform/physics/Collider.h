// Collider: the base of the box, sphere and capsule volumes. A collider takes part in physics while it
// is enabled and its object is active; without a Rigidbody on its object it is static (moving it by
// code still works). A trigger collider reports overlaps instead of pushing.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class Rigidbody;
struct ColliderProxy;

// The volume of a collider in its object's space, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};       // box: full edge lengths
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule: end to end, caps included
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
};

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Collider : public Component {
  CB_COMPONENT(Collider, Component)
 public:
  bool isTrigger = false;
  float bounciness = 0.0f;  // 0..1; two touching colliders use the mean of theirs
  float friction = 0.6f;    // likewise the mean
  Vec3 center{0.0f};        // in the object's space

  virtual ColliderShape shape() const = 0;
  // Axis-aligned world bounds of the volume at the object's current pose and scale.
  Bounds bounds() const;
  // The Rigidbody this collider moves with (one on its own object), or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  // Physics reads the fields above (and a shape's own) when the collider joins, again at the step
  // after (so code that sets up a collider it just added needs nothing more) and whenever code moves
  // its object (not when the simulation does). A field written later, on a collider code does not
  // move, takes effect through the shape's setters or this call, which rebuilds the collider now.
  void SettingsChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  ColliderProxy* proxy_ = nullptr;  // owned by the PhysicsWorld while the collider takes part
};

}  // namespace cb
