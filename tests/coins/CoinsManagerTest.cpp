// The coin wallet: value tiers, bursts that credit and debit exactly their amount, the shared sprite
// pool, the saved balance, and coins lying in the world.
#include <gtest/gtest.h>

#include "coins/Coin.h"
#include "coins/CoinTiers.h"
#include "coins/CoinsManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A phone HUD with the wallet, its counter, landing area and a coin sprite template.
struct Wallet {
  // Declared first and so destroyed last. The raw pointers below refer to components that live in
  // this world.
  World world;
  CoinsManager* coins = nullptr;
  UIText* counter = nullptr;
  int updates = 0;

  explicit Wallet(std::unique_ptr<Store> store = nullptr) : world(Config(std::move(store))) {
    world.touch().SetScreenSize({1080.0f, 1920.0f});
    // Created in the template store, so the sprite to be copied is not itself part of the scene.
    GameObject& coinTemplate = world.CreateObject("coin", nullptr, &world.templateStore());
    auto* sprite = coinTemplate.AddComponent<RectTransform>();
    sprite->sizeDelta = Vec2(48.0f);
    coinTemplate.AddComponent<UIImage>()->sprite = "coin";

    world.BeginConstruction();
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    RectTransform& icon = Node(hud, "icon", {0.9f, 0.95f});
    counter = icon.gameObject().AddComponent<UIText>();
    RectTransform& bottom = Node(hud, "bottom", {0.5f, 0.4f});
    RectTransform& layer = Node(hud, "coins", {0.5f, 0.5f});
    // Node() pins both anchors to one point; this layer is stretched over the whole screen
    // instead.
    layer.anchorMin = Vec2(0.0f);
    layer.anchorMax = Vec2(1.0f);
    coins = layer.gameObject().AddComponent<CoinsManager>();
    coins->p_CoinPrefab = sprite;
    coins->t_Target = &icon;
    coins->t_bottom = &bottom;
    coins->t_coinsText = counter;
    coins->v_spreadStart = coins->v_spread = 40.0f;
    world.EndConstruction();
    // The listener captures this, so a Wallet must stay at the address where it was built. The
    // restart test therefore holds its first one through a pointer.
    coins->onCoinsUpdated.Add([this] { ++updates; });
    Step(1);
  }
  // Static because it runs in the constructor's initialiser list, before the members exist.
  static WorldConfig Config(std::unique_ptr<Store> store) {
    WorldConfig c;
    c.store = std::move(store);
    return c;
  }
  RectTransform& Node(GameObject& parent, const char* name, Vec2 anchor) {
    auto* rt = world.CreateObject(name, &parent.transform()).AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    return *rt;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(DT);
  }
  // The added half rounds to the nearest frame. Without it, a quotient such as 89.9999 for 1.5 s
  // would be cut to 89 frames instead of 90.
  void Seconds(float s) { Step(static_cast<int>(s / DT + 0.5f)); }
  int InAir() const { return CoinsManager::POOL_SIZE - coins->idleSprites(); }
  const Vec3 from{540.0f, 900.0f, 0.0f};
};

// A tier is used up to 200 coins, then the value rises tenfold. The count is rounded down: 201
// gives 20 coins of 10, which leaves 1 uncovered, so a burst has to credit that remainder
// separately.
TEST(CoinTiers, LargerAmountsFlyAsFewerCoinsOfHigherValue) {
  struct Case {
    int amount, value, count;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{-5, 0, 0}, Case{1, 1, 1}, Case{200, 1, 200}, Case{201, 10, 20},
                        Case{2000, 10, 200}, Case{2001, 100, 20}, Case{20000, 100, 200}, Case{20001, 1000, 20},
                        Case{45000, 1000, 45}}) {
    const CoinTier t = CoinTierFor(c.amount);
    EXPECT_EQ(t.value, c.value) << c.amount;
    EXPECT_EQ(t.count, c.count) << c.amount;
  }
}

// Amounts on and just past the bounds, plus 255, where 25 coins of 10 leave 5 over. 250000 needs
// 250 coins of 1000, more than the pool holds, and must still arrive in full.
TEST(CoinsManager, ABurstCreditsExactlyItsAmountAtEveryTierBound) {
  for (const int amount : {5, 200, 201, 255, 2000, 2001, 20000, 20001, 250000}) {
    Wallet w;
    w.coins->AddCoins(w.from, amount, true);
    const int shown = std::min(CoinTierFor(amount).count, CoinsManager::POOL_SIZE);
    EXPECT_EQ(w.InAir(), shown) << amount;
    // LevelCoins takes the whole amount at the start, while Coins() grows as the sprites land.
    EXPECT_EQ(w.coins->LevelCoins, amount) << amount;
    // The store runs ahead of Coins() during a burst, so quitting midway loses nothing.
    EXPECT_EQ(w.world.store().GetInt("Coins", -1), amount) << amount << ": saved with the coins still flying";
    w.Seconds(5.0f);
    EXPECT_EQ(w.coins->Coins(), amount) << amount;
    EXPECT_EQ(w.counter->GetText(), std::to_string(amount)) << amount;
    EXPECT_EQ(w.world.store().GetInt("Coins", -1), amount) << amount;
    EXPECT_EQ(w.InAir(), 0) << amount;
  }
}

