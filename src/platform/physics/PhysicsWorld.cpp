#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/physics/Broadphase.h"
#include "platform/physics/BulletBlocks.h"
#include "platform/physics/BulletProxies.h"  // Bullet itself and our proxies
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

constexpr int PAIR_RESERVE = 4096;
constexpr int EVENT_RESERVE = 1024;
constexpr std::size_t SPARE_PROXIES = 256;  // records of left colliders (and bodies) kept for the next to join
// A pair starts touching when a manifold point reaches this distance, and keeps touching until its
// points are farther than KEEP_DISTANCE: resting bodies hover around zero and must not flicker.
constexpr float TOUCH_DISTANCE = 0.0f;
constexpr float KEEP_DISTANCE = 0.01f;

// Two touching colliders use the mean of their friction and of their bounciness.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

ColliderProxy* ProxyOf(const btCollisionObject* co) { return static_cast<ColliderProxy*>(co->getUserPointer()); }
// The serial of the collider a Bullet object stands for, kept on the object itself so the scan of
// touching pairs reads no collider record.
std::uint32_t SerialOf(const btCollisionObject* co) { return static_cast<std::uint32_t>(co->getUserIndex3()); }

// Which pairs Bullet looks at: the layer matrix, then the kinds of both sides.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    auto* ca = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* cb = static_cast<const btCollisionObject*>(b->m_clientObject);
    // The kinds first, read from the objects themselves: most candidates (pick-ups side by side on a
    // stack, walls against floors) are settled there without walking up the hierarchy.
    const int fa = ca->getUserIndex(), fb = cb->getUserIndex();
    const bool ta = fa & PROXY_TRIGGER, tb = fb & PROXY_TRIGGER;
    if (ta && tb) return false;
    // A trigger notices bodies (dynamic or kinematic), not other static colliders.
    const bool kindsMeet = ta || tb ? (fa & PROXY_BODY) || (fb & PROXY_BODY) : (fa & PROXY_DYNAMIC) || (fb & PROXY_DYNAMIC);
    if (!kindsMeet) return false;
    const ColliderProxy* pa = ProxyOf(ca);
    const ColliderProxy* pb = ProxyOf(cb);
    if (!pa || !pb) return false;
    // An object's own colliders, and those of its parents and children, never meet.
    return !pa->object->transform().IsChildOf(pb->object->transform()) &&
           !pb->object->transform().IsChildOf(pa->object->transform());
  }
};

struct Pose {
  Vec3 position;
  Quat rotation;
};

Pose WorldPose(const GameObject& g) { return {g.transform().position(), g.transform().rotation()}; }

// Whether `a` comes before `b` among their object's components.
bool ComesBefore(const Component& a, const Component& b) {
  for (const auto& comp : a.gameObject().components()) {
    if (comp.get() == &a) return true;
    if (comp.get() == &b) return false;
  }
  return false;
}

btTransform ColliderTransform(const Pose& pose, const Vec3& offset) {
  btTransform t;
  t.setOrigin(ToBt(pose.position + pose.rotation * offset));
  t.setRotation(ToBt(pose.rotation));
  return t;
}

// The collider's Bullet shape, made in its record's slot (in the memory of the shape before it).
void MakeShape(ShapeSlot& slot, const ColliderShape& s, const Vec3& scale) {
  const Vec3 a = glm::abs(scale);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::max(glm::abs(s.size) * a * 0.5f, Vec3(0.001f));
      slot.Make<btBoxShape>(ToBt(half));
      return;
    }
    case ColliderShape::Kind::Sphere:
      slot.Make<btSphereShape>(std::max(0.001f, s.radius * std::max({a.x, a.y, a.z})));
      return;
    case ColliderShape::Kind::Capsule: {
      const int dir = std::clamp(s.direction, 0, 2);
      const float axis = a[dir];
      const float radial = std::max(a[(dir + 1) % 3], a[(dir + 2) % 3]);
      const float r = std::max(0.001f, s.radius * radial);
      const float h = std::max(0.0f, s.height * axis - 2.0f * r);
      if (dir == 0) slot.Make<btCapsuleShapeX>(r, h);
      else if (dir == 2) slot.Make<btCapsuleShapeZ>(r, h);
      else slot.Make<btCapsuleShape>(r, h);
      return;
    }
  }
  slot.Clear();
}

// A touching pair after a step, lower serial first.
struct Pair {
  std::uint64_t key = 0;
  ColliderProxy* a = nullptr;
  ColliderProxy* b = nullptr;
  bool trigger = false;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // from b toward a
  bool operator<(const Pair& o) const { return key < o.key; }
};

enum class EventKind { TriggerEnter, TriggerExit, Contact };

struct StepEvent {
  EventKind kind;
  Ref<Collider> a, b;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Calls `fn` on every running component of `g`; callbacks may add components, so index the list.
template <class Fn>
void ForRunning(GameObject& g, Fn&& fn) {
  if (!g.activeInHierarchy() || g.isDestroyed()) return;
  const auto& comps = g.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled() && !c->isDestroyed()) fn(*c);
  }
}

}  // namespace

bool BodyProxy::dynamic() const { return !body->isKinematic(); }

// Bullet draws contact manifolds and pair algorithms from fixed pools and falls back to the heap
// when they run dry: size them for the world being built, a few pairs per collider, so a frame never
// allocates while a small world does not carry a busy level's pools. Physics that starts inside a
// load (a scene file, a template copy) sees every collider of it already made; physics started by
// code adding colliders one by one cannot know what is coming and takes the busy level's size.
static int PoolSizeFor(const World& world) {
  constexpr std::size_t BUSY = 8192;
  if (!world.inConstruction()) return static_cast<int>(BUSY);
  return static_cast<int>(std::clamp<std::size_t>(world.CountComponents<Collider>() * 3, 1024, BUSY));
}

