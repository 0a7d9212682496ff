// Upgrades: levels bought by panel button and by floor field, saved and reapplied, the registry's
// loading pass and its one notification per frame, and the level pips.
#include <gtest/gtest.h>

#include "game/TriggerArea.h"
#include "game/UpgradeManager.h"
#include "items/ItemsFixture.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "stations/ProgressBarPropUI.h"
#include "stations/ProgressBarsHandlersUI.h"
#include "stations/UpgradeElementUI.h"
#include "stations/UpgradeFieldElement.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::ItemsWorld;
using test::Probe;

constexpr int CAPACITY = 31001;
constexpr int SPEED = 31002;

// Builds one entry for an OnUpgrade list. The method is looked up by name on the target's own
// type, so the string has to match a name that type registers. Callers here set the argument their
// method works with and leave the other at zero.
Action Call(Component& target, const char* method, int i = 0, float f = 0.0f) {
  Action a;
  a.target = target.handle();
  a.method = target.Type().FindMethod(method);
  a.arg.i = i;
  a.arg.f = f;
  return a;
}

// The player with a capacity track (40, 50, 60 for 10, 20, 30 soap) and a speed track, the registry,
// a panel row for capacity and a field for capacity. `probes[i]` counts runs of level i+1's list.
struct UpgradeWorld : ItemsWorld {
  UpgradeManager* registry = nullptr;
  Player* player = nullptr;
  Inventory* inv = nullptr;
  UpgradeElementUI* row = nullptr;
  UIButton* button = nullptr;
  UIText* price = nullptr;
  UIText* level = nullptr;
  ProgressBarsHandlersUI* pips = nullptr;
  UpgradeFieldElement* field = nullptr;
  UIText* fieldPrice = nullptr;
  TriggerArea* zone = nullptr;
  // Entries stay null for levels that `prices` doesn't have, so Runs(2) must not be called on a
  // world built with two prices.
  Probe* probes[3] = {};
  int updates = 0;

  // Builds in stages: the registry first, then the player with both tracks filled in, and last the
  // row and the field, which refer to the capacity track by its ID. Keeping this order means the
  // track already has its prices when the row and field finish construction.
  explicit UpgradeWorld(std::unique_ptr<Store> store = nullptr, std::vector<int> prices = {10, 20, 30})
      : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    registry = world.CreateObject("upgrades").AddComponent<UpgradeManager>();
    world.EndConstruction();
    player = &MakePlayer(43001, true);
    inv = player->m_inventory.Get();
    // The capacity with no level bought; a restart without a saved level is expected to read this
    // 30 again.
    player->MaxCapacity = 30;
    GameObject& probeObject = world.CreateObject("probes");
    UpgradeElement capacity;
    capacity.ID = CAPACITY;
    for (std::size_t i = 0; i < prices.size(); ++i) {
      ElementPrice p;
      p.price = prices[i];
      // Each level sets an absolute capacity instead of adding to the old one: index 0 gives 40,
      // index 1 gives 50, index 2 gives 60. A restart runs just the saved level's list, so a list
      // holding an increment would come out too low.
      p.OnUpgrade.Add(Call(*player, "UpgradeMaxCapacity", 40 + 10 * static_cast<int>(i)));
      // `probes` has three slots, so a longer price list must not write past its end.
      if (i < 3) {
        probes[i] = probeObject.AddComponent<Probe>();
        Action poke;
        poke.target = probes[i]->handle();
        poke.method = Probe::StaticType().FindMethod("Poke");
        p.OnUpgrade.Add(poke);
      }
      capacity.elementPrices.push_back(std::move(p));
    }
    UpgradeElement speed;
    speed.ID = SPEED;
    ElementPrice fast;
    fast.price = 5;
    fast.OnUpgrade.Add(Call(*player, "UpgradeMaxSpeed", 0, 7.5f));
    speed.elementPrices.push_back(std::move(fast));
    // Capacity has to stay at index 0, because tests reach it as upgradeElements[0].
    player->upgradeElements = {std::move(capacity), std::move(speed)};

