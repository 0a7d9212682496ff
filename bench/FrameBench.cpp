// The cost of one frame of the engine's loop: 5,000 components with an Update each, alone and with the
// scheduler carrying waiting routines and delayed calls, beside a plain loop making the same virtual
// calls on the same components (the floor the engine's frame is measured against). Reports heap
// allocations per frame (expect 0).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr int COMPONENTS = 5000;
constexpr float FRAME = 1.0f / 60.0f;

// Per-frame work of the size a simple game behaviour does: read the clock, move a little.
class Drifter : public Component {
 public:
  void Update() override {
    phase += world().time().deltaTime;
    if (phase > 1.0f) phase -= 1.0f;
    transform().SetLocalPosition({phase, 0.0f, 0.0f});
  }
  float phase = 0.0f;
};

void MakeDrifters(World& world) {
  for (int i = 0; i < COMPONENTS; ++i) world.CreateObject("drifter").AddComponent<Drifter>();
}

// Steps frames inside the benchmark loop and reports allocations per frame.
void RunFrames(benchmark::State& state, World& world) {
  for (int i = 0; i < 10; ++i) world.Step(FRAME);  // starts done, buffers grown
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(FRAME);
    ++frames;
  }
  const double allocs = static_cast<double>(bench::AllocationCount() - before);
  state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
  state.counters["components"] = COMPONENTS;
}

void BM_Frame5000Updates(benchmark::State& state) {
  World world;
  MakeDrifters(world);
  RunFrames(state, world);
}
BENCHMARK(BM_Frame5000Updates)->Unit(benchmark::kMicrosecond);

// The same 5,000 Updates called from a plain vector, the clock advanced by hand: no lifecycle checks,
// no physics step, no systems.
void BM_PlainLoop5000Updates(benchmark::State& state) {
  World world;
  MakeDrifters(world);
  world.Step(FRAME);
  std::vector<Component*> all;
  for (Transform* root : world.activeScene().roots())
    for (const auto& c : root->gameObject().components()) all.push_back(c.get());
  for (auto _ : state) {
    world.time().deltaTime = FRAME;
    for (Component* c : all) c->Update();
    benchmark::ClobberMemory();
  }
  state.counters["components"] = static_cast<double>(all.size());
}
BENCHMARK(BM_PlainLoop5000Updates)->Unit(benchmark::kMicrosecond);

Routine Blink(Component& owner) {
  for (;;) {
    owner.SetEnabled(!owner.enabled());
    co_await NextFrame{};
    co_await WaitForSeconds{0.05f};
  }
}

Routine Sleeper() {
  for (;;) co_await WaitForSecondsRealtime{1.0e6f};
}

// A delayed call that asks for itself again, as a repeating timer does.
struct Repeater {
  Scheduler* scheduler;
  int* count;
  void operator()() const {
    ++*count;
    scheduler->After(0.1f, Repeater{scheduler, count});
  }
};

void BM_Frame5000UpdatesWithScheduler(benchmark::State& state) {
  World world;
  MakeDrifters(world);
  auto& s = world.GetSystem<Scheduler>();
  GameObject& host = world.CreateObject("routines");
  int calls = 0;
  for (int i = 0; i < 200; ++i) {
    auto* c = world.CreateObject("blinker").AddComponent<Drifter>();
    s.StartRoutine(*c, Blink(*c));
  }
  auto* anchor = host.AddComponent<Drifter>();
  for (int i = 0; i < 1000; ++i) s.StartRoutine(*anchor, Sleeper());
  for (int i = 0; i < 100; ++i) s.After(0.001f * static_cast<float>(i), Repeater{&s, &calls});
  RunFrames(state, world);
  state.counters["waiting"] = static_cast<double>(s.pendingCount());
}
BENCHMARK(BM_Frame5000UpdatesWithScheduler)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