static btDefaultCollisionConstructionInfo PoolSizes(int size) {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = size;
  info.m_defaultMaxCollisionAlgorithmPoolSize = size;
  return info;
}

// The solver's working arrays grow to the largest island solved so far; start them at the world's
// size so the first crowded moments do not allocate either.
struct ReservedSolver : btSequentialImpulseConstraintSolver {
  explicit ReservedSolver(int size) {
    m_tmpSolverBodyPool.reserve(size / 2);
    m_tmpSolverContactConstraintPool.reserve(size);
    m_tmpSolverContactFrictionConstraintPool.reserve(size);
    m_orderTmpConstraintPool.reserve(size);
    m_orderFrictionConstraintPool.reserve(size);
  }
};

// Bullet refreshes the box of every object each step, or of every awake one: either way a walk over
// all of them, most of which are walls and floors that never move. Here a step refreshes the boxes
// of bodies (asleep too: a box left alone moves into the broadphase's tree of still things, and
// back when it stirs, allocating each time) and of colliders code moved within the last second, so
// what stops and goes (a walker waiting its turn) stays where it is; a collider that has stood still
// for longer settles into the tree of still things, where it costs the step nothing. A kinematic
// body whose box code refreshed since the last step (a walker the crowd moved, synced for the
// frame's queries) is not refreshed again: only code moves it, so its box is still right.
//
// Bullet also walks every object it holds twice a step to work out which bodies touch (islands), and
// once more to save the kinematic bodies' poses, though only bodies take part: the walls, floors and
// trigger volumes (nine in ten objects of a big world) are written the same values each step. Here
// those walks visit the bodies alone, in the order Bullet holds them, giving each the index and
// values Bullet's own walk would; a still object is given its values once, as it joins.
struct StepWorld : btDiscreteDynamicsWorld {
  static constexpr std::uint64_t SETTLE_STEPS = 60;
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    islandBodies.reserve(1024);
  }
  std::vector<ColliderProxy*> movers;  // colliders with objects of their own moved by code lately
  std::uint64_t step = 0;
  // The bodies (dynamic and kinematic) in the order of Bullet's list of objects, made again after
  // anything joined or left.
  std::vector<btCollisionObject*> islandBodies;
  bool islandBodiesStale = true;
  bool everyObject = false;  // Bullet's own walks over every object, the reference for the ones here

  using btDiscreteDynamicsWorld::addRigidBody;
  void addCollisionObject(btCollisionObject* co, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(co, group, mask);
    Joined(*co);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Joined(*body);
  }
  void removeCollisionObject(btCollisionObject* co) override {
    btDiscreteDynamicsWorld::removeCollisionObject(co);
    islandBodiesStale = true;
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    islandBodiesStale = true;
  }
  // A still object (static, or kinematic and not a body: a trigger, a wall, a body's extra shape)
  // takes no part in islands: it holds what Bullet's walk writes into it each step from now on.
  void Joined(btCollisionObject& co) {
    islandBodiesStale = true;
    if (btRigidBody::upcast(&co) || !co.isStaticOrKinematicObject()) return;
    co.setIslandTag(-1);
    co.setCompanionId(-2);
    co.setHitFraction(1.0f);
  }
  void RefreshIslandBodies() {
    if (!islandBodiesStale) return;
    islandBodiesStale = false;
    islandBodies.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) islandBodies.push_back(m_nonStaticRigidBodies[i]);
    std::sort(islandBodies.begin(), islandBodies.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
  }

  void saveKinematicState(btScalar timeStep) override {
    if (everyObject) return btDiscreteDynamicsWorld::saveKinematicState(timeStep);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
    }
  }

  void calculateSimulationIslands() override {
    if (everyObject) return btDiscreteDynamicsWorld::calculateSimulationIslands();
    RefreshIslandBodies();
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    btUnionFind& sets = islands.getUnionFind();
    // Each dynamic body an index of its own, as Bullet numbers them along its list of objects.
    int count = 0;
    for (btCollisionObject* co : islandBodies) {
      if (!co->isStaticOrKinematicObject()) co->setIslandTag(count++);
      co->setCompanionId(-1);
      co->setHitFraction(1.0f);
    }
    islands.initUnionFind(count);
    islands.findUnions(getDispatcher(), this);
    // Bodies joined by a predicted contact or by a constraint share an island too.
    auto unite = [&sets](const btCollisionObject* a, const btCollisionObject* b) {
      if (a && b && !a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
        sets.unite(a->getIslandTag(), b->getIslandTag());
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
      unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i)
      if (m_constraints[i]->isEnabled()) unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
    // Each body's island, and where it stands in Bullet's list of objects.
    int index = 0;
    for (btCollisionObject* co : islandBodies) {
      if (co->isStaticOrKinematicObject()) {
        co->setIslandTag(-1);
        co->setCompanionId(-2);
        continue;
      }
      co->setIslandTag(sets.find(index));
      sets.getElement(index).m_sz = co->getWorldArrayIndex();
      co->setCompanionId(-1);
      ++index;
    }
  }

  void AddMover(ColliderProxy& p) {
    p.movedAt = step;
    if (p.mover >= 0) return;
    p.mover = static_cast<std::int32_t>(movers.size());
    movers.push_back(&p);
  }
  void RemoveMover(ColliderProxy& p) {
    if (p.mover < 0) return;
    ColliderProxy* last = movers.back();
    movers[static_cast<std::size_t>(p.mover)] = last;
    last->mover = p.mover;
    movers.pop_back();
    p.mover = -1;
  }
  // Marks a kinematic body's box as refreshed for the coming step.
  void RefreshedForStep(btCollisionObject& co) const { co.setUserIndex2(StepMark()); }
  int StepMark() const { return static_cast<int>(step & 0x7fffffff); }
  void updateAabbs() override {
    const int mark = StepMark();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->getUserIndex2() == mark && b->isKinematicObject()) continue;
      updateSingleAabb(b);
    }
    for (std::size_t i = 0; i < movers.size();) {
      ColliderProxy& p = *movers[i];
      if (step - p.movedAt > SETTLE_STEPS) {
        RemoveMover(p);  // the last one takes its place
        continue;
      }
      if (p.inWorld && !p.primary && p.co) updateSingleAabb(p.co);
      ++i;
    }
    ++step;
  }
};

