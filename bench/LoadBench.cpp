// Start-up costs that grow with what a level holds: many colliders on one object waking at once, and
// checking a file whose prefabs place each other twice per level (2^levels objects). Both should grow
// in step with the count, not with its square or cube.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

void BM_CollidersOnOneObjectWake(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool withBody = state.range(1) != 0;
  for (auto _ : state) {
    World world;
    world.BeginConstruction();
    GameObject& g = world.CreateObject("wall");
    if (withBody) g.AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < count; ++i) g.AddComponent<BoxCollider>()->center = Vec3(static_cast<float>(i), 0.0f, 0.0f);
    world.EndConstruction();
    benchmark::DoNotOptimize(world.GetSystem<PhysicsWorld>().colliderCount());
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_CollidersOnOneObjectWake)
    ->ArgsProduct({{250, 500, 1000, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_CheckPrefabsPlacedTwicePerLevel(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "cb_load_bench";
  std::filesystem::create_directories(root / "prefabs");
  std::ofstream(root / "build.json") << R"({"scenes": [], "layers": ["Default"], "tags": []})";
  for (int i = 0; i < levels; ++i)
    std::ofstream(root / "prefabs" / ("p" + std::to_string(i) + ".json"))
        << R"({"root": {"children": [{"prefab": "prefabs/p)" << i + 1 << R"(.json"}, {"prefab": "prefabs/p)" << i + 1
        << R"(.json"}]}})";
  std::ofstream(root / "prefabs" / ("p" + std::to_string(levels) + ".json")) << R"({"root": {"name": "leaf"}})";
  std::ofstream(root / "scene.json") << R"({"objects": [{"prefab": "prefabs/p0.json"}]})";
  for (auto _ : state) {
    WorldConfig config;
    config.dataRoot = root.string();
    World world(std::move(config));
    Diagnostics d;
    benchmark::DoNotOptimize(
        world.GetSystem<SceneManager>().loader().CheckFile((root / "scene.json").string(), "scene.json", d));
  }
  state.SetComplexityN(1 << levels);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CheckPrefabsPlacedTwicePerLevel)->DenseRange(10, 15)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
