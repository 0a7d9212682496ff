// What the PhysicsWorld keeps in Bullet for each collider and body. Private to the physics .cpp files:
// Bullet's headers stay out of every other header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"

namespace cb {

class Collider;
class PhysicsWorld;
class Rigidbody;
struct BodyProxy;
struct ObjectParts;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Flags kept in btCollisionObject::getUserIndex(), read by the pair filter.
enum ProxyFlags : int { PROXY_BODY = 1, PROXY_TRIGGER = 2, PROXY_DYNAMIC = 4 };

struct ColliderProxy {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  std::uint32_t serial = 0;  // joining order: sorts pairs the same way every run
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> own;  // its own object unless it is a body's shape
  btCollisionObject* co = nullptr;          // what stands for it in Bullet: `own` or the body
  BodyProxy* body = nullptr;                // the Rigidbody of its object, if any
  ColliderProxy* nextOnObject = nullptr;    // its object's next collider taking part
  bool primary = false;                     // it is that body's shape
  bool trigger = false;
  bool inWorld = false;
  bool fresh = false;          // joined since the last step: its fields are read again there
  std::int32_t mover = -1;     // its place among the colliders code moved lately, whose boxes are kept fresh
  std::uint64_t movedAt = 0;   // the step code last moved it at
  int layer = 0;
  // Settings the Bullet objects were built from; a difference at a step rebuilds them.
  ColliderShape built;
  bool builtTrigger = false;
  float builtFriction = 0.0f;
  float builtBounciness = 0.0f;
  Vec3 offset{0.0f};  // center times scale, in the object's space
  Vec3 scale{1.0f};
  Vec3 lastPosition{1e30f};  // object pose last pushed into Bullet (static and kinematic)
  Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyProxy {
  Rigidbody* body = nullptr;
  std::uint32_t serial = 0;  // joining order among bodies
  GameObject* object = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCollisionShape> placeholder;  // shape while it has no solid collider
  ColliderProxy* primary = nullptr;
  bool inWorld = false;
  bool wasKinematic = false;
  Vec3 velocityBeforeStep{0.0f};  // what contacts report: the speed they hit with
  const ObjectParts* parts = nullptr;  // its object's entry of parts, there while the body takes part
  // Local pose last written back from the simulation; a difference means code moved the object.
  Vec3 lastLocalPosition{1e30f};
  Quat lastLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  const Transform* lastParent = nullptr;

  bool dynamic() const;
};

// An object's colliders taking part (linked through nextOnObject) and its body.
struct ObjectParts {
  ColliderProxy* colliders = nullptr;
  BodyProxy* body = nullptr;
};

}  // namespace cb