// Bullet's broadphase blocks come from kept lists from the first world on (see BulletBlocks.h).
struct KeptBulletBlocks {
  KeptBulletBlocks() { InstallBulletBlocks(); }
};

struct PhysicsWorld::Impl {
  explicit Impl(int poolSize) : config(PoolSizes(poolSize)), solver(poolSize) {}
  KeptBulletBlocks keptBlocks;  // first: before anything of Bullet's is made
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;  // leaves the still tree out of still colliders' searches
  ReservedSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  TransformMoveLog moves;                 // objects of colliders and bodies that moved since the last step
  std::vector<ColliderProxy*> fresh;      // joined since the last step
  std::vector<ColliderProxy*> movedColliders;  // a step's colliders and bodies whose objects moved
  std::vector<BodyProxy*> movedBodies;
  std::uint64_t layerVersion = 0;         // the world's layer version the filters were last checked at
  std::vector<BodyProxy*> bodies;  // in joining order
  // Each object's colliders and body, found without a search: what moved is looked up here rather
  // than among its components.
  std::unordered_map<const GameObject*, ObjectParts> partsOf;
  std::vector<Pair> pairs;         // touching after the last step, sorted
  std::vector<Pair> scratch;
  std::vector<StepEvent> events;       // collected in the step, delivered after it
  std::vector<StepEvent> exits;        // of colliders taking leave, delivered as they go
  std::uint32_t nextSerial = 1;
  std::uint32_t nextBodySerial = 1;
  // Overlap query: a sphere object and the broadphase walk's stack, both kept between queries.
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
  btAlignedObjectArray<const btDbvtNode*> queryStack;
  std::vector<btCollisionObject*> candidates;
  // Records of colliders that left, reused by the next to join: items and pick-ups come and go all
  // the time. Emptied when they leave; at most SPARE_PROXIES kept.
  std::vector<std::unique_ptr<ColliderProxy>> spareProxies;
  std::vector<std::unique_ptr<BodyProxy>> spareBodies;  // the same for bodies, and their map entries
  std::vector<decltype(partsOf)::node_type> sparePartsEntries;  // the same for the objects' parts
};

