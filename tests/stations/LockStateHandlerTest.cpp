// Lock stations: the payment loop from the player's stack, opening, saved state and reloading.
#include <gtest/gtest.h>

#include "camera/CameraFollowTarget.h"
#include "game/TriggerArea.h"
#include "items/ItemsFixture.h"
#include "platform/scene/TypeInfo.h"
#include "stations/HideShowHandler.h"
#include "stations/LockStateHandler.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::ItemsWorld;
using test::Probe;

Action Poke(Probe& p) {
  Action a;
  a.target = p.handle();
  a.method = Probe::StaticType().FindMethod("Poke");
  return a;
}

struct StationWorld : ItemsWorld {
  Player& player = MakePlayer();
  Inventory& inv = *player.m_inventory;
  LockStateHandler* station = nullptr;
  HideShowHandler* door = nullptr;
  TriggerArea* zone = nullptr;
  GameObject* locked = nullptr;
  GameObject* unlocked = nullptr;
  Probe* paidComplete = nullptr;
  Probe* loaded = nullptr;
  Probe* paid = nullptr;
  Probe* focusEnded = nullptr;

  explicit StationWorld(std::unique_ptr<Store> store = nullptr, int id = 31416, bool save = true, int price = 50)
      : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("station");
    g.transform().SetPosition(Vec3(4.0f, 0.0f, 8.0f));
    GameObject& point = world.CreateObject("point", &g.transform());
    GameObject& zoneObject = world.CreateObject("zone", &g.transform());
    zone = zoneObject.AddComponent<TriggerArea>();
    locked = &world.CreateObject("locked", &g.transform());
    unlocked = &world.CreateObject("unlocked", &g.transform());
    GameObject& doorObject = world.CreateObject("door");
    door = doorObject.AddComponent<HideShowHandler>();
    door->ID = 2718;
    door->Save = true;
    door->LockedGFX = &world.CreateObject("wall", &doorObject.transform());
    GameObject& probes = world.CreateObject("probes");
    paidComplete = probes.AddComponent<Probe>();
    loaded = probes.AddComponent<Probe>();
    paid = probes.AddComponent<Probe>();
    focusEnded = probes.AddComponent<Probe>();
    CameraFollowTarget* focus = world.CreateObject("focus", &g.transform()).AddComponent<CameraFollowTarget>();
    focus->OnExit.Add(Poke(*focusEnded));
    station = g.AddComponent<LockStateHandler>();
    station->fromTrans = &point.transform();
    station->ID = id;
    station->Save = save;
    station->PrixCount = price;
    station->currency = templates[0];
    station->triggerArea = zone;
    station->LockedGFX = locked;
    station->UnLockedGFX = unlocked;
    station->hideShowHandler = door;
    station->cameraFollowTarget = focus;
    station->OnPaidComplete.Add(Poke(*paidComplete));
    station->OnLoaded.Add(Poke(*loaded));
    station->OnPaid.Add(Poke(*paid));
    world.EndConstruction();
    Frames(1);
  }
  void Carry(int n) {
    for (int i = 0; i < n; ++i) inv.AddNewItem(*templates[0]);
    Frames(1);
  }
  int Stored(const std::string& key) { return world.store().HasKey(key) ? world.store().GetInt(key) : -99; }
};

TEST(LockStateHandler, FiftyDrawsOpenAPriceOfFiftyAndTheStationStaysOpen) {
  StationWorld w;
  w.Carry(60);
  EXPECT_TRUE(w.station->IsLocked);
  EXPECT_TRUE(w.locked->activeSelf());
  EXPECT_FALSE(w.unlocked->activeSelf());
  EXPECT_EQ(w.loaded->counter, 0);  // nothing saved yet

  w.zone->Enter(w.player.gameObject());
  // One draw per PaidRate at most: after 1 s no more than five items have left the player.
  w.Seconds(1.0f);
  EXPECT_LE(w.station->currentInCharge, 5);
  EXPECT_GE(w.station->currentInCharge, 4);
  w.Seconds(14.0f);
  EXPECT_FALSE(w.station->IsLocked);
  EXPECT_EQ(w.station->currentPaid, 0);
  EXPECT_EQ(w.station->currentInCharge, 50);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 10);  // draws stop at the price
  EXPECT_EQ(w.paid->counter, 50);
  EXPECT_EQ(w.paidComplete->counter, 1);
  EXPECT_EQ(w.loaded->counter, 1);
  EXPECT_EQ(w.focusEnded->counter, 1);  // the camera focus on the station ended
  EXPECT_FALSE(w.locked->activeSelf());
  EXPECT_TRUE(w.unlocked->activeSelf());
  EXPECT_FALSE(w.door->IsLocked);
  EXPECT_EQ(w.Stored("LockState_31416"), 0);
  EXPECT_EQ(w.Stored("TraderCount_31416"), 0);
  EXPECT_EQ(w.Stored("HideShow_2718"), 0);
  EXPECT_EQ(w.Stored("Inventory_0"), -99);

  // The next run on the same device: open from its first frame, loaded actions run, nothing drawn.
  StationWorld again(test::CopyStore(w.world.store()));
  again.Carry(5);
  again.zone->Enter(again.player.gameObject());
  again.Seconds(2.0f);
  EXPECT_FALSE(again.station->IsLocked);
  EXPECT_TRUE(again.unlocked->activeSelf());
  EXPECT_EQ(again.loaded->counter, 1);
  EXPECT_EQ(again.paidComplete->counter, 0);
  EXPECT_EQ(again.inv.GetItemCountById(0, false), 5);
  EXPECT_FALSE(again.door->IsLocked);
}

