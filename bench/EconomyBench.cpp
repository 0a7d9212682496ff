// The cost of a frame of the economy's stations: 100 traders and 100 upgrade fields whose zones the
// player stands in without the items to pay (every draw is refused), the upgrade registry and the coin
// wallet with its 200 idle sprites. Reports time and heap allocations per frame; a steady frame should
// allocate nothing.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "coins/CoinsManager.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "game/UpgradeManager.h"
#include "items/Inventory.h"
#include "items/TransferManager.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/CoinsTrader.h"
#include "stations/SoapTrader.h"
#include "stations/UpgradeFieldElement.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
// This many of each kind: a pass of the loop makes a CoinsTrader, a SoapTrader and an upgrade
// field, so 300 stations and 300 zones in all.
constexpr int STATIONS = 100;

// Builds templates first, then the managers and the player, then the stations that refer to them,
// and last puts the player into every zone.
struct Economy {
  World world;

  Economy() {
    Scene& templates = world.templateStore();
    Items* soap = world.CreateObject("soap", nullptr, &templates).AddComponent<Items>();
    Items* hammer = world.CreateObject("hammer", nullptr, &templates).AddComponent<Items>();
    hammer->ID = 1;
    GameObject& coinSprite = world.CreateObject("coin", nullptr, &templates);
    RectTransform* sprite = coinSprite.AddComponent<RectTransform>();

    // A single bracket spans the managers, player and stations, so the references between them are
    // all set before EndConstruction.
    world.BeginConstruction();
    TransferManager* transfers = world.CreateObject("transfers").AddComponent<TransferManager>();
    transfers->itemsPrefabs = {soap, hammer};
    world.CreateObject("upgrades").AddComponent<UpgradeManager>();
    CoinsManager* wallet = world.CreateObject("wallet").AddComponent<CoinsManager>();
    wallet->p_CoinPrefab = sprite;
    GameObject& p = world.CreateObject("Player");
    p.SetTag("Player");
    GameObject& back = world.CreateObject("back", &p.transform());
    // Nothing is ever put into this inventory here, which leaves the player unable to pay at the
    // stations.
    Inventory* inv = back.AddComponent<Inventory>();
    inv->IsPlayer = true;
    inv->Pivot = &world.CreateObject("pivot", &back.transform()).transform();
    Player* player = p.AddComponent<Player>();
    player->m_inventory = inv;
    // The ID 700 must match the UpgradeLayer given to the fields below. The three prices are
    // filled in before push_back, since that stores a copy of the track.
    UpgradeElement track;
    track.ID = 700;
    track.elementPrices.resize(3);
    for (ElementPrice& e : track.elementPrices) e.price = 10;
    player->upgradeElements.push_back(track);

    std::vector<TriggerArea*> zones;
    for (int i = 0; i < STATIONS; ++i) {
      GameObject& t = world.CreateObject("trader");
      TriggerArea* zone = world.CreateObject("zone", &t.transform()).AddComponent<TriggerArea>();
      CoinsTrader* seller = t.AddComponent<CoinsTrader>();
      seller->currency = soap;
      seller->BuyItem = hammer;
      seller->triggerArea = zone;
      seller->PriceText = world.CreateObject("price", &t.transform()).AddComponent<UIText>();
      zones.push_back(zone);

      GameObject& s = world.CreateObject("soap trader");
      // Takes soap like its neighbours but has no item to sell and no price text, so it needs less
      // wiring.
      TriggerArea* soapZone = world.CreateObject("zone", &s.transform()).AddComponent<TriggerArea>();
      SoapTrader* buyer = s.AddComponent<SoapTrader>();
      buyer->currency = soap;
      buyer->triggerArea = soapZone;
      zones.push_back(soapZone);

      GameObject& f = world.CreateObject("field");
      TriggerArea* fieldZone = world.CreateObject("zone", &f.transform()).AddComponent<TriggerArea>();
      UpgradeFieldElement* field = f.AddComponent<UpgradeFieldElement>();
      // All 100 fields name the same track, the one added to the player above.
      field->UpgradeLayer = 700;
      field->currency = soap;
      field->triggerArea = fieldZone;
      field->PriceText = world.CreateObject("price", &f.transform()).AddComponent<UIText>();
      zones.push_back(fieldZone);
    }
    world.EndConstruction();
    // Enter is called directly rather than by moving the player through physics, and only after
    // construction has ended. The zones list is needed no longer than this.
    for (TriggerArea* z : zones) z->Enter(p);
  }
};

void BM_EconomySteadyFrame(benchmark::State& state) {
  // Silences the log before anything is built, so writing messages does not add to the measured
  // time.
  Log::SetQuiet(true);
  Economy x;
  // Half a second of game time lets first-frame work finish before the allocation count is taken.
  for (int i = 0; i < 30; ++i) x.world.Step(FRAME);
  const std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    x.world.Step(FRAME);
    ++frames;
  }
  // The right side of an assignment is evaluated first, so the count is read before the new
  // counters entry can allocate. With no frames run, the divisor becomes 1 instead of 0.
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_EconomySteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