PhysicsWorld::PhysicsWorld(World& world)
    : System(world), impl_(std::make_unique<Impl>(PoolSizeFor(world))) {
  gCalculateCombinedFrictionCallback = &MeanFriction;
  gCalculateCombinedRestitutionCallback = &MeanRestitution;
  for (auto& m : layerMasks_) m = 0xFFFFFFFFu;
  Impl& im = *impl_;
  im.world.setGravity(ToBt(gravity_));
  im.world.getPairCache()->setOverlapFilterCallback(&im.filter);
  im.pairs.reserve(PAIR_RESERVE);
  im.scratch.reserve(PAIR_RESERVE);
  im.events.reserve(EVENT_RESERVE);
  im.exits.reserve(64);
  im.queryObject.setCollisionShape(&im.querySphere);
  im.queryStack.reserve(256);
  im.candidates.reserve(1024);
  colliders_.reserve(1024);
  im.bodies.reserve(1024);
  im.fresh.reserve(1024);
  im.movedColliders.reserve(1024);
  im.movedBodies.reserve(1024);
  im.world.movers.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies normally leave before (their OnDisable); drop what remains.
  while (!impl_->bodies.empty()) Remove(*impl_->bodies.back()->body);
  while (!colliders_.empty()) {
    ColliderProxy* p = colliders_.back();
    if (!p) {
      colliders_.pop_back();
      continue;
    }
    if (p->inWorld) impl_->world.removeCollisionObject(p->co);
    p->object->transform().Unwatch(impl_->moves);
    p->collider->proxy_ = nullptr;
    colliders_.pop_back();
    delete p;
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (BodyProxy* b : impl_->bodies) {
    if (b->body->useGravity()) b->rb->setGravity(ToBt(g));
    b->rb->activate();
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  CB_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layer out of range 0..31");
  const std::uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    layerMasks_[a] &= ~bb;
    layerMasks_[b] &= ~ba;
  } else {
    layerMasks_[a] |= bb;
    layerMasks_[b] |= ba;
  }
  for (ColliderProxy* p : colliders_) {
    if (!p || !p->inWorld || !p->co->getBroadphaseHandle()) continue;
    p->co->getBroadphaseHandle()->m_collisionFilterMask = static_cast<int>(layerMasks_[p->layer]);
  }
  DropFilteredPairs();
}

// Bullet asks the filter only when a pair first meets; a pair the layers no longer allow is dropped
// here, or the two would go on touching until they part.
void PhysicsWorld::DropFilteredPairs() {
  struct Drop : btOverlapCallback {
    const btOverlapFilterCallback* filter = nullptr;
    bool processOverlap(btBroadphasePair& pair) override {
      return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
  } drop;
  drop.filter = &impl_->filter;
  impl_->world.getPairCache()->processAllOverlappingPairs(&drop, &impl_->dispatcher);
}

void PhysicsWorld::SetWalkEveryObject(bool on) { impl_->world.everyObject = on; }

void PhysicsWorld::SetSearchStillTree(bool on) { impl_->broadphase.SetSearchEverything(on); }

void PhysicsWorld::SetCheckLeftOutSearches(bool on) { impl_->broadphase.SetCheckSkipped(on); }

std::uint64_t PhysicsWorld::searchesLeftOut() const { return impl_->broadphase.searchesSkipped(); }

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  CB_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layer out of range 0..31");
  return !(layerMasks_[a] & (1u << b));
}

Collider& PhysicsWorld::colliderAt(int i) const {
  CB_ASSERT(i >= 0 && i < colliderCount(), "collider index out of range");
  if (colliderGaps_) CloseColliderGaps();
  return *colliders_[static_cast<std::size_t>(i)]->collider;
}

// Closes the gaps colliders that left made in the list, keeping the others' joining order.
void PhysicsWorld::CloseColliderGaps() const {
  std::size_t kept = 0;
  for (ColliderProxy* p : colliders_) {
    if (!p) continue;
    p->place = static_cast<std::int32_t>(kept);
    colliders_[kept++] = p;
  }
  colliders_.resize(kept);
  colliderGaps_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Collider& c) {
  if (c.proxy_) return;
  ColliderProxy* p = nullptr;
  if (impl_->spareProxies.empty()) {
    p = new ColliderProxy;
  } else {
    p = impl_->spareProxies.back().release();
    impl_->spareProxies.pop_back();
  }
  p->collider = &c;
  p->object = &c.gameObject();
  p->serial = impl_->nextSerial++;
  c.proxy_ = p;
  p->place = static_cast<std::int32_t>(colliders_.size());
  colliders_.push_back(p);
  p->fresh = true;
  impl_->fresh.push_back(p);
  ObjectParts& parts = PartsOf(c.gameObject());
  p->nextOnObject = parts.colliders;
  parts.colliders = p;
  c.gameObject().transform().Watch(impl_->moves);
  // A collider that will not be its body's shape (there is no body, it is a trigger, or a solid one
  // earlier in component order is already the shape) joins on its own. Rebuilding the whole object for
  // each would make N colliders on one object cost N^3 as they wake.
  GameObject& g = c.gameObject();
  BodyProxy* body = BodyOf(g);
  if (!body || c.isTrigger || (body->primary && ComesBefore(*body->primary->collider, c))) {
    p->body = body;
    BuildShape(*p, g.transform().lossyScale());
    const Pose pose = WorldPose(g);
    AddOwnObject(*p, pose.position, pose.rotation, body != nullptr);
  } else {
    RebuildObject(g);
  }
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  Impl& im = *impl_;
  // Its overlaps end now: collect the exits, forget its pairs. A world being torn down tells nobody:
  // the game's objects are going away in no particular order. The exits go to the end of a kept list
  // (an exit callback may take another collider out, which adds and delivers its own after them).
  const std::size_t firstExit = im.exits.size();
  const bool tell = !world().tearingDown();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < im.pairs.size(); ++i) {
    const Pair& pair = im.pairs[i];
    if (pair.a != p && pair.b != p) {
      im.pairs[kept++] = pair;
      continue;
    }
    if (tell && pair.trigger) im.exits.push_back(StepEvent{EventKind::TriggerExit, pair.a->collider, pair.b->collider});
  }
  im.pairs.resize(kept);

  if (p->inWorld && !p->primary) im.world.removeCollisionObject(p->co);
  p->inWorld = false;
  // Its place is left empty, so the others keep their order without a search; the gaps are closed
  // once they outnumber the colliders taking part (or when the list is read by index).
  colliders_[static_cast<std::size_t>(p->place)] = nullptr;
  if (++colliderGaps_ * 2 > colliders_.size()) CloseColliderGaps();
  if (p->fresh) std::erase(im.fresh, p);
  im.world.RemoveMover(*p);
  ForgetPart(p->object, p, nullptr);
  p->object->transform().Unwatch(im.moves);
  c.proxy_ = nullptr;
  GameObject& g = *p->object;
  BodyProxy* body = p->primary ? p->body : nullptr;  // only the body's own shape leaves a gap to fill
  // Bullet may still point at the record's shape until the body is rebuilt without it.
  if (body) RebuildObject(g);  // a body that lost its shape takes the next solid collider
  p->Recycle();
  if (im.spareProxies.size() < SPARE_PROXIES) im.spareProxies.emplace_back(p);
  else delete p;

  // Deliver after the bookkeeping, so a callback that touches physics finds it consistent.
  const std::size_t endExit = im.exits.size();
  for (std::size_t i = firstExit; i < endExit; ++i) {
    const StepEvent e = im.exits[i];  // a callback may add to the list and move it
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    ForRunning(a->gameObject(), [&](Component& to) { to.OnTriggerExit(*b); });
    ForRunning(b->gameObject(), [&](Component& to) { to.OnTriggerExit(*a); });
  }
  im.exits.resize(firstExit);
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b.proxy_) return;
  if (BodyOf(b.gameObject())) {
    Log::Error("'" + b.gameObject().name() + "' has a second Rigidbody; only the first one moves it");
    return;
  }
  Impl& im = *impl_;
  BodyProxy* p = nullptr;
  if (im.spareBodies.empty()) {
    p = new BodyProxy;
  } else {
    p = im.spareBodies.back().release();
    im.spareBodies.pop_back();
  }
  p->body = &b;
  p->object = &b.gameObject();
  p->serial = im.nextBodySerial++;
  b.proxy_ = p;
  im.bodies.push_back(p);
  ObjectParts& parts = PartsOf(*p->object);
  parts.body = p;
  p->parts = &parts;
  b.transform().Watch(im.moves);
  RebuildObject(b.gameObject());
}

