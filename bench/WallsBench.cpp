// The cost of a frame of wall digging: 24 hired diggers each striking a wall of their own on the dig
// swing's strike event, and the player digging one more, in a yard cut by 25 standing walls of five
// groups. The walls are too strong to fall and the hammers never wear out, so every frame is the same
// work. Reports time and heap allocations per frame; a steady frame should allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "characters/AIGlobaleManager.h"
#include "characters/PrisonWorker.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "items/Hammer.h"
#include "items/Inventory.h"
#include "items/TransferManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/World.h"
#include "player/Player.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallHandler.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int GROUPS = 5;
constexpr int WALLS_PER_GROUP = 5;
constexpr int WALL_LAYER = 4;

const char* DIG_CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"}, {"name": "IsDigging", "type": "bool"} ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [ {"to": "Dig", "conditions": [ {"parameter": "IsDigging", "mode": "If"} ]} ]},
    {"name": "Dig", "length": 0.8, "loop": true, "events": [ {"time": 0.4, "function": "UseHammer"} ],
     "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "IsDigging", "mode": "IfNot"} ]} ]}
  ]
})";

struct Digging {
  World world;
  std::unique_ptr<AnimatorController> controller;

  Hammer& HandHammer(Transform& hand) {
    Hammer* h = world.CreateObject("hammer", &hand).AddComponent<Hammer>();
    h->ID = 1;
    h->LookCam = false;
    h->UsePointHealth = 0;  // never wears out
    return *h;
  }

  WallHandler& Wall(WallGroupGlobal& group, const Vec3& at) {
    GameObject& g = world.CreateObject("wall");
    g.SetLayer(WALL_LAYER);
    g.transform().SetPosition(at);
    auto* solid = g.AddComponent<BoxCollider>();
    solid->size = Vec3(1.6f, 2.0f, 0.3f);
    solid->center = Vec3(0.0f, 1.0f, 0.0f);
    g.AddComponent<NavMeshObstacle>();
    auto* wall = g.AddComponent<WallHandler>();
    wall->HealthPoint = 100000000;
    wall->wallPartsCollider = solid;
    for (int s = 0; s < 3; ++s) wall->HealthForm.emplace_back(&world.CreateObject("stage", &g.transform()));
    wall->wallPartsGFX = &world.CreateObject("debris", &g.transform());
    wall->wallGroupGlobal = &group;
    group.wallHandlers.emplace_back(wall);
    return *wall;
  }

  Digging() {
    std::string error;
    controller = AnimatorController::Parse(DIG_CONTROLLER, "dig controller", error);
    world.BeginConstruction();
    world.CreateObject("yard").AddComponent<NavMeshSurface>()->size = Vec3(60.0f, 8.0f, 60.0f);
    world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    TransferManager* transfers = world.CreateObject("transfers").AddComponent<TransferManager>();
    Items* hammerItem = world.CreateObject("hammer item", nullptr, &world.templateStore()).AddComponent<Items>();
    hammerItem->ID = 1;
    transfers->itemsPrefabs.emplace_back(hammerItem);

    // Five groups in a row along x, five walls each; a digger stands south of every wall but one.
    WallHandler* playerWall = nullptr;
    for (int g = 0; g < GROUPS; ++g) {
      GameObject& groupObject = world.CreateObject("group " + std::to_string(g));
      groupObject.transform().SetPosition(Vec3(-20.0f + 10.0f * g, 0.0f, 0.0f));
      auto* group = groupObject.AddComponent<WallGroupGlobal>();
      for (int w = 0; w < WALLS_PER_GROUP; ++w) {
        const Vec3 at(-24.0f + 10.0f * g + 2.0f * w, 0.0f, 0.0f);
        WallHandler& wall = Wall(*group, at);
        if (g == GROUPS - 1 && w == WALLS_PER_GROUP - 1) {
          playerWall = &wall;
          continue;
        }
        GameObject& d = world.CreateObject("digger");
        d.transform().SetPosition(at + Vec3(0.0f, 0.0f, -0.8f));
        d.AddComponent<NavMeshAgent>();
        d.AddComponent<Animator>()->SetController(controller.get());
        GameObject& zone = world.CreateObject("zone", &d.transform());
        auto* digger = d.AddComponent<PrisonWorker>();
        digger->triggerArea = zone.AddComponent<TriggerArea>();
        digger->hammer = &HandHammer(d.transform());
        digger->hammerCurrency = hammerItem;
        digger->wallHanderMask = LayerMask{1u << WALL_LAYER};
        digger->IsHired = true;
        diggers.push_back(digger);
      }
    }

    GameObject& p = world.CreateObject("Player");
    p.SetTag("Player");
    p.transform().SetPosition(playerWall->transform().position() + Vec3(0.0f, 0.0f, -0.7f));
    GameObject& back = world.CreateObject("back", &p.transform());
    auto* inv = back.AddComponent<Inventory>();
    inv->Pivot = &world.CreateObject("pivot", &back.transform()).transform();
    auto* player = p.AddComponent<Player>();
    player->m_inventory = inv;
    player->hammer = &HandHammer(p.transform());
    player->wallLayers = LayerMask{1u << WALL_LAYER};
    auto* animator = p.AddComponent<Animator>();
    animator->SetController(controller.get());
    player->animator = animator;
    world.EndConstruction();

    world.Step(FRAME);
    player->StartMoving();
    player->PickHammer();
    // Every digger is on the job with a hammer in hand; his first wall check picks his own wall.
    for (PrisonWorker* d : diggers) {
      d->IsBuyed = true;
      d->PickHammer();
    }
  }
  std::vector<PrisonWorker*> diggers;
};

void BM_WallsSteadyDigging(benchmark::State& state) {
  Log::SetQuiet(true);
  Digging x;
  for (int i = 0; i < 240; ++i) x.world.Step(FRAME);  // every digger reaches his wall and swings
  int striking = 0;
  for (const PrisonWorker* d : x.diggers) striking += d->IsDigging;
  state.counters["diggers_striking"] = striking;
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    x.world.Step(FRAME);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_WallsSteadyDigging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
