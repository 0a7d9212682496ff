// Loose pick-ups found once: what landed on the player's stack stays taken on the next start, what was
// still in the air lies on the floor again, and a damaged saved value names the key and keeps the rest.
#include <gtest/gtest.h>

#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "items/PickUpGroup.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"

namespace cb {
namespace {

using test::ItemsWorld;

// The player at the origin beside a group of three bars: two at his feet, one out of reach.
struct FindsWorld : ItemsWorld {
  Player& player = MakePlayer(43001, true);
  PickUpGroup* group = nullptr;
  std::vector<Ref<ItemPref>> bars;  // read empty once the group destroys a bar found before

  explicit FindsWorld(std::unique_ptr<Store> store = nullptr) : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("finds");
    group = g.AddComponent<PickUpGroup>();
    group->ID = 46101;
    group->Save = true;
    for (const Vec3& at : {Vec3(1.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)}) {
      GameObject& b = world.CreateObject("bar", &g.transform());
      b.transform().SetPosition(at);
      b.AddComponent<SphereCollider>()->isTrigger = true;
      ItemPref* p = b.AddComponent<ItemPref>();
      p->item = templates[0];
      p->activeDuration = 0.0f;
      p->transDuration = 0.5f;
      bars.push_back(p);
    }
    world.EndConstruction();
    player.StartMoving();
    Frames(1);
  }
  int Soap() { return std::max(0, player.m_inventory->GetItemCountById(0, true)); }
  std::string Saved() { return world.store().GetString("PickUpGroup_46101", "(none)"); }
};

TEST(PickUpGroup, WhatLandedStaysTakenAndWhatWasInTheAirLiesThereAgain) {
  FindsWorld w;
  w.Seconds(0.25f);
  ASSERT_TRUE(w.bars[0]->OnPickedUp && w.bars[2]->OnPickedUp);
  EXPECT_EQ(w.Saved(), "(none)") << "claimed, still flying: not taken yet";

  FindsWorld cut(test::CopyStore(w.world.store()));  // the game ended mid-flight
  EXPECT_EQ(cut.Soap(), 0);
  EXPECT_TRUE(cut.bars[0]->gameObject().activeSelf() && cut.bars[2]->gameObject().activeSelf());

  w.Seconds(1.0f);
  EXPECT_EQ(w.Soap(), 2);
  EXPECT_EQ(w.Saved(), "0_2");

  FindsWorld next(test::CopyStore(w.world.store()));
  next.Seconds(1.0f);
  EXPECT_EQ(next.Soap(), 2) << "the two taken bars are not found again";
  EXPECT_EQ(next.group->taken, (std::vector<int>{0, 2}));
  EXPECT_TRUE(next.bars[1]->gameObject().activeSelf()) << "the one out of reach still lies there";
}

TEST(PickUpGroup, ADamagedSavedValueIsReportedAndTheSoundFieldsStillCount) {
  auto store = std::make_unique<MemoryStore>();
  store->SetString("PickUpGroup_46101", "2_x_7_2__-1");
  LogCapture log;
  FindsWorld w(std::move(store));
  EXPECT_EQ(w.group->taken, (std::vector<int>{2}));
  EXPECT_FALSE(w.bars[2]) << "the bar found before is gone";
  EXPECT_TRUE(log.Contains("PickUpGroup_46101: skipped 5 damaged or unknown pick-up field(s) in \"2_x_7_2__-1\""));
}

}  // namespace
}  // namespace cb