void PhysicsWorld::Remove(Rigidbody& b) {
  BodyProxy* p = b.proxy_;
  if (!p) return;
  Impl& im = *impl_;
  if (p->rb) {
    b.pendingVelocity_ = FromBt(p->rb->getLinearVelocity());
    b.pendingAngularVelocity_ = FromBt(p->rb->getAngularVelocity());
  }
  if (p->inWorld) im.world.removeRigidBody(p->rb.get());
  p->inWorld = false;
  const auto& comps = p->object->components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    auto* collider = dynamic_cast<Collider*>(comps[i].get());
    ColliderProxy* c = collider ? collider->proxy_ : nullptr;
    if (c && c->body == p) {
      // The body's own shape left with the body; a further collider has an object of its own in the
      // world that must leave before its pointer is dropped.
      if (!c->primary && c->inWorld && c->co) im.world.removeCollisionObject(c->co);
      c->inWorld = false;
      c->body = nullptr;
      c->primary = false;
      c->co = nullptr;
    }
  }
  std::erase(im.bodies, p);
  ForgetPart(p->object, nullptr, p);
  p->object->transform().Unwatch(im.moves);
  b.proxy_ = nullptr;
  GameObject& g = *p->object;
  p->Recycle();
  if (im.spareBodies.size() < SPARE_PROXIES) im.spareBodies.emplace_back(p);
  else delete p;
  RebuildObject(g);
}

void PhysicsWorld::Rebuild(Collider& c) {
  if (c.proxy_) RebuildObject(c.gameObject());
}

void PhysicsWorld::Rebuild(Rigidbody& b) {
  if (b.proxy_) RebuildObject(b.gameObject());
}

// Takes every Bullet object of `g` out and builds them again from its components' current settings.
// Pairs are kept (they belong to the colliders, not to Bullet's objects), so nothing is reported.
void PhysicsWorld::RebuildObject(GameObject& g) {
  Impl& im = *impl_;
  BodyProxy* body = BodyOf(g);

  // 1. Take out.
  Vec3 linear{0.0f}, angular{0.0f};
  if (body) {
    if (body->rb && body->wasKinematic) {
      // A kinematic body's velocity is only how code moved it: it starts from rest.
    } else if (body->rb) {
      linear = FromBt(body->rb->getLinearVelocity());
      angular = FromBt(body->rb->getAngularVelocity());
    } else {
      linear = body->body->pendingVelocity_;
      angular = body->body->pendingAngularVelocity_;
    }
    if (body->inWorld) im.world.removeRigidBody(body->rb.get());
    body->inWorld = false;
    body->primary = nullptr;
  }
  // The object's own colliders, found through its components rather than among every collider.
  const auto& comps = g.components();
  auto forEachProxy = [&comps](auto&& fn) {
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (auto* c = dynamic_cast<Collider*>(comps[i].get()); c && c->proxy_) fn(*c->proxy_);
  };
  forEachProxy([&](ColliderProxy& p) {
    if (p.inWorld && !p.primary) im.world.removeCollisionObject(p.co);
    p.inWorld = false;
    p.primary = false;
    p.co = nullptr;
    p.body = body;
  });

  // 2. Shapes, and the body's shape: its first solid collider in component order.
  const Vec3 scale = g.transform().lossyScale();
  const Pose pose = WorldPose(g);
  for (const auto& comp : g.components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || !c->proxy_) continue;
    ColliderProxy* p = c->proxy_;
    BuildShape(*p, scale);
    if (body && !body->primary && !c->isTrigger) {
      body->primary = p;
      p->primary = true;
    }
  }

  // 3. The body.
  if (body) {
    Rigidbody& b = *body->body;
    btCollisionShape* shape = nullptr;
    if (body->primary) {
      shape = body->primary->shape.get();
    } else {
      if (!body->placeholder) body->placeholder.Make<btSphereShape>(0.05f);
      shape = body->placeholder.get();
    }
    const bool kinematic = b.isKinematic();
    body->wasKinematic = kinematic;
    const float mass = kinematic ? 0.0f : std::max(b.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    if (!body->rb) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      body->rb.Make<btRigidBody>(info);
    } else {
      body->rb->setCollisionShape(shape);
      body->rb->setMassProps(mass, inertia);
    }
    btRigidBody& rb = *body->rb;
    const Vec3 offset = body->primary ? body->primary->offset : Vec3(0.0f);
    const btTransform t = ColliderTransform(pose, offset);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    rb.setCenterOfMassTransform(t);
    const unsigned bits = b.constraints();
    rb.setLinearFactor(btVector3(bits & Rigidbody::FREEZE_POSITION_X ? 0 : 1, bits & Rigidbody::FREEZE_POSITION_Y ? 0 : 1,
                                 bits & Rigidbody::FREEZE_POSITION_Z ? 0 : 1));
    rb.setAngularFactor(btVector3(bits & Rigidbody::FREEZE_ROTATION_X ? 0 : 1, bits & Rigidbody::FREEZE_ROTATION_Y ? 0 : 1,
                                  bits & Rigidbody::FREEZE_ROTATION_Z ? 0 : 1));
    // Bullet's damping is a fraction lost per second; ours is a rate per second like the drag of
    // mainstream engines, so convert (1 - e^-drag, clamped).
    rb.setDamping(std::clamp(1.0f - std::exp(-b.drag()), 0.0f, 1.0f), std::clamp(1.0f - std::exp(-b.angularDrag()), 0.0f, 1.0f));
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!body->primary) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    if (b.useGravity()) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    if (body->primary) {
      rb.setFriction(body->primary->collider->friction);
      rb.setRestitution(body->primary->collider->bounciness);
    }
    rb.setUserPointer(body->primary);
    rb.setUserIndex(PROXY_BODY | (kinematic ? 0 : PROXY_DYNAMIC));
    rb.setUserIndex3(body->primary ? static_cast<int>(body->primary->serial) : 0);
    if (kinematic) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      const btVector3 lf = rb.getLinearFactor(), af = rb.getAngularFactor();
      rb.setLinearVelocity(ToBt(linear) * lf);
      rb.setAngularVelocity(ToBt(angular) * af);
      rb.forceActivationState(ACTIVE_TAG);
      rb.setDeactivationTime(0);
    }
    rb.clearForces();
    const int group = body->primary ? static_cast<int>(1u << g.layer()) : 0;
    const int mask = body->primary ? static_cast<int>(layerMasks_[g.layer()]) : 0;
    im.world.addRigidBody(&rb, group, mask);
    if (!b.useGravity()) rb.setGravity(btVector3(0, 0, 0));
    body->inWorld = true;
    if (body->primary) {
      body->primary->co = &rb;
      body->primary->inWorld = true;
      body->primary->lastPosition = pose.position;
      body->primary->lastRotation = pose.rotation;
    }
    body->lastLocalPosition = g.transform().localPosition();
    body->lastLocalRotation = g.transform().localRotation();
    body->lastParent = g.transform().parent();
  }

  // 4. Colliders with objects of their own: static ones, triggers, and extra shapes of a body.
  forEachProxy([&](ColliderProxy& p) {
    if (!p.primary) AddOwnObject(p, pose.position, pose.rotation, body != nullptr);
  });
}

