// The CPU cost of a frame's drawing: walking 2,000 primitives and 300 world labels (plus a small HUD)
// into the draw list, then laying the labels and HUD out into overlay vertices. Reports heap
// allocations per frame once warmed up (expect 0).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "ScaledWorld.h"
#include "app/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/OverlayBatch.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"

namespace cb {
namespace {

constexpr int PRIMITIVES = 2000;
constexpr int LABELS = 300;
constexpr float FRAME = 1.0f / 60.0f;

// Builds a fixed scene without random draws, so each run gives the draw list builder the same
// input.
void MakeYard(World& world) {
  world.touch().SetScreenSize({1080.0f, 1920.0f});
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0.0f, 30.0f, -30.0f});
  cam.transform().LookAt({0.0f, 0.0f, 0.0f});
  cam.AddComponent<Camera>();
  world.CreateObject("Sun").AddComponent<Light>();
  const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cylinder, PrimitiveShape::Cone};
  for (int i = 0; i < PRIMITIVES; ++i) {
    GameObject& g = world.CreateObject("prop");
    // Fifty props to a row, forty rows: i = 0 lands at x -25, z -20 and i = 1999 at x 24, z 19. As
    // 50 is a multiple of 5, each column holds a single shape.
    g.transform().SetPosition({static_cast<float>(i % 50) - 25.0f, 0.5f, static_cast<float>(i / 50) - 20.0f});
    auto* r = g.AddComponent<MeshRenderer>();
    r->shape = shapes[i % 5];
    r->size = {0.6f, 1.0f, 0.6f};
  }
  for (int i = 0; i < LABELS; ++i) {
    GameObject& g = world.CreateObject("price");
    // Thirty labels to a row and ten rows four units apart, so label 299 stands at x 14, z 16.
    g.transform().SetPosition({static_cast<float>(i % 30) - 15.0f, 2.0f, static_cast<float>(i / 30) * 4.0f - 20.0f});
    g.AddComponent<WorldText>()->text = "PRICE " + std::to_string(i);
  }
  GameObject& hud = world.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  for (int i = 0; i < 10; ++i) {
    GameObject& n = world.CreateObject("row", &hud.transform());
    auto* rt = n.AddComponent<RectTransform>();
    // Rows step by 90 from -450 to 360 and are 80 high, which leaves a gap of 10 between
    // neighbours.
    rt->anchoredPosition = {0.0f, i * 90.0f - 450.0f};
    rt->sizeDelta = {400.0f, 80.0f};
    n.AddComponent<UIImage>()->sprite = "panel";
    n.AddComponent<UIText>()->text = "Soap x " + std::to_string(i);
  }
  world.Step(FRAME);
}

// The world is stepped once in MakeYard and not again, so each iteration draws an unchanged scene
// and the timing holds no simulation.
void BM_BuildDrawLists(benchmark::State& state) {
  World world;
  MakeYard(world);
  render::Font font;
  std::string error;
  if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render::SceneDrawBuilder builder;
  render::DrawList list;
  render::OverlayBatch overlay;
  for (int i = 0; i < 3; ++i) {  // grow every buffer to the scene's size
    builder.Build(world, list, &font);
    overlay.Build(list, font);
  }
  // Read after the warm-up builds; taken earlier, it would charge the buffers' first growth to the
  // measured frames.
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    builder.Build(world, list, &font);
    overlay.Build(list, font);
    benchmark::DoNotOptimize(overlay.vertices.data());
    ++frames;
  }
  // Taken before the counters below are filled in, since adding entries to that map allocates too.
  const double allocs = static_cast<double>(bench::AllocationCount() - before);
  state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
  state.counters["meshes"] = static_cast<double>(list.meshes.size());
  state.counters["labels"] = static_cast<double>(list.worldTexts.size());
  state.counters["overlay_vertices"] = static_cast<double>(overlay.vertices.size());
}
BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMillisecond);

// The draw list of World 1 and of 100 copies of it, seen from the game's camera: the cost should
// follow what is in view, not what the world holds.
void BM_BuildDrawListsScaledWorld(benchmark::State& state) {
  // The library may call this function several times, for each argument and while it settles on an
  // iteration count; the static's initializer runs the registration just once per process.
  static bool registered = (RegisterGameTypes(), true);
  (void)registered;
  Log::SetQuiet(true);
  WorldConfig config;
  config.dataRoot = bench::DataRoot();
  World world(std::move(config));
  world.touch().SetScreenSize({540.0f, 960.0f});
  std::string error;
  // The argument is the total number of worlds, the original included: 1 adds no copy, 100 adds 99
  // on a grid of ten per row.
  if (!bench::LoadScaledWorld(world, static_cast<int>(state.range(0)), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render::Font font;
  if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One simulated second, before the builders exist, so the scene's start-up stays out of the
  // timing.
  for (int i = 0; i < 60; ++i) world.Step(FRAME);
  render::SceneDrawBuilder builder;
  render::DrawList list;
  // Grows the list before timing; overlay layout is left out here, so the time is the scene walk
  // alone.
  for (int i = 0; i < 3; ++i) builder.Build(world, list, &font);
  for (auto _ : state) {
    builder.Build(world, list, &font);
    benchmark::DoNotOptimize(list.meshes.data());
  }
  state.counters["meshes"] = static_cast<double>(list.meshes.size());
  // Both counters describe the last build, not a sum over the iterations.
  state.counters["left_out"] = static_cast<double>(list.meshesCulled);
}
BENCHMARK(BM_BuildDrawListsScaledWorld)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
