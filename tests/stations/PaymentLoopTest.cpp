// The shared payment loop on its own, driven the way a station that takes a whole price in one draw
// would drive it: zone following, the timer, refusals, and the landing callback.
#include <gtest/gtest.h>

#include "game/TriggerArea.h"
#include "items/ItemsFixture.h"
#include "stations/PaymentLoop.h"

namespace cb {
namespace {

using test::ItemsWorld;

// Takes three soap per draw and counts whole trades when their flight has landed.
class BatchBuyer : public Entitie {
 public:
  Ref<TriggerArea> zone;
  Items* currency = nullptr;
  float paidTime = 0.0f;
  bool IsPaiding = false;
  int trades = 0;
  std::vector<PaymentLoop::Result> results;

  void OnEnable() override { loop.Bind(zone.Get(), paidTime, IsPaiding); }
  void OnDisable() override { loop.Unbind(); }
  void Update() override {
    const auto r = PaymentLoop::Step(*this, paidTime, IsPaiding, 0.5f, 3, currency, [this] { ++trades; });
    if (r != PaymentLoop::Result::Idle) results.push_back(r);
  }

 private:
  PaymentLoop loop;
};

// A player carrying `soap` items of kind 0 and a batch buyer with its zone.
struct BuyerWorld : ItemsWorld {
  Player& player = MakePlayer();
  BatchBuyer* buyer = nullptr;
  TriggerArea* zone = nullptr;

  explicit BuyerWorld(int soap) {
    for (int i = 0; i < soap; ++i) player.m_inventory->AddNewItem(*templates[0]);
    world.BeginConstruction();
    GameObject& g = world.CreateObject("buyer");
    zone = world.CreateObject("zone", &g.transform()).AddComponent<TriggerArea>();
    buyer = g.AddComponent<BatchBuyer>();
    buyer->zone = zone;
    buyer->currency = templates[0];
    world.EndConstruction();
  }
};

TEST(PaymentLoop, DrawsWhileThePlayerStaysAndRefusesWhatCannotBePaid) {
  BuyerWorld w(7);
  Player& player = w.player;
  BatchBuyer* buyer = w.buyer;
  TriggerArea* zone = w.zone;

  w.Seconds(2.0f);  // outside the zone: nothing
  EXPECT_TRUE(buyer->results.empty());
  zone->Enter(player.gameObject());
  w.Seconds(0.4f);
  zone->Leave(player.gameObject());
  zone->Enter(player.gameObject());  // re-entering starts the wait again
  w.Seconds(0.4f);
  EXPECT_TRUE(buyer->results.empty());
  w.Seconds(1.3f);  // draws at 0.5 and 1.0 s after re-entering, then 1 soap is left: refused
  using R = PaymentLoop::Result;
  EXPECT_EQ(buyer->results, (std::vector<R>{R::Drawn, R::Drawn, R::Refused}));
  EXPECT_EQ(player.CheckBalance(0, true), 1);
  w.Seconds(3.0f);
  EXPECT_EQ(buyer->trades, 2);
  zone->Leave(player.gameObject());
  const std::size_t before = buyer->results.size();
  w.Seconds(2.0f);
  EXPECT_EQ(buyer->results.size(), before);
}

TEST(PaymentLoop, AStationSwitchedOffWhileThePlayerCameOrWentTakesTheZoneAsItIsNow) {
  for (const bool inside : {false, true}) {
    BuyerWorld w(9);
    Player& player = w.player;
    BatchBuyer* buyer = w.buyer;
    TriggerArea* zone = w.zone;
    w.Frames(1);
    if (!inside) zone->Enter(player.gameObject());

    buyer->SetEnabled(false);
    if (inside) zone->Enter(player.gameObject());
    else zone->Leave(player.gameObject());
    buyer->SetEnabled(true);
    EXPECT_EQ(buyer->IsPaiding, inside) << inside;
    w.Seconds(0.6f);
    EXPECT_EQ(buyer->results.size(), inside ? 1u : 0u) << inside;
  }
}

}  // namespace
}  // namespace cb
