// The cost of a frame of World 1 with its basketball yard at work: both throwers, the ball boy, the
// balls in flight and on the court, and the rack's pad with the player standing on it. Reports time
// and heap allocations per frame. The busy frames allocate when a ball is made or a flight starts;
// once every ball lies on the court and the throwers only poll the empty rack, a frame allocates
// nothing.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "app/GameTypes.h"
#include "basketball/BasketCollector.h"
#include "game/TriggerArea.h"
#include "platform/core/Log.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct Yard {
  World world{[] {
    WorldConfig c;
    c.dataRoot = CB_SOURCE_DIR "/data";
    return c;
  }()};
  BasketCollector* rack = nullptr;

  Yard() {
    RegisterGameTypes();
    Diagnostics faults;
    world.GetSystem<SceneManager>().LoadSceneNow(0, faults);
    rack = world.FindObjectOfType<BasketCollector>();
    for (int i = 0; i < 60; ++i) world.Step(FRAME);  // the stored level loads and resets the run
    if (Player* p = Player::Instance) {
      p->StartMoving();
      p->transform().SetPosition(rack->triggerArea->transform().position());
    }
  }
};

void Run(benchmark::State& state, Yard& y) {
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    y.world.Step(FRAME);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}

void BM_YardPlayingFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Yard y;
  Run(state, y);
}
BENCHMARK(BM_YardPlayingFrame)->Unit(benchmark::kMicrosecond);

// Ten minutes on, the player's thrower's balls lie on the court where nobody fetches them.
void BM_YardIdleFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Yard y;
  for (int i = 0; i < 600 * 60 && y.rack->currentCollecting > 0; ++i) y.world.Step(FRAME);
  for (int i = 0; i < 120 * 60; ++i) y.world.Step(FRAME);
  Run(state, y);
}
BENCHMARK(BM_YardIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
