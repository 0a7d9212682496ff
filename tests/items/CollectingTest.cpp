// The player's side of the exchange: the capacity rule on arrivals, handing items to stations,
// paying upgrade prices, and the collect pass over nearby pick-ups.
#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "platform/physics/SphereCollider.h"

namespace cb {
namespace {

using test::Catcher;
using test::ItemsWorld;

struct PlayerWorld : ItemsWorld {
  Player& player = MakePlayer();
  Inventory& inv = *player.m_inventory;

  PlayerWorld() { Frames(1); }
  void Carry(int kind, int n) {
    for (int i = 0; i < n; ++i) inv.AddNewItem(*templates[static_cast<std::size_t>(kind)]);
    Frames(1);
  }
  // A delivered copy of `kind` worth `worth`, handed to the player as a landing item would be.
  Items& Deliver(int kind, int worth) {
    Items& copy = world.Instantiate(*templates[static_cast<std::size_t>(kind)], Vec3(0.0f), math::Identity());
    copy.AddCount = worth;
    player.Receiver(&copy);
    return copy;
  }
};

TEST(PlayerCollecting, ArrivalsOfKindZeroStopAtCapacityOthersNever) {
  struct Case {
    const char* what;
    int carried;
    std::vector<int> worths;  // deliveries in one frame
    int expected;
  };
  const Case cases[] = {
      {"48 carried, worth 5: two fit", 48, {5}, 50},
      {"none carried, worth 60: capacity", 0, {60}, 50},
      {"two in one frame share the room", 48, {5, 5}, 50},
      {"full: nothing", 50, {1}, 50},
  };
  for (const Case& c : cases) {
    PlayerWorld w;
    w.Carry(0, c.carried);
    int told = 0;
    w.player.OnItemRecieve.Add([&] { ++told; });
    std::vector<Items*> copies;
    for (int worth : c.worths) copies.push_back(&w.Deliver(0, worth));
    w.Frames(1);
    EXPECT_EQ(w.inv.GetItemCountById(0, false), c.expected) << c.what;
    EXPECT_EQ(told, c.carried < 50 ? 1 : 0) << c.what;
    if (c.carried == 48) {
      EXPECT_EQ(copies[0]->AddCount, 2) << c.what;
    }
  }
  PlayerWorld w;
  w.Carry(0, 50);
  w.Deliver(2, 3);
  w.Frames(1);
  EXPECT_EQ(w.inv.GetItemCountById(2, false), 3);
}

TEST(PlayerCollecting, GetSoapFliesAndTakesAtOnceOrRefusesWithoutSideEffects) {
  PlayerWorld w;
  Catcher& station = w.MakeReceiver(Vec3(5.0f, 0.0f, 0.0f));
  EXPECT_FALSE(w.player.GetSoap(&station, 1, w.templates[0], nullptr));  // none carried (-1)
  EXPECT_TRUE(w.transfers->transferBuffers.empty());

  w.Carry(0, 3);
  int landed = 0;
  EXPECT_TRUE(w.player.GetSoap(&station, 2, w.templates[0], [&] { ++landed; }));
  EXPECT_EQ(w.inv.GetItemCountById(0, true), 1);  // taken off at once
  // A second station drawing in the same frame sees what is really left.
  EXPECT_FALSE(w.player.GetSoap(&station, 2, w.templates[0], nullptr));
  // A negative count (a price authored below zero) is refused, not flown.
  EXPECT_FALSE(w.player.GetSoap(&station, -2, w.templates[0], nullptr));
  EXPECT_EQ(w.transfers->transferBuffers.size(), 1u);
  w.Seconds(3.0f);
  EXPECT_EQ(station.got, (std::vector<std::string>{"0:1", "0:1"}));
  EXPECT_EQ(landed, 1);

  // A show point on screen refuses every draw.
  GameObject& rig = w.world.CreateObject("rig");
  CameraManager* cameras = rig.AddComponent<CameraManager>();
  w.player.cameraManager = cameras;
  cameras->showedPoint = true;
  EXPECT_FALSE(w.player.GetSoap(&station, 1, w.templates[0], nullptr));
  cameras->showedPoint = false;
  EXPECT_TRUE(w.player.GetSoap(&station, 1, w.templates[0], nullptr));
}

TEST(PlayerCollecting, GetSoapIdPaysKindZeroWithoutAFlight) {
  struct Case {
    int carried;
    int price;
    bool paid;
    int left;  // -1: none
  };
  for (const Case c : {Case{0, 0, false, -1}, Case{1, 0, true, 1}, Case{5, 3, true, 2}, Case{2, 3, false, 2}}) {
    PlayerWorld w;
    w.Carry(0, c.carried);
    EXPECT_EQ(w.player.GetSoapId(c.price), c.paid) << c.carried << " for " << c.price;
    EXPECT_EQ(w.player.CheckBalance(0, true), c.left) << c.carried << " for " << c.price;
    EXPECT_TRUE(w.transfers->transferBuffers.empty());
  }
}

TEST(PlayerCollecting, CollectPassClaimsActivePickupsInRangeUntilTheStackIsFull) {
  PlayerWorld w;
  w.player.StartMoving();
  w.player.MaxCapacity = 3;
  auto drop = [&](const Vec3& at, float delay) {
    GameObject& g = w.world.CreateObject("pickup");
    g.transform().SetPosition(at);
    g.AddComponent<SphereCollider>()->isTrigger = true;
    ItemPref* p = g.AddComponent<ItemPref>();
    p->item = w.templates[0];
    p->activeDuration = delay;
    p->transDuration = 0.5f;
    return p;
  };
  ItemPref* near1 = drop(Vec3(1.0f, 0.0f, 0.0f), 0.0f);
  ItemPref* near2 = drop(Vec3(0.0f, 0.0f, 2.0f), 0.0f);
  ItemPref* waiting = drop(Vec3(-1.0f, 0.0f, 0.0f), 100.0f);
  ItemPref* far = drop(Vec3(10.0f, 0.0f, 0.0f), 0.0f);
  w.Seconds(1.0f);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 2);
  EXPECT_FALSE(waiting->OnPickedUp);
  EXPECT_FALSE(far->OnPickedUp);
  (void)near1;
  (void)near2;