    world.BeginConstruction();
    GameObject& rowObject = world.CreateObject("row");
    price = world.CreateObject("price", &rowObject.transform()).AddComponent<UIText>();
    level = world.CreateObject("level", &rowObject.transform()).AddComponent<UIText>();
    button = world.CreateObject("button", &rowObject.transform()).AddComponent<UIButton>();
    pips = MakePips(rowObject);
    row = rowObject.AddComponent<UpgradeElementUI>();
    row->UpgradeLayer = CAPACITY;
    row->PriceTxt = price;
    row->LevelTxt = level;
    row->UpgradeButton = button;
    row->progressBarsHandlersUI = pips;

    GameObject& fieldObject = world.CreateObject("field");
    fieldObject.transform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
    zone = world.CreateObject("zone", &fieldObject.transform()).AddComponent<TriggerArea>();
    fieldPrice = world.CreateObject("price", &fieldObject.transform()).AddComponent<UIText>();
    field = fieldObject.AddComponent<UpgradeFieldElement>();
    field->UpgradeLayer = CAPACITY;
    field->currency = templates[0];
    field->PriceText = fieldPrice;
    field->triggerArea = zone;
    world.EndConstruction();
    // Added after construction, so `updates` starts with the frames below. The handler captures
    // `this`, so the world must stay at its address while notifications can arrive.
    UpgradeManager::OnUpdated.Add([this] { ++updates; });
    Frames(2);
  }
  // The pip and its lit child are made in the template store, as a pattern for the bar; the pips
  // that Lit() reads are the bar's own list, not this object.
  ProgressBarsHandlersUI* MakePips(GameObject& parent) {
    GameObject& pip = world.CreateObject("pip", nullptr, &world.templateStore());
    GameObject& lit = world.CreateObject("lit", &pip.transform(), &world.templateStore());
    ProgressBarPropUI* prop = pip.AddComponent<ProgressBarPropUI>();
    prop->activeUI = &lit;
    ProgressBarsHandlersUI* bar = world.CreateObject("pips", &parent.transform()).AddComponent<ProgressBarsHandlersUI>();
    bar->progressBarPropUI = prop;
    return bar;
  }
  void Carry(int n) {
    for (int i = 0; i < n; ++i) inv->AddNewItem(*templates[0]);
    Frames(1);
  }
  // A negative count from the inventory reads as nothing carried.
  int Soap() { return std::max(0, inv->GetItemCountById(0, true)); }
  // One character per pip in list order, '#' where the lit child is active: one level out of three
  // gives "#..".
  std::string Lit() {
    std::string out;
    for (auto& p : pips->progressBarPropUIs) out += p->activeUI->activeSelf() ? '#' : '.';
    return out;
  }
  int Runs(int levelIndex) { return probes[levelIndex]->counter; }
};