// The object's body in the physics world: its Rigidbody that joined (an object has at most one).
BodyProxy* PhysicsWorld::BodyOf(const GameObject& g) const {
  auto it = impl_->partsOf.find(&g);
  return it == impl_->partsOf.end() ? nullptr : it->second.body;
}

// Takes a collider or a body that leaves out of its object's parts.
void PhysicsWorld::ForgetPart(const GameObject* g, ColliderProxy* collider, BodyProxy* body) {
  auto it = impl_->partsOf.find(g);
  if (it == impl_->partsOf.end()) return;
  ObjectParts& parts = it->second;
  if (body && parts.body == body) parts.body = nullptr;
  for (ColliderProxy** link = &parts.colliders; collider && *link; link = &(*link)->nextOnObject)
    if (*link == collider) {
      *link = collider->nextOnObject;
      break;
    }
  if (parts.colliders || parts.body) return;
  auto entry = impl_->partsOf.extract(it);
  if (impl_->sparePartsEntries.size() < SPARE_PROXIES) impl_->sparePartsEntries.push_back(std::move(entry));
}

// An object's entry of parts, made (from a spare one when there is one) if it has none yet.
ObjectParts& PhysicsWorld::PartsOf(const GameObject& g) {
  Impl& im = *impl_;
  if (auto it = im.partsOf.find(&g); it != im.partsOf.end()) return it->second;
  if (im.sparePartsEntries.empty()) return im.partsOf[&g];
  auto entry = std::move(im.sparePartsEntries.back());
  im.sparePartsEntries.pop_back();
  entry.key() = &g;
  entry.mapped() = ObjectParts{};
  return im.partsOf.insert(std::move(entry)).position->second;
}

// A collider's Bullet shape from its component's current settings.
void PhysicsWorld::BuildShape(ColliderProxy& p, const Vec3& scale) {
  const Collider& c = *p.collider;
  const ColliderShape s = c.shape();
  MakeShape(p.shape, s, scale);
  p.scale = scale;
  p.offset = s.center * scale;
  p.trigger = c.isTrigger;
  p.layer = p.object->layer();
  p.built = s;
  p.builtTrigger = c.isTrigger;
  p.builtFriction = c.friction;
  p.builtBounciness = c.bounciness;
}

// A collider with a Bullet object of its own: a static one, a trigger, or an extra shape of a body
// (`onBody`), which moves with the body as a kinematic object.
void PhysicsWorld::AddOwnObject(ColliderProxy& p, const Vec3& position, const Quat& rotation, bool onBody) {
  const Pose pose{position, rotation};
  Impl& im = *impl_;
  const GameObject& g = *p.object;
  if (!p.own) p.own.Make<btCollisionObject>();
  btCollisionObject& co = *p.own;
  co.setCollisionShape(p.shape.get());
  const btTransform t = ColliderTransform(pose, p.offset);
  co.setWorldTransform(t);
  co.setInterpolationWorldTransform(t);
  int flags = onBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  co.setCollisionFlags(flags);
  co.setFriction(p.collider->friction);
  co.setRestitution(p.collider->bounciness);
  co.setUserPointer(&p);
  co.setUserIndex((onBody ? PROXY_BODY : 0) | (p.trigger ? PROXY_TRIGGER : 0));
  co.setUserIndex3(static_cast<int>(p.serial));
  // Static solids sleep (nothing to do until a body comes); triggers stay awake so they notice
  // sleeping bodies too. Moved static colliders get their box refreshed each step like the rest.
  co.forceActivationState(p.trigger || onBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  im.world.addCollisionObject(&co, static_cast<int>(1u << g.layer()), static_cast<int>(layerMasks_[g.layer()]));
  p.co = &co;
  p.inWorld = true;
  p.lastPosition = pose.position;
  p.lastRotation = pose.rotation;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float fixedDelta) {
  // 1. Colliders and bodies moved by code go where their transforms say; contacts will report the
  //    speed each body has now.
  SyncBeforeStep();
  for (BodyProxy* b : impl_->bodies)
    if (b->inWorld) b->velocityBeforeStep = FromBt(b->rb->getLinearVelocity());
  // 2. Simulate one step.
  impl_->world.stepSimulation(fixedDelta, 0, fixedDelta);
  // 3. Dynamic bodies write their poses back.
  WriteBackAfterStep();
  // 4. Which colliders touch now: enters and exits against the last step.
  CollectPairs();
  // 5. Callbacks, after the simulation.
  Deliver();
}

namespace {
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction;
}
}  // namespace

void PhysicsWorld::SyncTransforms() { SyncBeforeStep(); }

