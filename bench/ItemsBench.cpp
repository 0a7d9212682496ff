// The cost of a frame of the item exchange: 2,000 pick-ups lying about, 50 rooms producing, 20 transfer
// flights in the air and the player's stack. Reports time and heap allocations per frame. A steady
// frame (nothing made or destroyed) should allocate nothing; the turnover case shows what frames that
// make and deliver items cost.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "game/Items.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/StackerHandler.h"
#include "items/TransferManager.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/PassiveIncomeRoom.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int PICKUPS = 2000;
constexpr int ROOMS = 50;
constexpr int FLIGHTS = 20;

class Sink : public Entitie {};

// Claims the oldest ready pick-up of each room's stack every frame and sends it to `to`, where the
// delivered item is thrown away: the rooms' stacks stay short and the world keeps its size, as when
// the player walks past the rooms.
class Porter : public Component {
 public:
  std::vector<StackerHandler*> stacks;
  Transform* to = nullptr;
  void Update() override {
    for (StackerHandler* stack : stacks) {
      for (const Ref<ItemPref>& r : stack->itemPrefs) {
        ItemPref* pickup = r.Get();
        if (!pickup || !pickup->OnActive || pickup->OnPickedUp) continue;
        pickup->OnPickedUp = true;
        pickup->PickedUp(to, [](Items& delivered) { delivered.DoDestroy(); });
        break;
      }
    }
  }
};

struct Exchange {
  World world;
  Items* soap = nullptr;
  ItemPref* pickupTemplate = nullptr;
  TransferManager* transfers = nullptr;
  std::vector<PassiveIncomeRoom*> rooms;

  // `roomPeriod` and `flightTime` decide whether anything is made or delivered while measuring;
  // `collect` has the rooms' pick-ups claimed as they come; `pooled` keeps destroyed copies for reuse.
  Exchange(float roomPeriod, float flightTime, bool collect = false, bool pooled = true) {
    world.SetCopyPooling(pooled);
    Scene& templates = world.templateStore();
    GameObject& t = world.CreateObject("soap", nullptr, &templates);
    soap = t.AddComponent<Items>();
    soap->Gfx = &world.CreateObject("soapModel", nullptr, &templates);
    GameObject& p = world.CreateObject("soapPickup", nullptr, &templates);
    p.AddComponent<SphereCollider>()->isTrigger = true;
    pickupTemplate = p.AddComponent<ItemPref>();
    pickupTemplate->item = soap;
    pickupTemplate->activeDuration = 0.1f;

    transfers = world.CreateObject("transfers").AddComponent<TransferManager>();
    transfers->itemsPrefabs.emplace_back(soap);
    transfers->TransferDuration = flightTime;

    for (int i = 0; i < PICKUPS; ++i)
      world.Instantiate(*pickupTemplate, Vec3(static_cast<float>(i % 50) * 2.0f, 0.0f, static_cast<float>(i / 50) * 2.0f),
                        math::Identity());

    for (int i = 0; i < ROOMS; ++i) {
      world.BeginConstruction();
      GameObject& g = world.CreateObject("room");
      g.transform().SetPosition(Vec3(-20.0f, 0.0f, static_cast<float>(i) * 3.0f));
      PassiveIncomeRoom* room = g.AddComponent<PassiveIncomeRoom>();
      room->itemPref_currency = pickupTemplate;
      room->generateRate = roomPeriod;
      room->MaxCapacity = 1000000;
      room->stackerHandler = world.CreateObject("stack", &g.transform()).AddComponent<StackerHandler>();
      room->progressSlide = world.CreateObject("bar", &g.transform()).AddComponent<UIImage>();
      room->progressText = world.CreateObject("percent", &g.transform()).AddComponent<UIText>();
      room->CurrentCapText = world.CreateObject("count", &g.transform()).AddComponent<UIText>();
      world.EndConstruction();
      rooms.push_back(room);
    }
    if (collect) {
      Porter* porter = world.CreateObject("porter").AddComponent<Porter>();
      porter->to = &world.CreateObject("porterHands").transform();
      porter->to->SetPosition(Vec3(-30.0f, 1.0f, 0.0f));
      for (PassiveIncomeRoom* room : rooms) porter->stacks.push_back(room->stackerHandler.Get());
    }

    // The player, its stack full so its collect passes stop at the capacity check.
    world.BeginConstruction();
    GameObject& pg = world.CreateObject("Player");
    GameObject& hand = world.CreateObject("hand", &pg.transform());
    GameObject& back = world.CreateObject("back", &pg.transform());
    Inventory* inv = back.AddComponent<Inventory>();
    inv->Pivot = &world.CreateObject("pivot", &back.transform()).transform();
    Player* player = pg.AddComponent<Player>();
    player->m_inventory = inv;
    player->fromTrans = &hand.transform();
    player->isMoving = true;
    world.EndConstruction();
    for (int i = 0; i < player->MaxCapacity; ++i) inv->AddNewItem(*soap);

    // Flights between pairs of posts, three items each; each flight starts again when it is over, so
    // twenty are always in the air.
    routes.reserve(FLIGHTS);
    for (int i = 0; i < FLIGHTS; ++i) {
      GameObject& a = world.CreateObject("from");
      GameObject& b = world.CreateObject("to");
      a.transform().SetPosition(Vec3(static_cast<float>(i), 0.0f, -10.0f));
      b.transform().SetPosition(Vec3(static_cast<float>(i), 0.0f, -20.0f));
      routes.push_back(Route{this, &a.transform(), b.AddComponent<Sink>()});
      Fly(routes.back());
    }
  }

