// Traders: a coins trader selling item by item with saved progress, a prison trader taking whole
// prices, a soap trader paying into the coin wallet, and the wallet paying for its own item.
#include <gtest/gtest.h>

#include "coins/CoinsManager.h"
#include "game/TriggerArea.h"
#include "items/Hammer.h"
#include "items/ItemsFixture.h"
#include "platform/ui/UIText.h"
#include "stations/CoinsTrader.h"
#include "stations/SoapTrader.h"

namespace cb {
namespace {

using test::ItemsWorld;

constexpr int HAMMER = 1;

// A player with a saved stack and one trader of type T beside him, its zone and price label ready.
template <class T>
struct TraderWorld : ItemsWorld {
  Player& player = MakePlayer(43001, true);
  Inventory& inv = *player.m_inventory;
  T* trader = nullptr;
  TriggerArea* zone = nullptr;
  UIText* label = nullptr;
  CoinsManager* wallet = nullptr;

  template <class Setup>
  TraderWorld(std::unique_ptr<Store> store, Setup setup) : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    wallet = world.CreateObject("wallet").template AddComponent<CoinsManager>();  // no sprites: credits at once
    GameObject& g = world.CreateObject("trader");
    g.transform().SetPosition(Vec3(3.0f, 0.0f, 0.0f));
    zone = world.CreateObject("zone", &g.transform()).template AddComponent<TriggerArea>();
    label = world.CreateObject("label", &g.transform()).template AddComponent<UIText>();
    trader = g.AddComponent<T>();
    trader->triggerArea = zone;
    trader->PriceText = label;
    trader->currency = templates[0];
    setup(*trader, templates);
    world.EndConstruction();
    Frames(1);
  }
  void Carry(int n, int kind = 0) {
    for (int i = 0; i < n; ++i) inv.AddNewItem(*templates[static_cast<std::size_t>(kind)]);
    Frames(1);
  }
  int Carried(int kind) { return std::max(0, inv.GetItemCountById(kind, true)); }
  void Enter() { zone->Enter(player.gameObject()); }
};

auto HammerSeller(int price) {
  return [price](CoinsTrader& t, const std::vector<Items*>& templates) {
    t.ID = 45001;
    t.Save = true;
    t.PrixCount = price;
    t.BuyItem = templates[HAMMER];
  };
}

// The player has a hammer model for his hand, saved under "hammer", so a sale can fill it.
struct SellerWorld : TraderWorld<CoinsTrader> {
  explicit SellerWorld(std::unique_ptr<Store> store = nullptr, int price = 3)
      : TraderWorld<CoinsTrader>(std::move(store), HammerSeller(price)) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("hand hammer", &player.transform());
    auto* h = g.AddComponent<Hammer>();
    h->ID = HAMMER;
    h->LookCam = false;
    g.SetActive(false);
    player.hammer = h;
    player.ID = 44001;
    player.Save = true;
    world.EndConstruction();
    Frames(1);
  }
  int Hammers() { return Carried(HAMMER) + (player.IsPickingAHammer ? 1 : 0); }
};

TEST(CoinsTrader, SellsAgainAndAgainWithThePriceStartingOverAfterEachSale) {
  SellerWorld w;
  EXPECT_EQ(w.label->GetText(), "3");
  w.Carry(6);
  w.Enter();
  w.Seconds(0.45f);
  EXPECT_EQ(w.Carried(0), 6) << "the first draw comes PaidRate after entering";
  w.Seconds(6.0f);
  EXPECT_EQ(w.Carried(0), 0);
  // One hammer per sale: the first fills the empty hand, the second is a spare on the stack.
  EXPECT_TRUE(w.player.IsPickingAHammer);
  EXPECT_EQ(w.Carried(HAMMER), 1);
  EXPECT_EQ(w.label->GetText(), "3");
  EXPECT_EQ(w.trader->currentInCharge, 0);
  EXPECT_EQ(w.world.store().GetInt("TraderCount_45001", -1), 3) << "the next sale is asked for in full";
}