TEST(UpgradeButton, BuysLevelByLevelUpToTheMaximumWithTheWholePriceAtOnce) {
  UpgradeWorld w;
  EXPECT_EQ(w.price->GetText(), "10");
  // The label is one ahead of the levels bought, so it starts at 1 and ends at 4 after three
  // purchases, while the store holds 3.
  EXPECT_EQ(w.level->GetText(), "Level 1");
  EXPECT_EQ(w.Lit(), "...");
  EXPECT_FALSE(w.button->IsInteractable()) << "nothing carried";
  w.Carry(9);
  w.Frames(1);
  EXPECT_FALSE(w.button->IsInteractable());
  // Makes 69 with the nine already carried: enough for all three levels (10 + 20 + 30 = 60) with 9
  // left over.
  w.Carry(60);
  w.Frames(1);
  EXPECT_TRUE(w.button->IsInteractable()) << "enabled by the notification after the stack changed";

  w.row->OnDoUpgrade();
  EXPECT_EQ(w.Soap(), 59);
  EXPECT_EQ(w.player->MaxCapacity, 40);
  w.Frames(1);
  EXPECT_EQ(w.price->GetText(), "20");
  EXPECT_EQ(w.level->GetText(), "Level 2");
  EXPECT_EQ(w.Lit(), "#..");
  // Two presses without a frame between them, so the second has to charge by the level the first
  // just reached: 59 - 20 - 30 = 9.
  w.row->OnDoUpgrade();
  w.row->OnDoUpgrade();
  w.Frames(1);
  EXPECT_EQ(w.Soap(), 9);
  EXPECT_EQ(w.player->MaxCapacity, 60);
  EXPECT_EQ(w.price->GetText(), "Max");
  EXPECT_EQ(w.level->GetText(), "Level 4");
  EXPECT_EQ(w.Lit(), "###");
  EXPECT_FALSE(w.button->IsInteractable());
  w.row->OnDoUpgrade();
  EXPECT_EQ(w.Soap(), 9) << "a press at the maximum takes nothing";
  EXPECT_EQ(w.world.store().GetInt("UpgradeElement_31001", -1), 3);
  EXPECT_EQ(w.Runs(0) + w.Runs(1) + w.Runs(2), 3);
}

TEST(UpgradeButton, ManyChangesInOneFrameAreAnnouncedOnce) {
  UpgradeWorld w;
  w.Carry(60);
  // Lets the notification caused by the new stack go out before the count is taken; otherwise it
  // could be mixed up with the one under test.
  w.Frames(2);
  const int before = w.updates;
  w.row->OnDoUpgrade();
  w.row->OnDoUpgrade();
  w.Frames(1);
  EXPECT_EQ(w.updates, before + 1);
}

// Each case gives the saved level, the expected capacity and how often each level's list ran.
// Level 2 must give 50 from its own list alone, without replaying level 1. A saved 9 lies beyond
// the three prices and is treated as level 3, giving 60.
TEST(Upgrades, ARestartAppliesOnlyTheSavedLevelOnce) {
  struct Case {
    int saved;
    int capacity;
    int runsOfLevel[3];
  };
  for (const Case& c : {Case{0, 30, {0, 0, 0}}, Case{2, 50, {0, 1, 0}}, Case{3, 60, {0, 0, 1}},
                        Case{9, 60, {0, 0, 1}}}) {
    auto store = std::make_unique<MemoryStore>();
    if (c.saved) store->SetInt("UpgradeElement_31001", c.saved);
    if (c.saved) store->SetInt("UpgradeElement_31002", 1);
    UpgradeWorld w(std::move(store));
    // Further frames after the constructor's own, so a list applied a second time would show up in
    // the run counts.
    w.Frames(3);
    EXPECT_EQ(w.player->MaxCapacity, c.capacity) << c.saved;
    EXPECT_FLOAT_EQ(w.player->MovementSpeed, c.saved ? 7.5f : 5.0f) << c.saved;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.Runs(i), c.runsOfLevel[i]) << c.saved << " level " << i + 1;
  }
}

TEST(Upgrades, TheFirstRegistrationOfAnIdWins) {
  UpgradeWorld w;
  UpgradeElement twin;
  twin.ID = CAPACITY;
  twin.elementPrices.resize(1);
  w.registry->AddUpgradeElement(CAPACITY, twin);
  // The registry returns the address of the player's own element, not of a copy, so
  // `upgradeElements` must not be reallocated once it is registered.
  EXPECT_EQ(w.registry->GetUpgradeElement(CAPACITY), &w.player->upgradeElements[0]);
}

