// The cost of a busy prison frame for physics and navigation: 500 agents wandering a 100 x 100 yard
// (each with a kinematic capsule, as the game's characters have), 2,000 crates resting on the floor,
// and 200 sphere overlap queries. Reports time and heap allocations per frame in the steady state
// (expect 0). Bullet's and Detour's own allocators are routed through operator new so they count.
#include <DetourAlloc.h>  // dtAllocSetCustom
#include <LinearMath/btAlignedAllocator.h>  // btAlignedAllocSetCustom
#include <benchmark/benchmark.h>

#include <new>

#include "AllocCounter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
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

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