TEST(CoinsManager, CoinsArriveOneByOneAndTheMultiplierAppliesToEarnings) {
  Wallet w;
  w.coins->Multiplie = 3;
  w.coins->AddCoins(w.from, 5, false);
  EXPECT_EQ(w.coins->Coins(), 0);
  w.Seconds(1.5f);
  const int midway = w.coins->Coins();
  w.Seconds(3.5f);
  // 5 times the multiplier of 3, flown as 15 coins of value 1, which also explains the 15
  // announcements.
  EXPECT_EQ(w.coins->Coins(), 15);
  EXPECT_LT(midway, 15);
  EXPECT_EQ(w.updates, 15) << "one announcement per arriving coin";
  w.coins->AddCoins(7);
  // The direct credit is multiplied too: 15 + 7 * 3 = 36.
  EXPECT_EQ(w.coins->Coins(), 36);
  EXPECT_EQ(w.coins->LevelCoins, 36);
  EXPECT_EQ(w.updates, 15) << "a direct credit is not announced";
}

TEST(CoinsManager, OverlappingBurstsThatExhaustThePoolStillCreditAndDebitInFull) {
  Wallet w;
  w.coins->AddCoins(w.from, 200, true);
  w.coins->AddCoins(w.from, 150, true);  // the pool is empty: credited at once
  // The 150 comes from the second burst alone; the 200 of the first are still flying.
  EXPECT_EQ(w.coins->Coins(), 150);
  int calls = 0;
  w.coins->RemoveCoins(Vec3(540.0f, 100.0f, 0.0f), 120, [&calls] { ++calls; });
  // 150 - 120 = 30, taken from what has already been credited.
  EXPECT_EQ(w.coins->Coins(), 30) << "debited at once although no coin could be shown";
  EXPECT_EQ(calls, 1) << "the spending's callback still runs";
  w.Seconds(5.0f);
  // 30 plus the 200 that have landed by now.
  EXPECT_EQ(w.coins->Coins(), 230);
  EXPECT_EQ(w.world.store().GetInt("Coins", -1), 230);
  EXPECT_EQ(w.InAir(), 0);
}

TEST(CoinsManager, SpendingIsCutToTheBalanceAndCallsBackAfterTheLastCoin) {
  Wallet w;
  w.coins->AddCoins(30);
  int calls = 0;
  w.coins->RemoveCoins(Vec3(540.0f, 100.0f, 0.0f), 50, [&calls] { ++calls; });
  // The request for 50 is cut to the balance of 30, and the sprites show the reduced amount.
  EXPECT_EQ(w.InAir(), 30);
  // A spending leaves the balance and the store at once; the flight is for show, and the callback
  // waits for its end.
  EXPECT_EQ(w.coins->Coins(), 0);
  EXPECT_EQ(w.world.store().GetInt("Coins", -1), 0);
  w.Seconds(1.0f);
  EXPECT_EQ(calls, 0);
  w.Seconds(1.5f);
  EXPECT_EQ(calls, 1);
  // The balance is 0, so the cut leaves nothing to fly. A caller that waits for the callback would
  // wait in vain.
  w.coins->RemoveCoins(Vec3(0.0f), 10, [&calls] { ++calls; });
  w.Seconds(2.5f);
  EXPECT_EQ(calls, 1) << "nothing to spend: nothing shown, no callback";
  w.coins->RemoveCoins(4);
  // This overload takes no position and does not look at the balance: 0 - 4 = -4.
  EXPECT_EQ(w.coins->Coins(), -4) << "the plain spending has no floor";
}

TEST(CoinsManager, TheBalanceComesBackOnTheNextRunAlsoWhenQuitMidBurst) {
  auto store = std::make_unique<MemoryStore>();
  // The wallet takes over the store, so this pointer is valid only as long as first lives.
  MemoryStore* saved = store.get();
  std::unique_ptr<Wallet> first = std::make_unique<Wallet>(std::move(store));
  first->coins->AddCoins(12);
  first->coins->AddCoins(first->from, 250, true);
  // Long before the 25 coins of 10 have all landed.
  first->Seconds(0.5f);
  auto copy = std::make_unique<MemoryStore>();
  // Copies the integer values alone, which is enough for the balance. First is still running at
  // this point, as in a sudden quit.
  for (const Store::Entry& e : saved->All()) copy->SetInt(e.key, e.intValue);
  Wallet next(std::move(copy));
  // 12 + 250, including the coins that were still in the air.
  EXPECT_EQ(next.coins->Coins(), 262);
  EXPECT_EQ(next.counter->GetText(), "262");
}

TEST(Coin, OnlyTheCollectingTagPicksItUp) {
  Wallet w;
  w.world.BeginConstruction();
  GameObject& g = w.world.CreateObject("coin");
  // The coin is given no reference to the wallet, yet the credit below reaches it.
  Coin* coin = g.AddComponent<Coin>();
  coin->v_playerTag = "Player";
  coin->amount = 4;
  GameObject& other = w.world.CreateObject("guard");
  other.SetTag("Police");
  auto* guardBody = other.AddComponent<BoxCollider>();
  GameObject& player = w.world.CreateObject("player");
  player.SetTag("Player");
  auto* playerBody = player.AddComponent<BoxCollider>();
  w.world.EndConstruction();
  // The trigger is called by hand, so the colliders need not touch and no physics step is
  // involved.
  coin->OnTriggerEnter(*guardBody);
  EXPECT_TRUE(g.activeSelf());
  coin->OnTriggerEnter(*playerBody);
  EXPECT_FALSE(g.activeSelf());
  // Leaves time for a flight to end before the balance is read.
  w.Seconds(5.0f);
  EXPECT_EQ(w.coins->Coins(), 4);
}

}  // namespace
}  // namespace cb
