// Welcome-back earnings: what passive income rooms made while the game was closed, counted from the
// last save, capped at eight hours and at each room's capacity, never negative, shown once.
#include <gtest/gtest.h>

#include "flow/WelcomeBack.h"
#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "items/StackerHandler.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIText.h"
#include "stations/PassiveIncomeRoom.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {
namespace {

constexpr std::int64_t SAVED = 1'750'000'000;  // wall-clock seconds of the last save
std::int64_t g_now = SAVED;
std::int64_t TestClock() { return g_now; }

// Two rooms making one bar a minute (capacities 600 and 100), a service room, and the panel.
struct AwayWorld : test::ItemsWorld {
  std::vector<StackerHandler*> stacks;
  WelcomeBack* away = nullptr;
  GameObject* panel = nullptr;
  UIText* earned = nullptr;
  UIText* awayFor = nullptr;

  explicit AwayWorld(std::unique_ptr<Store> store) : ItemsWorld(std::move(store)) {
    WelcomeBack::Clock = &TestClock;
    GameObject& t = world.CreateObject("soapPickup", nullptr, &world.templateStore());
    ItemPref* pickup = t.AddComponent<ItemPref>();
    pickup->item = templates[0];
    world.BeginConstruction();
    AddRoom<PassiveIncomeRoom>(*pickup, 600);
    AddRoom<PassiveIncomeRoom>(*pickup, 100);
    AddRoom<S_PassiveIncomeRoom>(*pickup, 600);
    GameObject& hud = world.CreateObject("away");
    panel = &world.CreateObject("panel", &hud.transform());
    panel->SetActive(false);
    earned = world.CreateObject("earned", &panel->transform()).AddComponent<UIText>();
    awayFor = world.CreateObject("for", &panel->transform()).AddComponent<UIText>();
    away = hud.AddComponent<WelcomeBack>();
    away->panel = panel;
    away->earnedText = earned;
    away->awayText = awayFor;
    world.EndConstruction();
  }
  template <class Room>
  void AddRoom(ItemPref& pickup, int capacity) {
    GameObject& g = world.CreateObject("room");
    StackerHandler* stack = world.CreateObject("stack", &g.transform()).AddComponent<StackerHandler>();
    Room* room = g.AddComponent<Room>();
    room->itemPref_currency = &pickup;
    room->generateRate = 60.0f;
    room->MaxCapacity = capacity;
    room->stackerHandler = stack;
    stacks.push_back(stack);
  }
  std::vector<std::size_t> Stacked() const {
    std::vector<std::size_t> n;
    for (const StackerHandler* s : stacks) n.push_back(s->itemPrefs.size());
    return n;
  }
};

std::unique_ptr<Store> SavedAt(const std::string& value) {
  auto s = std::make_unique<MemoryStore>();
  if (!value.empty()) s->SetString(WelcomeBack::LastSaveKEY, value);
  return s;
}

TEST(WelcomeBack, RoomsGetTheirPeriodsSinceTheLastSaveCappedAtEightHoursAndTheirCapacity) {
  struct Case {
    const char* what;
    std::string saved;
    std::int64_t away;  // seconds the clock moved on since the save
    std::vector<std::size_t> stacked;
    const char* awayText;
  };
  const Case cases[] = {
      {"ten minutes", std::to_string(SAVED), 600, {10, 10, 0}, "Away 10 min"},
      {"twenty hours count as eight", std::to_string(SAVED), 20 * 3600, {480, 100, 0}, "Away 8 h 00 min"},
      {"a clock set back a day", std::to_string(SAVED), -24 * 3600, {0, 0, 0}, nullptr},
      {"a clock set years ahead", std::to_string(SAVED), 5LL * 365 * 24 * 3600, {480, 100, 0}, "Away 8 h 00 min"},
      {"no save yet", "", 600, {0, 0, 0}, nullptr},
      {"a damaged saved time", "12x", 600, {0, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_now = SAVED + c.away;
    AwayWorld w(SavedAt(c.saved));
    w.Frames(2);
    EXPECT_EQ(w.Stacked(), c.stacked);
    EXPECT_EQ(w.panel->activeSelf(), c.awayText != nullptr);
    if (c.awayText) {
      EXPECT_EQ(w.awayFor->text, c.awayText);
      EXPECT_EQ(w.earned->text, "+" + std::to_string(c.stacked[0] + c.stacked[1]));
    }
    // The time counted is noted at once: it is never counted twice.
    EXPECT_EQ(w.world.store().GetString(WelcomeBack::LastSaveKEY), std::to_string(g_now));
  }
}

TEST(WelcomeBack, AwayTextSaysSecondsUnderAMinuteThenMinutesThenHours) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "Away 0 s"},           {45.9, "Away 45 s"},
      {60.0, "Away 1 min"},        {59 * 60.0 + 59, "Away 59 min"},
      {3600.0, "Away 1 h 00 min"}, {2 * 3600.0 + 5 * 60, "Away 2 h 05 min"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(WelcomeBack::AwayText(seconds), text) << seconds;
}

TEST(WelcomeBack, IsCountedOnceAndTheSavedTimeFollowsPlay) {
  g_now = SAVED + 600;
  AwayWorld first(SavedAt(std::to_string(SAVED)));
  first.Frames(2);
  first.away->Collect();
  EXPECT_FALSE(first.panel->activeSelf());
  g_now += 30;
  first.Seconds(6.0f);  // saved every five seconds of play
  EXPECT_EQ(first.world.store().GetString(WelcomeBack::LastSaveKEY), std::to_string(g_now));

  // Started again a minute after the last save: one more bar a room, on top of what the stacks hold
  // now (nothing: the stacks are not saved, so each room starts empty).
  g_now += 60;
  AwayWorld second(test::CopyStore(first.world.store()));
  second.Frames(2);
  EXPECT_EQ(second.Stacked(), (std::vector<std::size_t>{1, 1, 0}));
}

TEST(WelcomeBack, CountedSecondsAndEarnings) {
  EXPECT_EQ(WelcomeBack::CountedSeconds(SAVED, SAVED + 59, 8.0f), 59.0);
  EXPECT_EQ(WelcomeBack::CountedSeconds(SAVED, SAVED - 1, 8.0f), 0.0);
  EXPECT_EQ(WelcomeBack::CountedSeconds(0, SAVED, 8.0f), 0.0);
  EXPECT_EQ(WelcomeBack::CountedSeconds(SAVED, SAVED + 100000, 8.0f), 28800.0);
  PassiveIncomeRoom room;
  room.generateRate = 0.0f;  // a room that never completes a period makes nothing
  EXPECT_EQ(room.EarnedIn(3600.0), 0);
  room.generateRate = 5.0f;
  room.generateCount = 3;
  room.MaxCapacity = 50;
  room.currentCapacity = 45;
  EXPECT_EQ(room.EarnedIn(9.9), 3);
  EXPECT_EQ(room.EarnedIn(3600.0), 5);
}

}  // namespace
}  // namespace cb