  // At capacity no pass starts: a new pick-up at the player's feet stays.
  w.Carry(0, 1);
  ItemPref* late = drop(Vec3(0.5f, 0.0f, 0.0f), 0.0f);
  w.Seconds(1.0f);
  EXPECT_FALSE(late->OnPickedUp);
}

// Walking with 25 of 30 carried through 12 loose bars: five are claimed (counting the ones already in
// the air), seven stay on the floor, and nothing claimed is dropped on arrival.
TEST(PlayerCollecting, PickupsBeyondTheRoomLeftStayOnTheFloorAndAFullStackShowsMax) {
  PlayerWorld w;
  GameObject& cue = w.world.CreateObject("max");
  w.player.MaxCue = &cue;
  w.player.StartMoving();
  w.player.MaxCapacity = 30;
  w.Carry(0, 25);
  EXPECT_FALSE(cue.activeSelf());
  std::vector<Ref<ItemPref>> bars;
  auto drop = [&](float x) {
    GameObject& g = w.world.CreateObject("bar");
    g.transform().SetPosition(Vec3(x, 0.0f, 1.0f));
    g.AddComponent<SphereCollider>()->isTrigger = true;
    ItemPref* p = g.AddComponent<ItemPref>();
    p->item = w.templates[0];
    p->activeDuration = 0.0f;
    p->transDuration = 1.0f;  // long flights: later passes run while the first bars are in the air
    bars.emplace_back(p);
  };
  for (int i = 0; i < 12; ++i) drop(-1.0f + 0.2f * static_cast<float>(i));
  auto onFloor = [&] {
    int n = 0;
    for (const Ref<ItemPref>& r : bars)
      if (const ItemPref* p = r.Get(); p && !p->OnPickedUp) ++n;
    return n;
  };
  w.Seconds(3.0f);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 30);
  EXPECT_EQ(onFloor(), 7) << "bars beyond the room stay on the floor";
  EXPECT_TRUE(cue.activeSelf()) << "a full stack shows MAX";

  // Paying one bar away makes room: the cue goes and a later pass takes one more from the floor.
  Catcher& station = w.MakeReceiver(Vec3(5.0f, 0.0f, 0.0f));
  ASSERT_TRUE(w.player.GetSoap(&station, 1, w.templates[0], nullptr));
  w.Frames(2);
  EXPECT_FALSE(cue.activeSelf());
  w.Seconds(2.0f);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 30);
  EXPECT_EQ(onFloor(), 6);
  EXPECT_TRUE(cue.activeSelf());
}

}  // namespace
}  // namespace cb
