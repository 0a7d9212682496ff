// Item packs: a one-time gift that flies onto the player's back, announced per accepted item, and
// stays taken after a restart when it is saved.
#include <gtest/gtest.h>

#include "game/TriggerArea.h"
#include "items/ItemsFixture.h"
#include "platform/ui/UIText.h"
#include "stations/ItemsPack.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::ItemsWorld;
using test::Probe;

// A restart is played by building a second PackWorld on a copy of the first one's store. The fixed
// ids 43001 and 46001 make both worlds use the same keys, and the player's stack is saved whatever
// `save` says, since that flag concerns the pack alone.
struct PackWorld : ItemsWorld {
  Player& player = MakePlayer(43001, true);
  ItemsPack* pack = nullptr;
  TriggerArea* zone = nullptr;
  UIText* label = nullptr;
  Probe* received = nullptr;
  Probe* complete = nullptr;

  explicit PackWorld(std::unique_ptr<Store> store = nullptr, bool save = true) : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("pack");
    g.transform().SetPosition(Vec3(0.0f, 0.0f, 3.0f));
    zone = world.CreateObject("zone", &g.transform()).AddComponent<TriggerArea>();
    label = world.CreateObject("label", &g.transform()).AddComponent<UIText>();
    GameObject& probes = world.CreateObject("probes");
    received = probes.AddComponent<Probe>();
    complete = probes.AddComponent<Probe>();
    pack = g.AddComponent<ItemsPack>();
    pack->ID = 46001;
    pack->Save = save;
    pack->currency = templates[0];
    pack->countText = label;
    pack->triggerArea = zone;
    pack->OnPlayerReceiveItemEvent.Add(Poke(*received));
    pack->OnPaidComplete.Add(Poke(*complete));
    // The pack's fields and both event actions are set before construction ends. The one frame
    // after it lets a test read the label straight away.
    world.EndConstruction();
    Frames(1);
  }
  static Action Poke(Probe& p) {
    Action a;
    a.target = p.handle();
    a.method = Probe::StaticType().FindMethod("Poke");
    return a;
  }
  // The count is -1 when the stack holds none of this kind, so it is raised to 0.
  int Soap() { return std::max(0, player.m_inventory->GetItemCountById(0, true)); }
};

TEST(ItemsPack, GivesItsItemsOnceHoweverOftenThePlayerStepsIn) {
  PackWorld w;
  EXPECT_EQ(w.label->GetText(), "40");
  w.zone->Enter(w.player.gameObject());
  EXPECT_EQ(w.world.store().GetInt("ItemsPack_46001", 0), 1) << "taken as soon as the gift leaves";
  w.zone->Leave(w.player.gameObject());
  // No frame has run since the first entry, so the gift is still under way here. A second gift
  // would push the count past 40.
  w.zone->Enter(w.player.gameObject());
  w.Seconds(3.0f);
  EXPECT_EQ(w.Soap(), 40);
  EXPECT_EQ(w.received->counter, 2) << "two flying bundles of 20";
  EXPECT_EQ(w.complete->counter, 1);
  EXPECT_FALSE(w.pack->gameObject().activeSelf());
}

TEST(ItemsPack, ASavedPackIsGoneAfterARestartAndAnUnsavedOneComesBack) {
  for (const bool save : {true, false}) {
    PackWorld w(nullptr, save);
    w.zone->Enter(w.player.gameObject());
    w.Seconds(3.0f);
    PackWorld next(test::CopyStore(w.world.store()), save);
    EXPECT_EQ(next.Soap(), 40) << save;
    EXPECT_EQ(next.pack->gameObject().activeSelf(), !save) << save;
    if (save) continue;
    next.zone->Enter(next.player.gameObject());
    next.Seconds(3.0f);
    // 40 restored and 40 given again would make 80; the stack stops at 50.
    EXPECT_EQ(next.Soap(), 50) << "capped by the carrying capacity";
  }
}

// The game ends (killed) while the second bundle of 20 is still in the air: the next start sends it,
// once, and the pack is then done for good.
TEST(ItemsPack, AGiftCutShortByTheEndOfAGameArrivesWholeOnTheNextStart) {
  PackWorld w;
  w.zone->Enter(w.player.gameObject());
  // The time must fall between the two landings, hence the ASSERT below: if flight timing changes,
  // adjust this value.
  w.Seconds(0.75f);
  ASSERT_EQ(w.Soap(), 20) << "the first bundle has landed, the second is flying";
  // Saved stack 20 plus owed 20 gives the whole 40.
  EXPECT_EQ(w.world.store().GetInt("ItemsPackOwed_46001", 0), 20);

  PackWorld next(test::CopyStore(w.world.store()));
  // Nobody enters the zone in this world, so the owed bundle has to leave by itself.
  next.Seconds(3.0f);
  EXPECT_EQ(next.Soap(), 40);
  EXPECT_EQ(next.complete->counter, 1);
  EXPECT_FALSE(next.pack->gameObject().activeSelf());
  EXPECT_FALSE(next.world.store().HasKey("ItemsPackOwed_46001"));

  PackWorld after(test::CopyStore(next.world.store()));
  // A third start shows the debt is not paid twice: the count would otherwise rise above 40.
  after.Seconds(3.0f);
  EXPECT_EQ(after.Soap(), 40);
  EXPECT_FALSE(after.pack->gameObject().activeSelf());
}

}  // namespace
}  // namespace cb
