// The carried stack: layout, grouping and counting, the saved string and damaged saved values, the loot
// list.
#include <gtest/gtest.h>

#include "items/ItemsFixture.h"
#include "items/UILoot.h"
#include "items/UILootItem.h"
#include "platform/core/Log.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace cb {
namespace {

using test::ItemsWorld;

TEST(Inventory, StackModelsFillColumnsThenLayersWithoutWrappingTheColumnCount) {
  ItemsWorld w;
  Inventory& inv = w.MakeInventory();
  for (int i = 0; i < 37; ++i) inv.AddNewItem(*w.templates[0]);
  w.Frames(1);
  ASSERT_EQ(inv.inventoryItemsGrids.size(), 37u);
  struct Case {
    int index;
    Vec3 at;
  };
  for (const Case c : {Case{0, {0, 0, 0}}, Case{5, {0, 1.0f, 0}}, Case{6, {0.2f, 0, 0}}, Case{35, {1.0f, 1.0f, 0}},
                       Case{36, {1.2f, 0, 0.3f}}}) {
    const Vec3 p = inv.inventoryItemsGrids[static_cast<std::size_t>(c.index)].gfx->localPosition();
    EXPECT_NEAR(glm::length(p - c.at), 0.0f, 1e-5f) << "item " << c.index;
  }
  EXPECT_EQ(inv.Pivot->childCount(), 37);
  EXPECT_EQ(inv.inventoryItems[6]->itemGrid.index, 6);
}

TEST(Inventory, CountsByKindAfterProcessingOrAtOnceWhenForced) {
  ItemsWorld w;
  Inventory& inv = w.MakeInventory();
  int processed = 0;
  inv.OnDirtyThrow.Add([&] { ++processed; });
  EXPECT_EQ(inv.GetItemCountById(0, false), -1);
  inv.AddNewItem(*w.templates[0]);
  inv.AddNewItem(*w.templates[3]);
  inv.AddNewItem(*w.templates[0]);
  EXPECT_EQ(inv.GetItemCountById(0, false), -1);  // grouping of the last processing
  EXPECT_EQ(inv.GetItemCountById(0, true), 2);
  w.Frames(1);
  EXPECT_EQ(processed, 1);  // three changes, one processing
  EXPECT_EQ(inv.GetItemCountById(3, false), 1);
  ASSERT_EQ(inv.ItemsfilterById().size(), 2u);
  EXPECT_EQ(inv.ItemsfilterById()[0].id, 0);
  EXPECT_EQ(inv.ItemsfilterById()[1].id, 3);

  // The newest of the kind goes, with its model; the rest close up at the next processing.
  Items* third = inv.inventoryItems[2].Get();
  Transform* thirdModel = third->itemGrid.gfx.Get();
  Transform* secondModel = inv.inventoryItems[1]->itemGrid.gfx.Get();
  EXPECT_TRUE(inv.PopItem(0));
  EXPECT_EQ(ItemsWorld::Kinds(inv), "0,3");
  EXPECT_TRUE(third->gameObject().isDestroyed());
  EXPECT_TRUE(thirdModel->gameObject().isDestroyed());
  EXPECT_FALSE(inv.PopItem(2));
  w.Frames(1);
  EXPECT_EQ(inv.inventoryItemsGrids.size(), 2u);
  EXPECT_EQ(secondModel->localPosition(), Vec3(0.0f, 0.2f, 0.0f));
  EXPECT_EQ(inv.GetItemCountById(0, false), 1);

  inv.PopItem();
  w.Frames(1);
  EXPECT_TRUE(inv.inventoryItems.empty());
  EXPECT_EQ(inv.Pivot->childCount(), 0);
  EXPECT_EQ(inv.GetItemCountById(3, false), -1);
}

TEST(Inventory, SavesKindsInFirstCarriedOrderAndLoadsThemBackGrouped) {
  ItemsWorld w;
  {
    Inventory& inv = w.MakeInventory(12345, true);
    w.Frames(1);
    inv.AddNewItem(*w.templates[0]);
    inv.AddNewItem(*w.templates[3]);
    inv.AddNewItem(*w.templates[0]);
    w.Frames(1);
    EXPECT_EQ(w.world.store().GetString("Inventory_12345"), "0_2_3_1");
    inv.PopItem();
    w.Frames(1);
    EXPECT_EQ(w.world.store().GetString("Inventory_12345"), "");
    EXPECT_TRUE(w.world.store().HasKey("Inventory_12345"));
  }
  w.world.store().SetString("Inventory_12345", "0_2_3_1");
  Inventory& loaded = w.MakeInventory(12345, true);
  int loads = 0;
  loaded.OnLoaded.Add([&] { ++loads; });
  w.Frames(1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ItemsWorld::Kinds(loaded), "0,0,3");

  // Not saving: neither loads nor writes, never reports a load.
  for (auto [id, save] : {std::pair{0, true}, std::pair{777, false}}) {
    Inventory& quiet = w.MakeInventory(id, save);
    int quietLoads = 0;
    quiet.OnLoaded.Add([&] { ++quietLoads; });
    w.Frames(1);
    quiet.AddNewItem(*w.templates[1]);
    w.Frames(1);
    EXPECT_EQ(quietLoads, 0);
    EXPECT_FALSE(w.world.store().HasKey("Inventory_0"));
    EXPECT_FALSE(w.world.store().HasKey("Inventory_777"));
  }
}

TEST(Inventory, DamagedSavedValueLoadsTheSoundPairsAndSaysWhichKeyOnce) {
  struct Case {
    const char* stored;
    const char* kinds;  // what loads
    const char* saved;  // what the next save writes
  };
  const Case cases[] = {
      {"0_2_3", "0,0", "0_2"},             // odd number of fields
      {"0_x_3_1", "3", "3_1"},             // non-numeric count
      {"0_-4_3_1", "3", "3_1"},            // negative count
      {"9_2_3_1", "3", "3_1"},             // kind without a template
      {"0_2__1_3_1", "0,0,3", "0_2_3_1"},  // empty field
      {"0_99999999999_1_1", "1", "1_1"},   // count out of range
      {"0_20000_1_1", "1", "1_1"},         // count no carrier could hold
  };
  for (const Case& c : cases) {
    ItemsWorld w;
    w.world.store().SetString("Inventory_5", c.stored);
    LogCapture log;
    Inventory& inv = w.MakeInventory(5, true);
    w.Frames(1);
    EXPECT_EQ(ItemsWorld::Kinds(inv), c.kinds) << c.stored;
    int mentions = 0;
    for (const std::string& line : log.lines()) mentions += line.find("Inventory_5") != std::string::npos;
    EXPECT_EQ(mentions, 1) << c.stored;
    EXPECT_EQ(w.world.store().GetString("Inventory_5"), c.saved) << c.stored;
  }
}

TEST(Inventory, SavedPairsThatNoCarrierCouldHoldTogetherAreSkipped) {
  // Each pair is under the limit on its own; repeated, they would make any number of objects.
  ItemsWorld w;
  w.world.store().SetString("Inventory_5", "1_1_0_9999_0_9999_2_1");
  LogCapture log;
  Inventory& inv = w.MakeInventory(5, true);
  w.Frames(1);
  EXPECT_EQ(inv.GetItemCountById(1, true), 1);
  EXPECT_EQ(inv.GetItemCountById(0, true), 9999);
  EXPECT_EQ(inv.GetItemCountById(2, true), -1);
  EXPECT_EQ(w.world.store().GetString("Inventory_5"), "1_1_0_9999");
  int mentions = 0;
  for (const std::string& line : log.lines()) mentions += line.find("Inventory_5") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST(Inventory, PlayerStackKeepsOneLootRowPerKind) {
  ItemsWorld w;
  w.world.BeginConstruction();
  GameObject& hud = w.world.CreateObject("loot");
  GameObject& rows = w.world.CreateObject("rows", &hud.transform());
  UILoot* loot = hud.AddComponent<UILoot>();
  loot->pivot = &rows.transform();
  GameObject& rowTemplate = w.world.CreateObject("row", nullptr, &w.world.templateStore());
  UILootItem* row = rowTemplate.AddComponent<UILootItem>();
  row->image = w.world.CreateObject("icon", &rowTemplate.transform()).AddComponent<UIImage>();
  row->count_text = w.world.CreateObject("count", &rowTemplate.transform()).AddComponent<UIText>();
  // Kind 3 has an icon of its own, drawn in the row and named after its sprite.
  GameObject& drawn = w.world.CreateObject("icon3", &rowTemplate.transform());
  drawn.AddComponent<UIImage>();
  row->icons.push_back(&drawn);
  loot->uILootItemPrefab = row;
  w.world.EndConstruction();

  Inventory& inv = w.MakeInventory(0, false, true);
  for (int kind : {0, 3, 3, 1}) inv.AddNewItem(*w.templates[static_cast<std::size_t>(kind)]);
  w.Frames(1);
  ASSERT_EQ(rows.transform().childCount(), 3);
  ASSERT_EQ(loot->uILootItems.size(), 3u);
  std::vector<std::string> shown;
  for (const auto& r : loot->uILootItems) shown.push_back(r->image->sprite + " x" + r->count_text->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"icon0 x1", "icon3 x2", "icon1 x1"}));
  // Only kind 3's row shows its drawn icon, in place of the plain picture; the others show the picture.
  for (std::size_t i = 0; i < 3; ++i) {
    const UILootItem& r = *loot->uILootItems[i];
    ASSERT_EQ(r.icons.size(), 1u);
    EXPECT_EQ(r.icons[0]->activeSelf(), i == 1) << "row " << i;
    EXPECT_EQ(r.image->enabled(), i != 1) << "row " << i;
  }
  inv.PopItem(3);
  w.Frames(1);
  EXPECT_EQ(loot->uILootItems[1]->count_text->text, "1");
  inv.PopItem();
  w.Frames(2);
  EXPECT_EQ(rows.transform().childCount(), 0);
}

}  // namespace
}  // namespace cb
