// One frame of the game core on its fixture scene: the character steered by a held finger, the camera
// rig following and easing, a long shake running, the game manager's queues idle. Reports heap
// allocations per frame (expect 0).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "camera/CameraManager.h"
#include "camera/ShakeTransform.h"
#include "flow/GameManager.h"
#include "app/GameTypes.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
#ifdef CB_SOURCE_DIR
const std::string FIXTURE = std::string(CB_SOURCE_DIR) + "/tests/fixtures/game_core";
#else
const std::string FIXTURE = "tests/fixtures/game_core";  // run from the top of the source tree
#endif

void BM_GameCoreSteeringFrame(benchmark::State& state) {
  RegisterGameTypes();
  WorldConfig config;
  config.dataRoot = FIXTURE;
  World world(std::move(config));
  Diagnostics diag;
  if (!world.GetSystem<SceneManager>().LoadSceneFileNow(FIXTURE + "/player_drag.json", "player_drag.json", "player_drag",
                                                        0, false, diag)) {
    state.SkipWithError("the game-core fixture did not load");
    return;
  }
  world.Step(FRAME);
  GameManager::Instance->StartGame();
  if (ShakeTransform* shake = CameraManager::Instance->shakeTransform.Get())
    shake->AddShakeEvent(0.2f, 2.0f, 1.0e6f, Curve::Constant(1.0f), ShakeTransformEventData::Target::Position);
  world.touch().QueueDown(0, {400.0f, 700.0f});
  for (int i = 0; i < 10; ++i) world.Step(FRAME);

  float wobble = 0.0f;
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    wobble = wobble > 100.0f ? 0.0f : wobble + 1.0f;  // keep the finger moving in a small circle of drags
    world.touch().QueueMove(0, {500.0f + wobble, 800.0f + wobble});
    world.Step(FRAME);
    ++frames;
  }
  const double allocs = static_cast<double>(bench::AllocationCount() - before);
  state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_GameCoreSteeringFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