TEST(UpgradeField, LevelsUpWhenThePriceHasLandedAndAsksForTheNextLevel) {
  UpgradeWorld w(nullptr, {10, 20});
  EXPECT_EQ(w.fieldPrice->GetText(), "10");
  // Exactly the two prices together, 10 + 20, so the stack must be empty when the field reaches
  // its maximum.
  w.Carry(30);
  w.zone->Enter(w.player->gameObject());
  w.player->IsWalking = true;
  w.player->ControleActive = false;  // without control the player cannot notice he stopped: he stays walking
  w.Seconds(1.0f);
  EXPECT_EQ(w.Soap(), 30) << "no draw while the player walks";
  w.player->ControleActive = true;
  w.player->IsWalking = false;
  w.Seconds(2.0f);
  EXPECT_EQ(w.player->MaxCapacity, 40);
  EXPECT_LE(std::stoi(w.fieldPrice->GetText()), 20) << "the second level's price, less what has landed";
  w.Seconds(4.0f);
  EXPECT_EQ(w.player->MaxCapacity, 50);
  EXPECT_EQ(w.Soap(), 0);
  EXPECT_EQ(w.fieldPrice->GetText(), "Max");
  EXPECT_FALSE(w.field->Active);
}

TEST(UpgradeField, PaidItemsOfAnUnfinishedLevelSurviveARestart) {
  int checked = 0;
  for (int quitFrame = 10; quitFrame < 70; quitFrame += 2) {
    UpgradeWorld w;
    w.Carry(12);
    w.zone->Enter(w.player->gameObject());
    w.Frames(quitFrame);
    UpgradeWorld next(test::CopyStore(w.world.store()));
    // Such a quit falls between the draw and the stack's save, so the sum below could not be
    // compared; `checked` makes sure enough quit frames remain.
    if (next.Soap() != w.Soap()) continue;  // the stack had not saved its last change yet
    ++checked;
    // The player is outside the zone in this run, so nothing new is drawn while a level already
    // paid in full gets time to be applied.
    next.Frames(60);
    const int levels = next.player->upgradeElements[0].levelIndex;
    // currentPaid counts down what is still owed, so the price less currentPaid is what has been
    // paid. With 4 paid the sum is 8 + 4 + 0 = 12; once level 1 is bought, its ten soap are
    // counted through `levels` instead, giving 2 + 0 + 10.
    const int paid = levels == 0 ? next.field->PrixCount - next.field->currentPaid : 0;
    EXPECT_EQ(next.Soap() + paid + 10 * levels, 12) << "frame " << quitFrame;
    next.zone->Enter(next.player->gameObject());
    next.Seconds(2.0f);
    EXPECT_EQ(next.player->MaxCapacity, 40) << "frame " << quitFrame;
    // Twelve soap less the 10 for level 1 leaves two, which may be on the stack or already paid
    // towards level 2; the sum holds either way.
    EXPECT_EQ(next.Soap() + next.field->PrixCount - next.field->currentPaid, 2) << "frame " << quitFrame;
  }
  EXPECT_GT(checked, 15);
}