void PhysicsWorld::SyncBeforeStep() {
  Impl& im = *impl_;
  // 1. An object changed layer somewhere (scenes set layers as they build): every filter is checked.
  if (world().layerVersion() != im.layerVersion) {
    im.layerVersion = world().layerVersion();
    bool changed = false;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i]) changed = SyncLayer(*colliders_[i]) || changed;
    if (changed) DropFilteredPairs();
  }
  // 2. Colliders that joined since the last step: fields their maker wrote after adding them.
  for (std::size_t i = 0; i < im.fresh.size(); ++i) {
    im.fresh[i]->fresh = false;
    SyncFields(*im.fresh[i]);
  }
  im.fresh.clear();
  // 3. Objects that moved (their own move, a parent's, a new parent): colliders and bodies follow.
  // A rebuild moves no transform, so the list holds still while it is walked.
  // Taken in joining order, colliders then bodies, as a walk over all of them would: Bullet meets new
  // pairs in the order boxes move, and the same order keeps a run the same.
  const std::vector<Transform*>& moved = im.moves.moved();
  im.movedColliders.clear();
  im.movedBodies.clear();
  for (std::size_t i = 0; i < moved.size(); ++i) {
    auto it = im.partsOf.find(&moved[i]->gameObject());
    if (it == im.partsOf.end()) continue;
    for (ColliderProxy* p = it->second.colliders; p; p = p->nextOnObject) im.movedColliders.push_back(p);
    if (it->second.body) im.movedBodies.push_back(it->second.body);
  }
  im.moves.Drain();
  std::sort(im.movedColliders.begin(), im.movedColliders.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
  std::sort(im.movedBodies.begin(), im.movedBodies.end(),
            [](const BodyProxy* a, const BodyProxy* b) { return a->serial < b->serial; });
  // A rebuild keeps the object's proxies (it only makes their Bullet objects again).
  for (ColliderProxy* p : im.movedColliders) {
    SyncFields(*p);
    SyncPose(*p);
  }
  for (BodyProxy* b : im.movedBodies) SyncBody(*b);
}

// Fields written directly (size, radius, isTrigger, friction...) or a new scale: rebuild.
void PhysicsWorld::SyncFields(ColliderProxy& p) {
  GameObject& g = *p.object;
  const Collider& c = *p.collider;
  if (c.isTrigger != p.builtTrigger || c.friction != p.builtFriction || c.bounciness != p.builtBounciness ||
      !SameShape(c.shape(), p.built) || g.transform().lossyScale() != p.scale)
    RebuildObject(g);
}

// A new layer gives the collider's broadphase entry new filter bits; true when it changed.
bool PhysicsWorld::SyncLayer(ColliderProxy& p) {
  const int layer = p.object->layer();
  if (layer == p.layer || !p.co || !p.co->getBroadphaseHandle()) return false;
  p.layer = layer;
  btBroadphaseProxy* h = p.co->getBroadphaseHandle();
  h->m_collisionFilterGroup = static_cast<int>(1u << p.layer);
  h->m_collisionFilterMask = static_cast<int>(layerMasks_[p.layer]);
  return true;
}

// A static or kinematic collider goes where its object now stands; dynamic bodies: SyncBody.
void PhysicsWorld::SyncPose(ColliderProxy& p) {
  if (!p.inWorld) return;
  if (p.primary && p.body->dynamic()) return;
  const Pose pose = WorldPose(*p.object);
  if (pose.position == p.lastPosition && pose.rotation == p.lastRotation) return;
  Impl& im = *impl_;
  p.lastPosition = pose.position;
  p.lastRotation = pose.rotation;
  p.co->setWorldTransform(ColliderTransform(pose, p.offset));
  im.world.updateSingleAabb(p.co);
  if (!p.primary) im.world.AddMover(p);
  else im.world.RefreshedForStep(*p.co);
}

// A dynamic body whose object code moved jumps there and keeps its velocity.
void PhysicsWorld::SyncBody(BodyProxy& b) {
  if (!b.inWorld || !b.dynamic()) return;
  const Transform& t = b.object->transform();
  if (t.localPosition() == b.lastLocalPosition && t.localRotation() == b.lastLocalRotation && t.parent() == b.lastParent)
    return;
  const Vec3 offset = b.primary ? b.primary->offset : Vec3(0.0f);
  const btTransform bt = ColliderTransform(WorldPose(*b.object), offset);
  b.rb->setWorldTransform(bt);
  b.rb->setInterpolationWorldTransform(bt);
  b.rb->activate(true);
  impl_->world.updateSingleAabb(b.rb.get());
  b.lastLocalPosition = t.localPosition();
  b.lastLocalRotation = t.localRotation();
  b.lastParent = t.parent();
}

void PhysicsWorld::WriteBackAfterStep() {
  Impl& im = *impl_;
  for (BodyProxy* b : im.bodies) {
    // Asleep or kinematic bodies are passed over on what their Bullet object says.
    if (!b->inWorld || !b->rb->isActive() || b->rb->isStaticOrKinematicObject()) continue;
    const btTransform& bt = b->rb->getWorldTransform();
    const Quat rot = FromBt(bt.getRotation());
    const Vec3 offset = b->primary ? b->primary->offset : Vec3(0.0f);
    Transform& t = b->object->transform();
    t.SetPositionAndRotation(FromBt(bt.getOrigin()) - rot * offset, rot);
    b->lastLocalPosition = t.localPosition();
    b->lastLocalRotation = t.localRotation();
    b->lastParent = t.parent();
    // Physics moved it, so the next step has nothing to follow on its object, unless the object
    // holds further colliders that move with the body. Its children still hear the move.
    const ColliderProxy* only = b->parts->colliders;
    if (only == b->primary && (!only || !only->nextOnObject)) im.moves.Forget(t);
  }
}

