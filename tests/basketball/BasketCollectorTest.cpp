// The ball rack: its starting fill from what the player carries, the refill from the player through
// the payment loop, and the throwers' and carrier's side (taking a ball, reserving a place).
#include <gtest/gtest.h>

#include "basketball/YardFixture.h"
#include "game/SavedProgress.h"

namespace cb {
namespace {

using test::BALL;
using test::YardWorld;

std::string Shown(const BasketCollector& rack) {
  std::string out;
  for (const Ref<Basket>& b : rack.basketCollections) out += b->gameObject().activeSelf() ? '#' : '.';
  return out;
}

TEST(BasketCollector, StartsWithTheBallsThePlayerDoesNotCarry) {
  struct Case {
    int carried;
    const char* shown;
  };
  for (const Case& c : {Case{0, "######"}, Case{2, "####.."}, Case{9, "......"}}) {
    YardWorld w;
    Player& player = w.MakePlayer();
    for (int i = 0; i < c.carried; ++i) player.m_inventory->AddNewItem(*w.templates[BALL]);
    BasketCollector& rack = w.MakeRack(6);
    w.Frames(1);
    EXPECT_EQ(Shown(rack), c.shown) << c.carried;
    EXPECT_EQ(rack.currentCollecting, std::max(0, 6 - c.carried));
    EXPECT_EQ(rack.collectingCount_Text->text, std::to_string(rack.currentCollecting));
  }
}

TEST(BasketCollector, CountsTheBallsThePlayerLoadsFromTheStoreWhicheverIsMadeFirst) {
  for (const bool rackFirst : {true, false}) {
    auto store = std::make_unique<MemoryStore>();
    store->SetString("Inventory_7", std::to_string(BALL) + "_2");
    YardWorld w(Vec3(0.0f, 3.0f, 6.0f), std::move(store));
    w.world.BeginConstruction();  // one scene load: every object wakes together
    BasketCollector* rack = rackFirst ? &w.MakeRack(6) : nullptr;
    Player& player = w.MakePlayer(7, true);
    if (!rackFirst) rack = &w.MakeRack(6);
    w.world.EndConstruction();
    w.Frames(2);
    EXPECT_EQ(player.CheckBalance(BALL, true), 2);
    EXPECT_EQ(rack->currentCollecting, 4) << rackFirst;
    EXPECT_EQ(Shown(*rack), "####..") << rackFirst;
  }
}

TEST(BasketCollector, DrawsThePlayersBallsOneByOneAndNeverWhileFull) {
  YardWorld w;
  Player& player = w.MakePlayer();
  for (int i = 0; i < 3; ++i) player.m_inventory->AddNewItem(*w.templates[BALL]);
  BasketCollector& rack = w.MakeRack(6, Vec3(-4.0f, 0.0f, 0.0f), 0.5f);
  w.Frames(1);
  ASSERT_TRUE(rack.GetBasketBall());  // a thrower took one: 2 of 6 left
  w.Seconds(0.6f);
  EXPECT_EQ(Shown(rack), "##....");
  std::vector<std::string> labels;
  rack.OnCollecting = {};
  rack.triggerArea->Enter(player.gameObject());
  for (int f = 0; f < 180; ++f) {
    w.Frames(1);
    const std::string& now = rack.collectingCount_Text->text;
    if (labels.empty() || labels.back() != now) labels.push_back(now);
  }
  // Three draws, 0.5 s apart; each landing shows the count of its moment.
  EXPECT_EQ(rack.currentCollecting, 5);
  EXPECT_EQ(player.CheckBalance(BALL, true), -1);
  EXPECT_EQ(Shown(rack), "#####.");
  EXPECT_EQ(labels.back(), "5");

  // Full, with the player still in the zone and carrying: nothing more is drawn.
  for (int i = 0; i < 4; ++i) player.m_inventory->AddNewItem(*w.templates[BALL]);
  w.Seconds(3.0f);
  EXPECT_EQ(rack.currentCollecting, 6);
  EXPECT_EQ(player.CheckBalance(BALL, true), 3);
  EXPECT_EQ(w.transfers->transferBuffers.size(), 0u);
  EXPECT_EQ(Shown(rack), "######");
}

TEST(BasketCollector, HandsOutAndReservesWithinItsPlaces) {
  YardWorld w;
  w.MakePlayer();
  BasketCollector& rack = w.MakeRack(3);
  w.Frames(1);
  int calls = 0;
  EXPECT_FALSE(rack.AddBasketBall([&](BasketCollector::LandingAction) { ++calls; }));  // full
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rack.GetBasketBall());
  EXPECT_FALSE(rack.GetBasketBall());  // empty: nothing changes
  EXPECT_EQ(rack.currentCollecting, 0);
  EXPECT_EQ(rack.collectingCount_Text->text, "0");
  w.Seconds(0.6f);
  EXPECT_EQ(Shown(rack), "...");

  BasketCollector::LandingAction landing;
  EXPECT_TRUE(rack.AddBasketBall([&](BasketCollector::LandingAction a) { landing = std::move(a); }));
  EXPECT_EQ(rack.currentCollecting, 1);  // reserved at once
  EXPECT_EQ(Shown(rack), "...");         // shown when it lands
  landing();
  w.Seconds(0.6f);
  EXPECT_EQ(Shown(rack), "#..");
  EXPECT_EQ(rack.collectingCount_Text->text, "1");
}

}  // namespace
}  // namespace cb
