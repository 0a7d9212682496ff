// The cost of a busy prison frame for physics and navigation: 500 agents wandering a 100 x 100 yard
// (each with a kinematic capsule, as the game's characters have), 2,000 crates resting on the floor,
// and 200 sphere overlap queries. Reports time and heap allocations per frame in the steady state
// (expect 0) and how many crates sleep. Bullet's and Detour's own allocators are routed through
// operator new so they count.
//
// Beside it, the same yard in Bullet alone (no engine): the same floor, crates and capsules, the
// capsules walking straight to random spots at the agents' speed, the same queries. It is the floor
// the engine's physics is measured against, and says how many crates Bullet itself lets sleep. A
// settled pile (crates on crates, nothing walking) is measured both ways too: all of it should sleep.
#include <DetourAlloc.h>  // dtAllocSetCustom
#include <LinearMath/btAlignedAllocator.h>  // btAlignedAllocSetCustom
#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "AllocCounter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletProxies.h"  // ToBt
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr int AGENTS = 500;
constexpr int CRATES = 2000;
constexpr int QUERIES = 200;
constexpr float YARD = 100.0f;
constexpr float FRAME = 1.0f / 60.0f;
constexpr int CHARACTER_LAYER = 8;
constexpr int CRATE_LAYER = 9;

void* CountedAlloc(std::size_t size) { return ::operator new(size); }
void CountedFree(void* p) { ::operator delete(p); }
void* CountedDetourAlloc(std::size_t size, dtAllocHint) { return ::operator new(size); }

// Heads for a random spot of the yard whenever it has arrived.
class Wanderer : public Component {
 public:
  NavMeshAgent* agent = nullptr;
  void Update() override {
    if (agent->pathPending() || (agent->hasPath() && agent->remainingDistance() > 0.5f)) return;
    Random& r = world().random();
    const float h = YARD * 0.5f - 2.0f;
    agent->SetDestination(Vec3(r.Range(-h, h), 0.0f, r.Range(-h, h)));
  }
};

void BuildYard(World& world) {
  GameObject& floor = world.CreateObject("floor");
  floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>()->size = Vec3(YARD, 1.0f, YARD);
  auto* surface = world.CreateObject("yard").AddComponent<NavMeshSurface>();
  surface->size = Vec3(YARD, 8.0f, YARD);
  surface->buildFloor = false;  // the floor collider is the floor

  // Crates in rows along the yard's edges, where the wanderers pass by them.
  Random& r = world.random();
  for (int i = 0; i < CRATES; ++i) {
    GameObject& g = world.CreateObject("crate");
    g.SetLayer(CRATE_LAYER);
    const float x = -YARD * 0.5f + 1.0f + static_cast<float>(i % 200) * 0.49f;
    const float z = (i / 200 % 2 ? 1.0f : -1.0f) * (YARD * 0.5f - 1.0f - static_cast<float>(i / 400) * 0.6f);
    g.transform().SetPosition(Vec3(x, 0.2f, z));
    g.AddComponent<BoxCollider>()->size = Vec3(0.4f);
    g.AddComponent<Rigidbody>();
  }
  for (int i = 0; i < AGENTS; ++i) {
    GameObject& g = world.CreateObject("inmate");
    g.SetLayer(CHARACTER_LAYER);
    const float h = YARD * 0.5f - 8.0f;
    g.transform().SetPosition(Vec3(r.Range(-h, h), 0.0f, r.Range(-h, h)));
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    g.AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* agent = g.AddComponent<NavMeshAgent>();
    agent->SetRadius(0.4f);
    g.AddComponent<Wanderer>()->agent = agent;
  }
}

void BM_PrisonYardFrame(benchmark::State& state) {
  btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
  dtAllocSetCustom(&CountedDetourAlloc, &CountedFree);
  {
    World world;
    BuildYard(world);
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    Collider* hits[16];
    const LayerMask mask{(1u << CHARACTER_LAYER) | (1u << CRATE_LAYER)};
    auto frame = [&] {
      world.Step(FRAME);
      Random& r = world.random();
      int found = 0;
      for (int q = 0; q < QUERIES; ++q) {
        const Vec3 at(r.Range(-YARD * 0.5f, YARD * 0.5f), 0.5f, r.Range(-YARD * 0.5f, YARD * 0.5f));
        found += physics.OverlapSphere(at, 1.5f, hits, 16, mask);
      }
      benchmark::DoNotOptimize(found);
    };
    // Crates settle and fall asleep, agents spread out, every buffer reaches its working size.
    for (int i = 0; i < 600; ++i) frame();

    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
      frame();
      ++frames;
    }
    const double allocs = static_cast<double>(bench::AllocationCount() - before);
    state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
    int sleeping = 0;
    for (int i = 0; i < physics.colliderCount(); ++i)
      if (Rigidbody* rb = physics.colliderAt(i).attachedRigidbody(); rb && !rb->isKinematic() && rb->IsSleeping()) ++sleeping;
    state.counters["crates_asleep"] = sleeping;
    state.counters["agents"] = world.GetSystem<NavigationWorld>().agentCount();
  }
  btAlignedAllocSetCustom(nullptr, nullptr);
  dtAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_PrisonYardFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Where crate i of the yard stands.
