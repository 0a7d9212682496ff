// Passive income rooms: production onto the stack up to capacity, the progress and count labels, and
// service rooms reserved, used and freed through the registry.
#include <gtest/gtest.h>

#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "items/StackerHandler.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "stations/PassiveIncomeManager.h"
#include "stations/PassiveIncomeRoom.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {
namespace {

using test::ItemsWorld;

constexpr float STEP = 0.25f;

template <class Room>
struct RoomWorld : ItemsWorld {
  Room* room = nullptr;
  StackerHandler* stack = nullptr;
  UIText* percent = nullptr;
  UIText* count = nullptr;
  ItemPref* pickup = nullptr;  // the template

  RoomWorld(float rate, int perPeriod, int capacity) {
    GameObject& t = world.CreateObject("soapPickup", nullptr, &world.templateStore());
    pickup = t.AddComponent<ItemPref>();
    pickup->item = templates[0];
    world.BeginConstruction();
    GameObject& g = world.CreateObject("room");
    GameObject& s = world.CreateObject("stack", &g.transform());
    stack = s.AddComponent<StackerHandler>();
    percent = world.CreateObject("percent", &g.transform()).template AddComponent<UIText>();
    count = world.CreateObject("count", &g.transform()).template AddComponent<UIText>();
    room = g.AddComponent<Room>();
    room->itemPref_currency = pickup;
    room->generateRate = rate;
    room->generateCount = perPeriod;
    room->MaxCapacity = capacity;
    room->stackerHandler = stack;
    room->progressText = percent;
    room->CurrentCapText = count;
    world.EndConstruction();
  }
  void Step(int n = 1, float dt = STEP) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  void Prefill(int n) {
    for (int i = 0; i < n; ++i) {
      ItemPref& p = world.Instantiate(*pickup, Vec3(0.0f), math::Identity());
      stack->AddItemPref(p);
    }
  }
};

TEST(PassiveIncomeRoom, ProducesEachPeriodUpToCapacityAndTheShownCountWalksOnePerFrame) {
  RoomWorld<PassiveIncomeRoom> w(1.0f, 3, 4);
  w.Step(3);
  EXPECT_EQ(w.percent->text, "75%");
  EXPECT_EQ(w.stack->itemPrefs.size(), 0u);
  w.Step();  // the period completes: three at once
  EXPECT_EQ(w.stack->itemPrefs.size(), 3u);
  EXPECT_EQ(w.room->currentCapacity, 3);
  std::vector<std::string> shown{w.count->text};
  for (int i = 0; i < 3; ++i) {
    w.Step();
    shown.push_back(w.count->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "3"}));
  w.Step(4);  // next period: only the one that still fits
  EXPECT_EQ(w.stack->itemPrefs.size(), 4u);
  EXPECT_TRUE(w.room->isFull());

  // Full: the period stands still at 0 until the player takes one.
  w.Step(8);
  EXPECT_EQ(w.room->generateTime, 0.0f);
  EXPECT_EQ(w.stack->itemPrefs.size(), 4u);
  GameObject& collector = w.world.CreateObject("collector");
  w.stack->itemPrefs[0]->PickedUp(&collector.transform(), nullptr);
  EXPECT_EQ(w.room->currentCapacity, 3);
  w.Step();
  EXPECT_EQ(w.room->generateTime, STEP);
}

TEST(PassiveIncomeRoom, TheCompletingFrameShowsTheOvershootAndACountCapsAtTheRoomLeft) {
  RoomWorld<PassiveIncomeRoom> w(5.0f, 3, 50);
  w.Prefill(49);
  EXPECT_EQ(w.room->currentCapacity, 49);
  w.Step(22, 0.23f);  // 5.06 s
  EXPECT_EQ(w.percent->text, "101%");
  EXPECT_EQ(w.stack->itemPrefs.size(), 50u);
  EXPECT_EQ(w.room->generateTime, 0.0f);
  w.Step();  // full: the room stands still, and says so instead of keeping the overshoot up
  EXPECT_EQ(w.percent->text, "0%");
}