TEST(LockStateHandler, LeavingStopsTheDrawAndTheSavedPriceCountsItemsStillInFlight) {
  StationWorld w;
  w.Carry(30);
  w.zone->Enter(w.player.gameObject());
  while (w.station->currentInCharge < 10) w.Frames(1);
  w.zone->Leave(w.player.gameObject());
  EXPECT_GT(w.station->currentPaid, 40);  // some are still in the air
  EXPECT_EQ(w.Stored("TraderCount_31416"), 40);
  EXPECT_EQ(w.Stored("LockState_31416"), 1);
  w.Seconds(3.0f);
  EXPECT_EQ(w.station->currentPaid, 40);  // every drawn item landed and counted
  EXPECT_EQ(w.station->currentInCharge, 10);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 20);

  // The next run picks up the price where it stood and runs its loaded actions while still locked.
  StationWorld again(test::CopyStore(w.world.store()));
  EXPECT_TRUE(again.station->IsLocked);
  EXPECT_EQ(again.station->currentPaid, 40);
  EXPECT_EQ(again.station->currentInCharge, 10);
  EXPECT_EQ(again.loaded->counter, 1);
  EXPECT_EQ(again.inv.GetItemCountById(0, false), -1);  // this player's stack is not saved
}

// The game ends while the last item flies in: the next start plays the whole opening once, its
// action lists and its door included, as the landing would have.
TEST(LockStateHandler, AGameEndedWhileTheLastItemFlewOpensAtTheNextStartWithItsWholeOpening) {
  StationWorld w(nullptr, 31416, true, 3);
  w.Carry(3);
  w.zone->Enter(w.player.gameObject());
  while (w.station->currentInCharge < 3) w.Frames(1);
  ASSERT_TRUE(w.station->IsLocked);  // the last item is still in the air
  EXPECT_EQ(w.Stored("LockState_31416"), 1);
  EXPECT_EQ(w.Stored("TraderCount_31416"), 0);

  StationWorld again(test::CopyStore(w.world.store()), 31416, true, 3);
  EXPECT_FALSE(again.station->IsLocked);
  EXPECT_TRUE(again.unlocked->activeSelf());
  EXPECT_FALSE(again.door->IsLocked);
  EXPECT_EQ(again.paidComplete->counter, 1);
  EXPECT_EQ(again.loaded->counter, 1);
  EXPECT_EQ(again.Stored("LockState_31416"), 0);
  EXPECT_EQ(again.Stored("HideShow_2718"), 0);
}

TEST(LockStateHandler, ASavedPriceAboveTheFullPriceAsksForTheFullPrice) {
  auto store = std::make_unique<MemoryStore>();
  store->SetInt("LockState_31416", 1);
  store->SetInt("TraderCount_31416", 1000);
  StationWorld w(std::move(store), 31416, true, 20);
  EXPECT_EQ(w.station->currentPaid, 20);
  EXPECT_EQ(w.station->currentInCharge, 0);
  w.Carry(25);
  w.zone->Enter(w.player.gameObject());
  w.Seconds(8.0f);
  EXPECT_FALSE(w.station->IsLocked);
  EXPECT_EQ(w.inv.GetItemCountById(0, false), 5);
}

TEST(LockStateHandler, AnItemWorthMoreThanWhatIsLeftOpensWithTheRestAtZero) {
  StationWorld w(nullptr, 31416, true, 3);
  GameObject& spawn = w.world.CreateObject("spawn");
  spawn.transform().SetPosition(Vec3(7.0f, 4.0f, -2.0f));
  w.station->SpawnPoint = &spawn.transform();
  w.player.transform().SetPosition(Vec3(1.0f, 0.5f, 1.0f));
  Items& big = w.world.Instantiate(*w.templates[0], Vec3(0.0f), math::Identity());
  big.AddCount = 5;
  w.station->Receiver(&big);
  EXPECT_EQ(w.station->currentPaid, 0);
  EXPECT_FALSE(w.station->IsLocked);
  EXPECT_EQ(w.paidComplete->counter, 1);
  EXPECT_EQ(w.player.transform().position(), Vec3(7.0f, 0.5f, -2.0f));  // set down, height kept
  // Later arrivals are consumed without effect.
  w.station->Receiver(&big);
  EXPECT_EQ(w.paid->counter, 1);
  EXPECT_EQ(w.paidComplete->counter, 1);
}

TEST(LockStateHandler, WithoutAnIdOrSaveTheStoreIsNeverTouched) {
  for (auto [id, save] : {std::pair{0, true}, std::pair{555, false}}) {
    StationWorld w(nullptr, id, save, 5);
    w.Carry(5);
    w.zone->Enter(w.player.gameObject());
    w.Seconds(4.0f);
    EXPECT_FALSE(w.station->IsLocked) << id;
    EXPECT_EQ(w.loaded->counter, 1) << id;  // after opening
    for (const Store::Entry& e : w.world.store().All())
      EXPECT_TRUE(e.key.rfind("HideShow_", 0) == 0) << e.key;
  }
}

}  // namespace
}  // namespace cb
