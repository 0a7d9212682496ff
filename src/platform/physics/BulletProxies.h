// What the PhysicsWorld keeps in Bullet for each collider and body. Private to the physics .cpp files:
// Bullet's headers stay out of every other header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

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

// The memory of one Bullet object, kept when the object in it goes: the next one is made in the same
// place. Records of colliders and bodies that left keep theirs, so a collider or body joining on a
// reused record takes no new memory (items and pick-ups come and go all the time). `Make` builds a
// new object exactly as a fresh allocation would hold it.
template <class Base, std::size_t BYTES>
class BulletSlot {
 public:
  BulletSlot() = default;
  BulletSlot(BulletSlot&& o) noexcept { swap(o); }
  BulletSlot& operator=(BulletSlot&& o) noexcept {
    BulletSlot gone(std::move(o));
    swap(gone);
    return *this;
  }
  ~BulletSlot() {
    Clear();
    btAlignedFree(memory_);
  }

  template <class T, class... Args>
  T& Make(Args&&... args) {
    static_assert(sizeof(T) <= BYTES && alignof(T) <= 16, "the slot is too small for this Bullet object");
    Clear();
    if (!memory_) memory_ = btAlignedAlloc(BYTES, 16);
    T* made = new (memory_) T(std::forward<Args>(args)...);
    object_ = made;
    return *made;
  }
  // Ends the object; its memory stays for the next one.
  void Clear() {
    if (object_) object_->~Base();
    object_ = nullptr;
  }
  Base* get() const { return object_; }
  Base* operator->() const { return object_; }
  Base& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void swap(BulletSlot& o) noexcept {
    std::swap(memory_, o.memory_);
    std::swap(object_, o.object_);
  }
  void* memory_ = nullptr;
  Base* object_ = nullptr;
};

// Room for any shape a collider makes (the capsules along x and z add nothing to btCapsuleShape).
inline constexpr std::size_t COLLIDER_SHAPE_BYTES =
    std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape), sizeof(btCapsuleShapeX),
              sizeof(btCapsuleShapeZ)});
using ShapeSlot = BulletSlot<btCollisionShape, COLLIDER_SHAPE_BYTES>;

// Flags kept in btCollisionObject::getUserIndex(), read by the pair filter.
enum ProxyFlags : int { PROXY_BODY = 1, PROXY_TRIGGER = 2, PROXY_DYNAMIC = 4 };

struct ColliderProxy {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  std::uint32_t serial = 0;  // joining order: sorts pairs the same way every run
  std::int32_t place = -1;   // its place in the world's list of colliders taking part
  ShapeSlot shape;
  BulletSlot<btCollisionObject, sizeof(btCollisionObject)> own;  // its own object unless it is a body's shape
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

  // Empties the record for the next collider to join, keeping the memory of its Bullet objects. Its
  // own object is ended here (it has left Bullet's world); the shape ends when the next one is made,
  // as a body that lost it may still point at it until it is rebuilt.
  void Recycle() {
    ShapeSlot keptShape = std::move(shape);
    auto keptOwn = std::move(own);
    keptOwn.Clear();
    *this = ColliderProxy{};
    shape = std::move(keptShape);
    own = std::move(keptOwn);
  }
};

struct BodyProxy {
  Rigidbody* body = nullptr;
  std::uint32_t serial = 0;  // joining order among bodies
  GameObject* object = nullptr;
  BulletSlot<btRigidBody, sizeof(btRigidBody)> rb;
  BulletSlot<btCollisionShape, sizeof(btSphereShape)> placeholder;  // shape while it has no solid collider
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
  // Empties the record for the next body to join (it has left Bullet's world), keeping the memory of
  // its Bullet objects.
  void Recycle() {
    auto keptBody = std::move(rb);
    auto keptPlaceholder = std::move(placeholder);
    keptBody.Clear();
    keptPlaceholder.Clear();
    *this = BodyProxy{};
    rb = std::move(keptBody);
    placeholder = std::move(keptPlaceholder);
  }
};

// An object's colliders taking part (linked through nextOnObject) and its body.
struct ObjectParts {
  ColliderProxy* colliders = nullptr;
  BodyProxy* body = nullptr;
};

}  // namespace cb
