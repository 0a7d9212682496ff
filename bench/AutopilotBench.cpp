// The autopilot's play of World 1: the cost of the autopilot's own look-decide-steer per frame (beside
// the world's frame), and a whole play from the first touch to World 2, whose wall time is what the
// CTest runs of the autopilot spend. Reports time and heap allocations per frame.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "app/GameTypes.h"
#include "autopilot/Autopilot.h"
#include "autopilot/InvariantChecks.h"
#include "platform/core/Log.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 30 * 60 * 60;  // half an hour of game time

struct Play {
  World world{[] {
    WorldConfig c;
    c.dataRoot = CB_SOURCE_DIR "/data";
    return c;
  }()};
  Play() {
    RegisterGameTypes();
    Diagnostics faults;
    world.GetSystem<SceneManager>().LoadSceneNow(0, faults);
  }
};

// Only the autopilot's part of a frame, a minute into the play (areas open, soap about).
void BM_AutopilotPumpOnly(benchmark::State& state) {
  Log::SetQuiet(true);
  Play p;
  Autopilot pilot(p.world, 1);
  for (int i = 0; i < 60 * 60; ++i) {
    pilot.Pump();
    p.world.Step(FRAME);
  }
  std::uint64_t allocs = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    pilot.Pump();
    allocs += bench::AllocationCount() - before;  // the autopilot's own, not the world's
    state.PauseTiming();
    p.world.Step(FRAME);
    state.ResumeTiming();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_AutopilotPumpOnly)->Unit(benchmark::kMicrosecond);

// A whole play to World 2, with or without the invariant checks after every frame.
void BM_AutopilotWholePlay(benchmark::State& state) {
  Log::SetQuiet(true);
  const bool checked = state.range(0) != 0;
  for (auto _ : state) {
    Play p;
    Autopilot pilot(p.world, 1);
    InvariantChecks checks(p.world);
    int frames = 0;
    for (; frames < MAX_FRAMES && !pilot.reachedNextWorld(); ++frames) {
      pilot.Pump();
      p.world.Step(FRAME);
      if (checked) checks.Check();
    }
    state.counters["game_seconds"] = frames * FRAME;
  }
}
BENCHMARK(BM_AutopilotWholePlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
