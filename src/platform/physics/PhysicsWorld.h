// PhysicsWorld: the engine's physics on Bullet. Each fixed step it moves static and kinematic
// colliders that moved to their transforms (followed through the transforms' move log, so colliders
// standing still cost the step nothing), simulates, writes dynamic bodies back into their transforms, and then
// delivers trigger enter/exit and contact callbacks to the running components of both objects.
// Reach it with world.GetSystem<PhysicsWorld>().
//
// Sections: 1. settings  2. queries  3. registration (used by colliders and bodies)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

class Collider;
class Rigidbody;
struct ColliderProxy;
struct BodyProxy;
struct ObjectParts;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  int Order() const override { return SystemOrder::PHYSICS; }
  void FixedStep(float fixedDelta) override;

  // -- 1. Settings
  const Vec3& gravity() const { return gravity_; }  // (0, -9.81, 0) unless set
  void SetGravity(const Vec3& g);
  // All layers collide with all by default. Queries ignore this matrix; they take a mask.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // A step works out which bodies touch and saves the kinematic bodies' poses by visiting the bodies
  // alone; on, it lets Bullet walk every object it holds instead, as Bullet does by itself. Both give
  // the same simulation: this is the reference the first is checked against.
  void SetWalkEveryObject(bool on);
  // When a collider that is not a body joins or moves, the search for what its box meets leaves out
  // Bullet's tree of still things while no body stands among them (only bodies pair with it; see
  // Broadphase.h). On, every search walks both trees, as Bullet does by itself: the same simulation,
  // the reference the first is checked against.
  void SetSearchStillTree(bool on);
  // On, each search left out walks the still tree after all and stops the program unless it meets
  // what was counted in its place, none of it a body. For tests: it costs what the walk costs.
  void SetCheckLeftOutSearches(bool on);
  std::uint64_t searchesLeftOut() const;  // since physics started

  // -- 2. Queries (no allocation)
  // Colliders on `mask` layers touching the sphere, triggers included, into `buffer`. Returns the
  // number written (at most `capacity`); slots past it are left as they were.
  int OverlapSphere(const Vec3& center, float radius, Collider** buffer, int capacity,
                    LayerMask mask = LayerMask::Everything());
  // The nearest collider on `mask` layers hit by the ray within `maxDistance`.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               LayerMask mask = LayerMask::Everything(), bool hitTriggers = false);

  // Moves colliders and bodies whose objects code moved to their transforms now, rather than at the
  // next step; queries made later in the frame see them there.
  void SyncTransforms();

  // Colliders taking part, in the order they joined.
  int colliderCount() const { return static_cast<int>(colliders_.size() - colliderGaps_); }
  Collider& colliderAt(int i) const;

  // -- 3. Registration
  void Add(Collider& c);
  void Remove(Collider& c);  // delivers trigger exits for its current overlaps
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void Rebuild(Collider& c);  // its volume changed
  void Rebuild(Rigidbody& b);  // mass, kinematic flag, constraints, gravity or drag changed

 private:
  struct Impl;
  friend struct ColliderProxy;
  friend class Rigidbody;
  void RebuildObject(GameObject& object);
  void BuildShape(ColliderProxy& p, const Vec3& scale);
  void AddOwnObject(ColliderProxy& p, const Vec3& position, const Quat& rotation, bool onBody);
  BodyProxy* BodyOf(const GameObject& object) const;
  void ForgetPart(const GameObject* object, ColliderProxy* collider, BodyProxy* body);
  ObjectParts& PartsOf(const GameObject& object);
  void SyncBeforeStep();
  void SyncFields(ColliderProxy& p);
  bool SyncLayer(ColliderProxy& p);
  void DropFilteredPairs();
  void SyncPose(ColliderProxy& p);
  void SyncBody(BodyProxy& b);
  void WriteBackAfterStep();
  void CollectPairs();
  void Deliver();
  void CloseColliderGaps() const;

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint32_t layerMasks_[32];
  // In joining order; a collider that leaves leaves an empty place (closed up later), so leaving
  // costs no search and no shift of the others.
  mutable std::vector<ColliderProxy*> colliders_;
  mutable std::size_t colliderGaps_ = 0;
};

}  // namespace cb
