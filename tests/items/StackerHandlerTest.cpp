// Station stacks: grid layout with wrapping columns, claimed pick-ups leaving, the station told.
#include <gtest/gtest.h>

#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "items/StackerHandler.h"

namespace cb {
namespace {

using test::ItemsWorld;

struct StackWorld : ItemsWorld {
  StackerHandler* stack = nullptr;
  std::vector<ItemPref*> pickups;
  std::vector<std::size_t> countsSeen;

  StackWorld() {
    GameObject& g = world.CreateObject("stack");
    g.transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    stack = g.AddComponent<StackerHandler>();
    stack->OnStackChanged.Add([this] { countsSeen.push_back(stack->itemPrefs.size()); });
  }
  void Add(int n) {
    for (int i = 0; i < n; ++i) {
      ItemPref* p = world.CreateObject("pickup").AddComponent<ItemPref>();
      pickups.push_back(p);
      stack->AddItemPref(*p);
    }
  }
  Vec3 Local(std::size_t i) const { return pickups[i]->transform().localPosition(); }
};

TEST(StackerHandler, LaysPickupsInColumnsThatWrapIntoLayers) {
  StackWorld w;
  w.Add(46);
  struct Case {
    std::size_t index;
    Vec3 at;
  };
  for (const Case c : {Case{0, {0, 0, 0}}, Case{4, {0, 4, 0}}, Case{5, {1, 0, 0}}, Case{39, {7, 4, 0}},
                       Case{40, {0, 0, 2}}, Case{45, {1, 0, 2}}})
    EXPECT_EQ(w.Local(c.index), c.at) << "pick-up " << c.index;
  EXPECT_EQ(w.pickups[0]->transform().parent(), &w.stack->transform());
  EXPECT_EQ(w.pickups[0]->transform().position(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(w.countsSeen.size(), 46u);
  EXPECT_EQ(w.countsSeen.back(), 46u);
}

TEST(StackerHandler, AClaimedPickupLeavesOnceAndTheRestCloseUp) {
  StackWorld w;
  w.Add(6);
  w.countsSeen.clear();
  GameObject& collector = w.world.CreateObject("collector");
  w.pickups[0]->PickedUp(&collector.transform(), nullptr);
  EXPECT_EQ(w.countsSeen, (std::vector<std::size_t>{5}));  // the station sees the new count
  EXPECT_EQ(w.Local(5), Vec3(0, 4, 0));                     // first of column 1 drops to the top of column 0
  EXPECT_EQ(w.Local(1), Vec3(0, 0, 0));
  w.pickups[0]->PickedUp(&collector.transform(), nullptr);  // no second report
  EXPECT_EQ(w.countsSeen.size(), 1u);

  w.stack->RemoveItemPref(w.pickups[0]);  // not in the stack: still re-laid and reported once
  EXPECT_EQ(w.countsSeen, (std::vector<std::size_t>{5, 5}));
}

}  // namespace
}  // namespace cb
