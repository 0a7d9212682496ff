// What sound costs a frame: a burst of forty pick-ups and twenty coins asking for their effects every
// frame (voice limits drop most of them) allocates nothing; and what rendering the game's effects and
// one music loop costs when a world first makes a sound.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "flow/GameSounds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

// An output that takes samples and plays nothing, so the rendering happens as under `play`.
class SinkAudio final : public AudioOutput {
 public:
  bool wantsSamples() const override { return true; }
};

void BM_EffectBurstFrame(benchmark::State& state) {
  WorldConfig c;
  c.audio = std::make_unique<SinkAudio>();
  World world(std::move(c));
  sounds::Play(world, Sfx::Pickup);  // the first sound defines them all
  std::uint64_t allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    world.Step(1.0f / 60.0f);
    for (int i = 0; i < 40; ++i) sounds::Play(world, Sfx::Pickup);
    for (int i = 0; i < 20; ++i) sounds::Play(world, Sfx::Coin);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_EffectBurstFrame);

void BM_DefineGameSounds(benchmark::State& state) {
  for (auto _ : state) {
    WorldConfig c;
    c.audio = std::make_unique<SinkAudio>();
    World world(std::move(c));
    AudioSystem& audio = world.GetSystem<AudioSystem>();
    sounds::Define(audio);
    audio.PlayMusic(audio.FindMusic("cellblock"));
  }
}
BENCHMARK(BM_DefineGameSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