Vec3 CrateSpot(int i) {
  const float x = -YARD * 0.5f + 1.0f + static_cast<float>(i % 200) * 0.49f;
  const float z = (i / 200 % 2 ? 1.0f : -1.0f) * (YARD * 0.5f - 1.0f - static_cast<float>(i / 400) * 0.6f);
  return {x, 0.2f, z};
}

// The yard in Bullet alone.
struct RawYard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(YARD * 0.5f, 0.5f, YARD * 0.5f)};
  btBoxShape crateShape{btVector3(0.2f, 0.2f, 0.2f)};
  btCapsuleShape capsuleShape{0.4f, 1.0f};
  btSphereShape probeShape{1.5f};
  btCollisionObject probe;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> crates, walkers;
  std::vector<btVector3> targets;
  Random random{1};
  double accumulator = 0.0;

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
  explicit RawYard(int crateCount, int walkerCount, bool pile) {
    world.setGravity(btVector3(0, -9.81f, 0));
    Add(&floorShape, 0.0f, btVector3(0, -0.5f, 0));
    for (int i = 0; i < crateCount; ++i) {
      const Vec3 at = pile ? Vec3(static_cast<float>(i % 20) * 0.41f, 0.2f + static_cast<float>(i / 400) * 0.41f,
                                  static_cast<float>(i / 20 % 20) * 0.41f)
                           : CrateSpot(i);
      crates.push_back(Add(&crateShape, 1.0f, ToBt(at)));
    }
    for (int i = 0; i < walkerCount; ++i) {
      const float h = YARD * 0.5f - 8.0f;
      btRigidBody* w = Add(&capsuleShape, 0.0f, btVector3(random.Range(-h, h), 0.9f, random.Range(-h, h)));
      w->setCollisionFlags(w->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      w->setActivationState(DISABLE_DEACTIVATION);
      walkers.push_back(w);
      targets.push_back(w->getWorldTransform().getOrigin());
    }
    probe.setCollisionShape(&probeShape);
  }
  void Frame() {
    accumulator += FRAME;
    while (accumulator + 1e-6 >= 0.02) {
      accumulator -= 0.02;
      for (std::size_t i = 0; i < walkers.size(); ++i) {
        btTransform t = walkers[i]->getWorldTransform();
        btVector3 to = targets[i] - t.getOrigin();
        if (to.length() < 0.5f) {
          const float h = YARD * 0.5f - 2.0f;
          targets[i] = btVector3(random.Range(-h, h), 0.9f, random.Range(-h, h));
          continue;
        }
        t.setOrigin(t.getOrigin() + to.normalized() * (3.5f * 0.02f));
        walkers[i]->setWorldTransform(t);
      }
      world.stepSimulation(0.02f, 0, 0.02f);
    }
    struct Count : btCollisionWorld::ContactResultCallback {
      int hits = 0;
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                               int, int) override {
        ++hits;
        return 0;
      }
    } count;
    for (int q = 0; q < QUERIES; ++q) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(random.Range(-YARD * 0.5f, YARD * 0.5f), 0.5f, random.Range(-YARD * 0.5f, YARD * 0.5f)));
      probe.setWorldTransform(t);
      world.contactTest(&probe, count);
    }
    benchmark::DoNotOptimize(count.hits);
  }
  int Asleep() const {
    int n = 0;
    for (const btRigidBody* c : crates) n += c->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    return n;
  }
};

void BM_RawBulletYardFrame(benchmark::State& state) {
  RawYard yard(CRATES, AGENTS, false);
  for (int i = 0; i < 600; ++i) yard.Frame();
  for (auto _ : state) yard.Frame();
  state.counters["crates_asleep"] = yard.Asleep();
}
BENCHMARK(BM_RawBulletYardFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A pile of crates five high and nothing else: ten seconds in, how many sleep.
void BM_SettledPile(benchmark::State& state) {
  constexpr int PILE = 2000;
  World world;
  GameObject& floor = world.CreateObject("floor");
  floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>()->size = Vec3(YARD, 1.0f, YARD);
  std::vector<Rigidbody*> crates;
  for (int i = 0; i < PILE; ++i) {
    GameObject& g = world.CreateObject("crate");
    g.transform().SetPosition(Vec3(static_cast<float>(i % 20) * 0.41f, 0.2f + static_cast<float>(i / 400) * 0.41f,
                                   static_cast<float>(i / 20 % 20) * 0.41f));
    g.AddComponent<BoxCollider>()->size = Vec3(0.4f);
    crates.push_back(g.AddComponent<Rigidbody>());
  }
  RawYard raw(PILE, 0, true);
  for (int i = 0; i < 600; ++i) {
    world.Step(FRAME);
    raw.Frame();
  }
  for (auto _ : state) world.Step(FRAME);
  int asleep = 0;
  for (Rigidbody* rb : crates) asleep += rb->IsSleeping() ? 1 : 0;
  state.counters["engine_asleep"] = asleep;
  state.counters["raw_bullet_asleep"] = raw.Asleep();
}
BENCHMARK(BM_SettledPile)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