  // The callback holds one pointer, as small as the game's own ones, so it stays inside std::function.
  struct Route {
    Exchange* x;
    Transform* from;
    Sink* to;
  };
  std::vector<Route> routes;
  void Fly(Route& r) {
    Route* route = &r;
    transfers->DoTransfers(r.from, &r.to->transform(), *soap, 3, r.to, [route] { route->x->Fly(*route); });
  }
};

// `warmFrames` first: starts done, pick-ups active, buffers grown (and the turnover's parked copies made).
void Measure(benchmark::State& state, Exchange& x, int warmFrames = 30) {
  Log::SetQuiet(true);  // rooms write a line per production
  for (int i = 0; i < warmFrames; ++i) x.world.Step(FRAME);
  const std::size_t objectsBefore = x.world.objectCount();
  const std::uint64_t before = bench::AllocationCount();
  const std::uint64_t blocksBefore = bench::HeapBlockCount();
  std::int64_t frames = 0;
  bench::TraceAllocations(true);
  for (auto _ : state) {
    x.world.Step(FRAME);
    ++frames;
  }
  bench::TraceAllocations(false);
  // Both counts are read before the counters are written: writing one makes a map entry and its name.
  const double allocs = static_cast<double>(bench::AllocationCount() - before);
  const double blocks = static_cast<double>(bench::HeapBlockCount() - blocksBefore);
  const double f = frames ? static_cast<double>(frames) : 1.0;
  state.counters["allocs_per_frame"] = allocs / f;
  state.counters["heap_blocks_per_frame"] = blocks / f;
  state.counters["net_objects_per_frame"] =
      (static_cast<double>(x.world.objectCount()) - static_cast<double>(objectsBefore)) / f;
  state.counters["flights"] = static_cast<double>(x.transfers->transferBuffers.size());
}

// Nothing completes while measuring: rooms are mid-period, flights mid-air. Expect 0 allocations.
void BM_ItemsSteadyFrame(benchmark::State& state) {
  Exchange x(1.0e6f, 1.0e6f);
  Measure(state, x);
}
BENCHMARK(BM_ItemsSteadyFrame)->Unit(benchmark::kMicrosecond);

// Rooms finish a period about every 30 frames and flights land every few frames. What the rooms make
// piles up on their stacks: the world grows by what they make.
void BM_ItemsFrameWithTurnover(benchmark::State& state) {
  Exchange x(0.5f, 0.2f);
  Measure(state, x);
}
BENCHMARK(BM_ItemsFrameWithTurnover)->Unit(benchmark::kMicrosecond)->Iterations(600);

// As above, and each room's pick-ups are claimed as they become ready and fly off to be delivered:
// rooms produce, items fly, pick-ups are claimed, and the world keeps its size. With the copies
// parked and reused (the engine's way) and, beside it, freed and made anew.
void BM_ItemsTurnoverCollected(benchmark::State& state) {
  Exchange x(0.5f, 0.2f, /*collect=*/true, /*pooled=*/state.range(0) != 0);
  Measure(state, x, 600);
}
BENCHMARK(BM_ItemsTurnoverCollected)->ArgName("pooled")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