// The same upgrade sold by the room's panel and by a floor field: a level bought at the panel moves
// the field on to the next level's full price, less what had been paid into the field (it stays paid).
TEST(UpgradeField, ALevelBoughtAtThePanelLeavesTheFieldAskingTheNextPriceLessWhatWasPaidThere) {
  // With 4 paid first, the stack goes 40, 36, then 26 after the panel takes 10. The field then
  // asks 20 - 4 = 16 and leaves 10. With nothing paid first it goes 40, 30, 10.
  for (const int paidIntoField : {0, 4}) {
    SCOPED_TRACE("paid into the field first: " + std::to_string(paidIntoField));
    UpgradeWorld w;  // levels at 10, 20 and 30
    w.Carry(40);
    if (paidIntoField > 0) {
      // A slow rate leaves many frames between draws, so the loop below can stop at exactly four
      // and leave the zone before a fifth is taken. currentInCharge counts units as they are
      // drawn, before they land.
      w.field->PaidRate = 0.5f;
      w.zone->Enter(w.player->gameObject());
      while (w.field->currentInCharge < paidIntoField) w.Frames(1);
      w.zone->Leave(w.player->gameObject());
      w.Seconds(2.0f);  // everything drawn has landed
      ASSERT_EQ(w.field->PrixCount - w.field->currentPaid, paidIntoField);
    }
    w.row->OnDoUpgrade();  // level 1 at the panel, for its whole price
    w.Frames(2);
    EXPECT_EQ(w.fieldPrice->GetText(), std::to_string(20 - paidIntoField));
    const int carried = w.Soap();
    w.field->PaidRate = 0.06f;
    w.zone->Enter(w.player->gameObject());
    // Stops on the frame level 2 is applied, so the player leaves before paying towards level 3.
    // The frame limit turns a level that never comes into a failed assertion instead of an endless
    // loop.
    for (int frame = 0; frame < 600 && w.player->MaxCapacity < 50; ++frame) w.Frames(1);
    w.zone->Leave(w.player->gameObject());
    ASSERT_EQ(w.player->MaxCapacity, 50) << "level 2 bought at the field";
    EXPECT_EQ(carried - w.Soap(), 20 - paidIntoField) << "paid for level 2 at the field";
    // A restart reads the same: nothing left over of level 2 is counted towards level 3.
    UpgradeWorld next(test::CopyStore(w.world.store()));
    next.Frames(2);
    EXPECT_EQ(next.fieldPrice->GetText(), w.fieldPrice->GetText());
  }
}

// The panel buying the last level while the field holds part of a price: nothing is left to pay
// towards, so every item paid into the field comes back, those still in the air too.
TEST(UpgradeField, WhatWasPaidIntoTheFieldComesBackWhenThePanelBuysTheLastLevel) {
  // Six of the 70 go into the field, and the remaining 64 cover the panel's 60 without needing the
  // refund. That leaves 4, and the returned six make 10.
  for (const bool landedFirst : {true, false}) {
    SCOPED_TRACE(landedFirst ? "all landed" : "some in the air");
    UpgradeWorld w;  // levels at 10, 20 and 30
    w.Carry(70);
    w.zone->Enter(w.player->gameObject());
    while (w.field->currentInCharge < 6) w.Frames(1);
    w.zone->Leave(w.player->gameObject());
    if (landedFirst) w.Seconds(2.0f);
    for (int level = 0; level < 3; ++level) w.row->OnDoUpgrade();
    // Gives units still in the air time to come back to the stack before it is counted.
    w.Seconds(2.0f);
    EXPECT_EQ(w.player->MaxCapacity, 60);
    EXPECT_EQ(w.Soap(), 70 - 60) << "the six paid into the field are back";
    EXPECT_EQ(w.fieldPrice->GetText(), "Max");
    UpgradeWorld next(test::CopyStore(w.world.store()));
    next.Frames(2);
    // A second refund at load would make this 16.
    EXPECT_EQ(next.Soap(), 10) << "nothing given back twice after a restart";
  }
}

TEST(ProgressBars, PipsAreMadeOrRemovedToTheCountAndLitUpToTheLevel) {
  UpgradeWorld w;
  EXPECT_EQ(w.pips->progressBarPropUIs.size(), 3u);
  // Grows the bar from three pips to five; the new ones must take a level at once, with no frame
  // in between.
  w.pips->Initialize(5);
  w.pips->SetActivate(2);
  EXPECT_EQ(w.Lit(), "##...");
  w.pips->Initialize(2);
  // The count is read after a frame, which gives the removed pips time to go.
  w.Frames(1);
  EXPECT_EQ(w.pips->progressBarPropUIs.size(), 2u);
  // A level above the number of pips lights all of them and adds none.
  w.pips->SetActivate(9);
  EXPECT_EQ(w.Lit(), "##");
}

}  // namespace
}  // namespace cb