// The bar is written only when the fill changes, so a full room's stands still; a bar put in its place
// is brought to the room's fill at once, not when the fill next moves.
TEST(PassiveIncomeRoom, TheBarFollowsTheFillAndABarPutInItsPlaceIsShownItAtOnce) {
  RoomWorld<PassiveIncomeRoom> w(1.0f, 1, 1);
  auto makeBar = [&](float fill) {
    auto* bar = w.world.CreateObject("bar").AddComponent<UIImage>();
    bar->type = ImageType::Filled;
    bar->fillAmount = fill;
    return bar;
  };
  UIImage* bar = makeBar(0.9f);
  w.room->progressSlide = bar;
  std::vector<float> fills;
  for (int i = 0; i < 5; ++i) {
    w.Step();
    fills.push_back(bar->fillAmount);
  }
  // The completing frame shows the overshoot; full, the period stands still at 0.
  EXPECT_EQ(fills, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.0f}));
  EXPECT_TRUE(w.room->isFull());

  UIImage* other = makeBar(0.9f);
  w.room->progressSlide = other;
  w.Step();
  EXPECT_EQ(other->fillAmount, 0.0f);
  EXPECT_EQ(w.percent->text, "0%");
}

TEST(S_PassiveIncomeRoom, WaitsForAUserProducesOncePerUseAndIsFreeAgain) {
  RoomWorld<S_PassiveIncomeRoom> w(1.0f, 1, 10);
  w.Step(8);
  EXPECT_EQ(w.percent->text, "0%");
  EXPECT_EQ(w.stack->itemPrefs.size(), 0u);

  ASSERT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), w.room);
  w.room->isOnRecerve = true;
  EXPECT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), nullptr);  // reserved: nothing else free
  int done = 0;
  w.room->StartAction([&] { ++done; });
  w.Step(3);
  EXPECT_EQ(w.percent->text, "75%");
  EXPECT_EQ(done, 0);
  w.Step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(w.stack->itemPrefs.size(), 1u);
  EXPECT_FALSE(w.room->startUsing);
  EXPECT_FALSE(w.room->isOnRecerve);
  w.Step(8);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(w.stack->itemPrefs.size(), 1u);
  EXPECT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), w.room);
}

TEST(S_PassiveIncomeRoom, AStackFullerThanTheRoomAllowsIsNotHandedOut) {
  RoomWorld<S_PassiveIncomeRoom> w(1.0f, 1, 2);
  w.Prefill(3);
  w.Step();
  EXPECT_EQ(w.room->currentCapacity, 3);
  EXPECT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), nullptr);
}

TEST(PassiveIncomeManager, HandsOutRoomsInTheOrderTheyBecameActiveSkippingFullAndBusyOnes) {
  World world;
  auto make = [&](const char* name, int capacity) {
    GameObject& g = world.CreateObject(name);
    S_PassiveIncomeRoom* r = g.AddComponent<S_PassiveIncomeRoom>();
    r->MaxCapacity = capacity;
    return r;
  };
  S_PassiveIncomeRoom* full = make("full", 0);
  S_PassiveIncomeRoom* a = make("a", 5);
  S_PassiveIncomeRoom* b = make("b", 5);
  EXPECT_EQ(PassiveIncomeManager::s_PassiveIncomeRooms.size(), 3u);
  (void)full;
  // Two characters asking in one frame: the first reserves a, the second gets b, a third none.
  S_PassiveIncomeRoom* first = PassiveIncomeManager::GetFreePasssiveIncomeRoom();
  first->isOnRecerve = true;
  S_PassiveIncomeRoom* next = PassiveIncomeManager::GetFreePasssiveIncomeRoom();
  next->isOnRecerve = true;
  EXPECT_EQ(first, a);
  EXPECT_EQ(next, b);
  EXPECT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), nullptr);
  // Inactive rooms leave the registry; becoming active again puts them at the end.
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(PassiveIncomeManager::s_PassiveIncomeRooms.back(), a);
  b->isOnRecerve = false;
  a->isOnRecerve = false;
  EXPECT_EQ(PassiveIncomeManager::GetFreePasssiveIncomeRoom(), b);
  a->DoneUsing();
  EXPECT_EQ(PassiveIncomeManager::s_PassiveIncomeRooms.size(), 3u);
}

}  // namespace
}  // namespace cb
