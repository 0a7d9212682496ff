// Hired fighters: bought item by item at their zone, the remaining price saved and a paid fighter
// working again after a restart, the prisoner search, the fight driven by the punch event's hit
// counts, and the rest after each fight.
#include <gtest/gtest.h>

#include "characters/CharactersFixture.h"
#include "characters/PrisonPuncher.h"
#include "characters/PrisonsP.h"
#include "game/TriggerArea.h"
#include "platform/ui/UIText.h"

namespace cb {
namespace {

using test::CharactersWorld;
using test::CopyStore;
using test::PRISONER_LAYER;

constexpr int STAFF_LAYER = 4;
constexpr int FIGHTER_ID = 7001;

// A gym with one fighter for sale at 3 items and a player who carries ten of them. Handing in a
// store from an earlier world plays a restart; handing in none starts afresh.
struct GymWorld : CharactersWorld {
  // Set up by a member initialiser, so the player exists before the constructor body fills his
  // inventory.
  Player& player = FightingPlayer(Vec3(8.0f, 0.0f, 8.0f));
  PrisonPuncher* fighter = nullptr;
  TriggerArea* zone = nullptr;
  UIText* price = nullptr;
  GameObject* priceTag = nullptr;

  explicit GymWorld(std::unique_ptr<Store> store = nullptr, int worth = 1)
      : CharactersWorld(true, std::move(store)) {
    Point(Vec3(0.0f), 0, 2.0f);
    Items& coin = MakeTemplate(0, worth);
    // Goes in at the front, so the item made with 0 also sits at index 0 and the other prefabs
    // move up by one.
    transfers->itemsPrefabs.insert(transfers->itemsPrefabs.begin(), &coin);
    for (int i = 0; i < 10; ++i) player.m_inventory->AddNewItem(coin);
    fighter = &Walker<PrisonPuncher>(
        Vec3(-6.0f, 0.0f, -6.0f),
        [&](PrisonPuncher& f) {
          // Zone and price tag are children of the fighter, so they move along with him.
          zone = world.CreateObject("zone", &f.transform()).AddComponent<TriggerArea>();
          priceTag = &world.CreateObject("price", &f.transform());
          price = priceTag->AddComponent<UIText>();
          f.triggerArea = zone;
          f.PriceText = price;
          // The object that carries the price text doubles as the state display, which is why the
          // tests read priceTag->activeSelf() to see whether the offer is hidden.
          f.stateGFX = priceTag;
          f.currency = &coin;
          f.PrixCount = 3;
          // The id ends up in the store key, as in TraderCount_7001, so it has to stay the same
          // for a second world to find what the first one saved.
          f.ID = FIGHTER_ID;
          f.Save = true;
          f.detectRaduis = 3.0f;
          f.EnemeyHanderMask = LayerMask{1u << PRISONER_LAYER};
        },
        "fighter", STAFF_LAYER);
    Step();
    player.StartMoving();
  }
  PrisonsP& Prisoner(Vec3 at) {
    return Walker<PrisonsP>(at, [this](PrisonsP& p) {
      // A thousand seconds puts a service-room visit beyond the end of these tests.
      p.itemPref = soapPickup;
      p.m_ServiceRoomTime = 1000.0f;
    });
  }
};

TEST(PrisonPuncher, IsBoughtOneArrivalPerItemWhateverItsWorthAndShowsTheFullPriceAgain) {
  GymWorld w(nullptr, 5);
  PrisonPuncher& f = *w.fighter;
  EXPECT_EQ(w.price->text, "3");
  EXPECT_TRUE(f.OnStop) << "stands at his spot while for sale";
  w.zone->Enter(w.player.gameObject());
  EXPECT_TRUE(f.IsPaiding);
  w.Seconds(1.2f);  // two draws so far
  EXPECT_EQ(w.player.CheckBalance(0, true), 8);
  // 3 - 2 = 1: the price falls by one per item drawn, not by the item's worth of 5.
  EXPECT_EQ(w.world.store().GetInt("TraderCount_7001", -1), 1) << "the remaining price, flights counted as paid";
  EXPECT_FALSE(f.IsBuyed);
  w.Seconds(1.5f);
  EXPECT_TRUE(f.IsBuyed);
  EXPECT_EQ(w.player.CheckBalance(0, true), 7) << "three items of worth 5 for a price of 3";
  EXPECT_EQ(w.price->text, "3");
  EXPECT_FALSE(w.priceTag->activeSelf());
  EXPECT_FALSE(f.OnStop);
  // The default of -1 would mean a missing key, so 0 shows that the finished payment was really
  // written.
  EXPECT_EQ(w.world.store().GetInt("TraderCount_7001", -1), 0);
  // The player still stands in the zone, so further charging would show up here.
  w.Seconds(2.0f);
  EXPECT_EQ(w.player.CheckBalance(0, true), 7) << "a bought fighter draws no more";
}

TEST(PrisonPuncher, APaidFighterWorksAgainAfterARestartAndPunchesByTheEventsHitCounts) {
  std::unique_ptr<Store> saved;
  {
    GymWorld w;
    w.zone->Enter(w.player.gameObject());
    w.Seconds(2.5f);
    ASSERT_TRUE(w.fighter->IsBuyed);
    // The world and its store end with this block, so the second run needs a copy that outlives
    // them.
    saved = CopyStore(w.world.store());
  }
  GymWorld w(std::move(saved));
  PrisonPuncher& f = *w.fighter;
  EXPECT_TRUE(f.IsBuyed) << "paid in full last time";
  EXPECT_FALSE(w.priceTag->activeSelf());
  // Ten is the new world's own supply from the constructor, not the seven left over from the first
  // run.
  EXPECT_EQ(w.player.CheckBalance(0, true), 10) << "nothing is asked again";

  // About 1.4 away from the fighter's starting place, inside his search radius of 3.
  PrisonsP& p = w.Prisoner(Vec3(-5.0f, 0.0f, -5.0f));
  p.StopMoving();
  bool holding = false;
  // Ends on the first frame of the hold, with 10 s as the limit, so the waits further down are
  // measured from the start of the hold.
  for (int i = 0; i < 60 * 10 && !holding; ++i) {
    w.Step();
    holding = f.IsOnFighting;
  }
  ASSERT_TRUE(holding);
  EXPECT_EQ(p.PunchedFrom.Get(), &f);
  EXPECT_TRUE(f.animator->GetBool("Punch"));

  AnimationEventRelay& relay = *f.GetComponent<AnimationEventRelay>();
  // Pairs of the event's hit count and the soaps expected: a count of 0 still lands one hit, 3
  // lands three.
  for (const auto& [count, soaps] : {std::pair{0, 1}, std::pair{3, 3}}) {
    const int before = w.Alive();
    relay.OnPunch(count);
    EXPECT_EQ(w.Alive() - before, soaps) << "OnPunch(" << count << ")";
  }

  // The prisoner breaks free: the fighter lets go and rests before he looks again.
  w.Seconds(2.1f);
  EXPECT_TRUE(p.IsHangning);
  EXPECT_FALSE(f.IsFighting);
  EXPECT_FALSE(f.animator->GetBool("Punch"));
  EXPECT_GT(f.hangTime, 6.0f);
  w.Seconds(5.1f);  // the walk-off is over: the prisoner is free, but the fighter still rests
  EXPECT_FALSE(p.IsPunched);
  p.StopMoving();
  // Free and one unit away, well within the radius, so nothing but the rest can keep the fighter
  // from grabbing him.
  p.transform().SetPosition(f.transform().position() + Vec3(1.0f, 0.0f, 0.0f));
  w.Step();
  EXPECT_FALSE(f.IsFighting);
  // Counted from the break-free about 2 s into the hold, he still rests at some 5.2 s and is
  // searching again by 7.3 s.
  w.Seconds(1.8f);
  p.transform().SetPosition(f.transform().position() + Vec3(1.0f, 0.0f, 0.0f));
  w.Seconds(0.3f);
  EXPECT_TRUE(f.IsFighting) << "searches again after the full rest";
}

TEST(PrisonPuncher, APrisonerThePlayerHoldsIsFollowedButNotGrabbed) {
  GymWorld w;
  w.zone->Enter(w.player.gameObject());
  w.Seconds(2.5f);
  PrisonPuncher& f = *w.fighter;
  ASSERT_TRUE(f.IsBuyed);
  w.zone->Leave(w.player.gameObject());
  PrisonsP& p = w.Prisoner(f.transform().position() + Vec3(1.5f, 0.0f, 0.0f));
  p.StopMoving();
  p.SetIsPunched(true, &w.player, &w.player);
  w.Seconds(1.0f);
  EXPECT_EQ(f.prisonsP.Get(), &p);
  EXPECT_FALSE(f.IsFighting);
  EXPECT_EQ(p.PunchedFrom.Get(), &w.player);

  // Chosen while free, then taken by the player before the fighter gets there: he gives up.
  p.SetIsPunched(false, &w.player, nullptr);
  // Leftover hold progress would keep the prisoner busy while it fades; clearing it makes him
  // available on the next step.
  p.robedTime = 0.0f;
  // Being let go sets him walking, so he has to be stopped again.
  p.StopMoving();
  w.Step();
  ASSERT_TRUE(f.IsFighting);
  p.SetIsPunched(true, &w.player, &w.player);
  w.Seconds(3.0f);
  EXPECT_FALSE(f.IsOnFighting);
  EXPECT_FALSE(f.IsFighting);
  // Three seconds is past the 2 s hold, so he is already walking off, and that still counts as the
  // player's hold.
  EXPECT_EQ(p.PunchedFrom.Get(), &w.player);
}

}  // namespace
}  // namespace cb
