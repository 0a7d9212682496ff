// The cost of a crowded prison: 200 prisoners wandering a navigation mesh between walk points while 20
// officers patrol and test their sight on the player every frame. Reports frame time and heap
// allocations per frame (expect 0 once every walker has its first path).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "characters/CharacterPose.h"
#include "characters/Police.h"
#include "characters/PrisonsP.h"
#include "characters/RadarCone.h"
#include "game/AnimationEventRelay.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr int PRISONERS = 200;
constexpr int OFFICERS = 20;
constexpr float FRAME = 1.0f / 60.0f;

// Both transitions test MovementSpeed against 0.05, so a walker's speed alone moves it between the
// two looping states. The other five parameters are declared but drive no transition here.
const char* CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"}, {"name": "Punch", "type": "bool"},
                  {"name": "Punched", "type": "trigger"}, {"name": "TakeHostage", "type": "trigger"},
                  {"name": "ReleaseHostage", "type": "trigger"}, {"name": "Slip", "type": "trigger"} ],
  "states": [
    {"name": "Idle", "length": 2, "loop": true,
     "transitions": [{"to": "Walk", "conditions": [{"parameter": "MovementSpeed", "mode": "Greater", "threshold": 0.05}]}]},
    {"name": "Walk", "length": 0.9, "loop": true,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "MovementSpeed", "mode": "Less", "threshold": 0.05}]}]}
  ]
})";

// The constructor builds the whole crowd. One parsed controller is shared by every walker's
// Animator through a raw pointer, and walkers keeps the prisoners first, then the officers, for
// the count at the end of the run.
struct Prison {
  World world;
  std::vector<AIEntitie*> walkers;
  std::unique_ptr<AnimatorController> controller;

  Prison() {
    std::string error;
    controller = AnimatorController::Parse(CONTROLLER, "bench controller", error);
    world.CreateObject("floor").AddComponent<NavMeshSurface>()->size = Vec3(60.0f, 6.0f, 60.0f);
    world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    // Sixteen points form a 4 by 4 grid, 16 units apart. For i = 6, x = -24 + 16 * 2 = 8 and z =
    // -24 + 16 * 1 = -8, on layer 0. As a row has four points, i % 2 gives each column a single
    // layer, eight points to each.
    for (int i = 0; i < 16; ++i) Point(Vec3(-24.0f + 16.0f * static_cast<float>(i % 4), 0.0f, -24.0f + 16.0f * static_cast<float>(i / 4)), i % 2);
    world.BeginConstruction();
    GameObject& p = world.CreateObject("Player");
    p.SetTag("Player");
    p.AddComponent<Player>();
    world.EndConstruction();
    for (int i = 0; i < PRISONERS; ++i) Walker<PrisonsP>(i, 0);
    // The index starts again at 0, so each officer begins on the same spot as the prisoner with
    // its number. Officers walk layer 1 and prisoners layer 0, which splits the points between
    // them.
    for (int i = 0; i < OFFICERS; ++i) {
      Police& officer = Walker<Police>(i, 1);
      world.CreateObject("radar", &officer.transform()).AddComponent<RadarCone>();
    }
  }

  void Point(Vec3 at, int layer) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("point");
    g.transform().SetPosition(at);
    auto* p = g.AddComponent<AIWalkebelPoint>();
    p->walkLayer = layer;
    // With 6 around each point, neighbours 16 apart do not overlap, and the outermost points at 24
    // reach 30, half of the floor's 60.
    p->areaRaduis = 6.0f;
    world.EndConstruction();
  }

  // A walker body like the game's: agent, trigger capsule, animator, relay, pose with four limbs.
  template <class T>
  T& Walker(int i, int layer) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("walker");
    // Spreads walkers without random numbers, so every run starts alike. x goes from -27 to 26.73
    // at i = 199; z steps by 7 and wraps at 50, staying within -25 to 24. For i = 10, x = -24.3
    // and z = 70 % 50 - 25 = -5.
    g.transform().SetPosition(Vec3(-27.0f + 0.27f * static_cast<float>(i), 0.0f, static_cast<float>((i * 7) % 50 - 25)));
    g.AddComponent<NavMeshAgent>()->SetRadius(0.35f);
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    g.AddComponent<Animator>()->SetController(controller.get());
    g.AddComponent<AnimationEventRelay>();
    auto* pose = g.AddComponent<CharacterPose>();
    GameObject& model = world.CreateObject("model", &g.transform());
    pose->model = &model.transform();
    pose->leg_left = &world.CreateObject("leg_left", &model.transform()).transform();
    pose->leg_right = &world.CreateObject("leg_right", &model.transform()).transform();
    pose->arm_left = &world.CreateObject("arm_left", &model.transform()).transform();
    pose->arm_right = &world.CreateObject("arm_right", &model.transform()).transform();
    // Added after the agent, capsule, animator and pose, and given its layer before the
    // construction bracket closes, so the body is complete by then.
    T* w = g.AddComponent<T>();
    w->walkingLayer = layer;
    world.EndConstruction();
    walkers.push_back(w);
    return *w;
  }
};

void BM_Frame200WalkersAnd20Officers(benchmark::State& state) {
  Prison prison;
  for (int i = 0; i < 300; ++i) prison.world.Step(FRAME);  // mesh built, every walker on its way
  // The counter runs from program start, so this reading, taken after the warm-up's five seconds
  // of game time, keeps set-up and first paths out of the result.
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    prison.world.Step(FRAME);
    ++frames;
  }
  // Read before any counter is written, because adding an entry to state.counters can itself
  // allocate.
  const double allocs = static_cast<double>(bench::AllocationCount() - before);
  state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
  state.counters["walkers"] = PRISONERS + OFFICERS;
  int moving = 0;  // a check that the crowd really walks: most are on their way at any moment
  // Counts prisoners and officers together, so compare it with the 220 in the walkers counter.
  for (const AIEntitie* w : prison.walkers) moving += w->SmoothVelocity > 0.2f ? 1 : 0;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_Frame200WalkersAnd20Officers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