TEST(CoinsTrader, ProgressReloadedMidSaleNeitherLosesNorRepeatsPaidItems) {
  // Quit at many moments of a sale; on the next run the bars carried plus the bars the trader counts as
  // paid always make the three the player had, and the sale can be finished. Frames in which the stack
  // has not yet saved its last change are left out: they belong to the store's frame transaction.
  int checked = 0;
  for (int quitFrame = 25; quitFrame < 150; quitFrame += 3) {
    SellerWorld w;
    w.Carry(3);
    w.Enter();
    w.Frames(quitFrame);
    SellerWorld next(test::CopyStore(w.world.store()));
    if (next.Carried(0) != w.Carried(0)) continue;
    ++checked;
    next.Seconds(1.0f);  // outside the zone: only a sale paid in full before the quit is delivered
    const int paid = 3 - next.trader->currentPaid;
    EXPECT_EQ(next.Carried(0) + paid + 3 * next.Hammers(), 3) << "frame " << quitFrame;
    next.Enter();
    next.Seconds(4.0f);
    EXPECT_EQ(next.Hammers(), 1) << "frame " << quitFrame;
    EXPECT_EQ(next.Carried(0), 0) << "frame " << quitFrame;
  }
  EXPECT_GT(checked, 30);
}

TEST(CoinsTrader, FreeGrantComesFirstAndThenItCharges) {
  SellerWorld w;
  w.trader->IsFree = true;
  w.trader->OnCurrentPaidChanged();
  EXPECT_EQ(w.label->GetText(), "Free");
  w.Carry(3);
  w.Enter();
  w.Seconds(1.0f);
  EXPECT_EQ(w.Hammers(), 1);
  EXPECT_EQ(w.Carried(0), 2) << "one draw after the grant";
  EXPECT_EQ(w.label->GetText(), "3");
}

TEST(CoinsTrader, TheWalletPaysForItsOwnItem) {
  SellerWorld w;
  w.wallet->walletItem = w.templates[3];
  w.trader->currency = w.templates[3];
  w.wallet->AddCoins(4);
  w.Enter();
  w.Seconds(1.6f);
  EXPECT_EQ(w.wallet->Coins(), 1) << "each draw takes one coin from the balance";
  w.Seconds(3.0f);
  EXPECT_EQ(w.Hammers(), 1);
  EXPECT_EQ(w.wallet->Coins(), 0);
  EXPECT_EQ(w.world.store().GetInt("Coins", -1), 0);
  EXPECT_EQ(w.trader->currentPaid, 2) << "the fourth coin went towards the next hammer";
}

TEST(PrisonTrader, NeverTakesPartOfAPrice) {
  TraderWorld<PrisonTrader> w(nullptr, [](PrisonTrader& t, auto&) { t.PrixCount = 30; });
  EXPECT_EQ(w.label->GetText(), "30");
  w.Carry(29);
  w.Enter();
  w.Seconds(5.0f);
  EXPECT_EQ(w.Carried(0), 29);
}

TEST(SoapTrader, EachWholeTradePaysItsCoinsWhenItsBatchHasLanded) {
  TraderWorld<SoapTrader> w(nullptr, [](SoapTrader& t, auto&) { t.PrixCount = 30; });
  w.Carry(90);
  w.Enter();
  w.Seconds(0.55f);
  EXPECT_EQ(w.Carried(0), 60) << "one whole price in one draw";
  EXPECT_EQ(w.wallet->Coins(), 0) << "paid when the batch has landed";
  std::unique_ptr<Store> quitInFlight = test::CopyStore(w.world.store());
  w.Seconds(4.0f);
  EXPECT_EQ(w.Carried(0), 0);
  EXPECT_EQ(w.wallet->Coins(), 15);
  EXPECT_EQ(w.world.store().GetInt("Coins", -1), 15);

  // A quit while the first batch flew: the soap had left the saved stack and its coins were saved
  // from the draw, so neither is lost.
  TraderWorld<SoapTrader> next(std::move(quitInFlight), [](SoapTrader& t, auto&) { t.PrixCount = 30; });
  EXPECT_EQ(next.Carried(0), 60);
  EXPECT_EQ(next.wallet->Coins(), 5);
}

}  // namespace
}  // namespace cb