void PhysicsWorld::CollectPairs() {
  Impl& im = *impl_;
  std::vector<Pair>& now = im.scratch;
  now.clear();
  const int n = im.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const int contacts = m->getNumContacts();
    if (contacts == 0) continue;
    const btCollisionObject* coA = m->getBody0();
    const btCollisionObject* coB = m->getBody1();
    ColliderProxy* a = ProxyOf(coA);
    ColliderProxy* b = ProxyOf(coB);
    if (!a || !b || a == b) continue;
    int touching = 0;
    for (int k = 1; k < contacts; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(touching).getDistance()) touching = k;
    const float distance = m->getContactPoint(touching).getDistance();
    if (distance > KEEP_DISTANCE) continue;
    const std::uint32_t serialA = SerialOf(coA), serialB = SerialOf(coB);
    if (distance > TOUCH_DISTANCE) {
      Pair probe;
      probe.key = PairKey(std::min(serialA, serialB), std::max(serialA, serialB));
      if (!std::binary_search(im.pairs.begin(), im.pairs.end(), probe)) continue;
    }
    const btManifoldPoint& pt = m->getContactPoint(touching);
    Pair p;
    // Bullet's normal points from body1 toward body0.
    Vec3 normal = FromBt(pt.m_normalWorldOnB);
    if (serialA > serialB) {
      std::swap(a, b);
      normal = -normal;
    }
    p.a = a;
    p.b = b;
    p.key = PairKey(std::min(serialA, serialB), std::max(serialA, serialB));
    p.trigger = ((coA->getUserIndex() | coB->getUserIndex()) & PROXY_TRIGGER) != 0;
    p.point = FromBt(pt.getPositionWorldOnB());
    p.normal = normal;
    now.push_back(p);  // grows past its reserve only in a busier step than any before
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }), now.end());

  // Both lists are sorted: walk them together.
  std::size_t i = 0, j = 0;
  const std::vector<Pair>& before = im.pairs;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
      if (before[i].trigger)
        im.events.push_back(StepEvent{EventKind::TriggerExit, before[i].a->collider, before[i].b->collider});
      ++i;
    } else if (i == before.size() || now[j].key < before[i].key) {
      im.events.push_back(StepEvent{now[j].trigger ? EventKind::TriggerEnter : EventKind::Contact, now[j].a->collider,
                                    now[j].b->collider, now[j].point, now[j].normal});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  im.pairs.swap(now);
}

void PhysicsWorld::Deliver() {
  Impl& im = *impl_;
  // How fast a collider moved into the step that made the contact.
  auto VelocityOf = [](const Collider& c) {
    const ColliderProxy* p = c.proxy_;
    return p && p->body ? p->body->velocityBeforeStep : Vec3(0.0f);
  };
  // Callbacks may disable colliders (which delivers exits at once) or make new ones; the list of
  // this step's events is taken first so those do not disturb it.
  for (std::size_t i = 0; i < im.events.size(); ++i) {
    const StepEvent e = im.events[i];
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    switch (e.kind) {
      case EventKind::TriggerEnter:
        ForRunning(a->gameObject(), [&](Component& c) { c.OnTriggerEnter(*b); });
        ForRunning(b->gameObject(), [&](Component& c) { c.OnTriggerEnter(*a); });
        break;
      case EventKind::TriggerExit:
        ForRunning(a->gameObject(), [&](Component& c) { c.OnTriggerExit(*b); });
        ForRunning(b->gameObject(), [&](Component& c) { c.OnTriggerExit(*a); });
        break;
      case EventKind::Contact: {
        const Vec3 va = VelocityOf(*a), vb = VelocityOf(*b);
        Collision toA{&b->gameObject(), b, vb - va, e.point, e.normal};
        Collision toB{&a->gameObject(), a, va - vb, e.point, -e.normal};
        ForRunning(a->gameObject(), [&](Component& c) { c.OnCollisionEnter(toA); });
        ForRunning(b->gameObject(), [&](Component& c) { c.OnCollisionEnter(toB); });
        break;
      }
    }
  }
  im.events.clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct LeafCollector : btDbvt::ICollide {
  std::vector<btCollisionObject*>* out = nullptr;
  std::uint32_t mask = 0;
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const ColliderProxy* p = ProxyOf(co);
    if (!p || !(p->co == co)) return;
    if (!((mask >> p->layer) & 1u)) return;
    out->push_back(co);
  }
};

struct TouchCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    if (cp.getDistance() <= 0.0f) touching = true;
    return 0;
  }
};

}  // namespace

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, Collider** buffer, int capacity, LayerMask mask) {
  if (!buffer || capacity <= 0 || radius < 0.0f) return 0;
  Impl& im = *impl_;
  im.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  btTransform t;
  t.setIdentity();
  t.setOrigin(ToBt(center));
  im.queryObject.setWorldTransform(t);

  // Broadphase: leaves whose boxes meet the sphere's box, in both of the broadphase's trees.
  im.candidates.clear();
  LeafCollector collect;
  collect.out = &im.candidates;
  collect.mask = mask.value;
  const btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)));
  for (btDbvt& set : im.broadphase.m_sets)
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, im.queryStack, collect);
  // The trees' order depends on how they were balanced; sort by joining order so the same scene
  // always answers the same way.
  std::sort(im.candidates.begin(), im.candidates.end(),
            [](const btCollisionObject* x, const btCollisionObject* y) { return ProxyOf(x)->serial < ProxyOf(y)->serial; });

  // Narrowphase: do the volumes really touch?
  int count = 0;
  for (btCollisionObject* co : im.candidates) {
    if (count >= capacity) break;
    TouchCallback touch;
    im.world.contactPairTest(&im.queryObject, co, touch);
    if (touch.touching) buffer[count++] = ProxyOf(co)->collider;
  }
  return count;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool hitTriggers) {
  const Vec3 dir = math::SafeNormalize(direction);
  if (dir == Vec3(0.0f) || maxDistance <= 0.0f) return false;
  struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    std::uint32_t layers = 0;
    bool triggers = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ColliderProxy* p = ProxyOf(co);
      if (!p || p->co != co || !((layers >> p->layer) & 1u)) return false;
      return triggers || !p->trigger;
    }
  };
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  Closest cb(from, to);
  cb.layers = mask.value;
  cb.triggers = hitTriggers;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.collider = ProxyOf(cb.m_collisionObject)->collider;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

}  // namespace cb
