// The lock station fixture scene loaded as a level designer wrote it: the player gathers the soap
// lying in the station's zone, the loot list shows it, and paying it all opens the station and empties
// the list.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "items/Inventory.h"
#include "items/UILoot.h"
#include "items/UILootItem.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "stations/LockStateHandler.h"

namespace cb {
namespace {

TEST(LockStationScene, GatheredSoapShowsInTheLootListUntilItIsAllPaid) {
  RegisterGameTypes();
  WorldConfig config;
  config.dataRoot = CB_SOURCE_DIR "/tests/fixtures/items";
  World world(std::move(config));
  Diagnostics faults;
  Scene* scene = world.GetSystem<SceneManager>().LoadSceneFileNow(world.dataRoot() + "/lock_station.json",
                                                                   "lock_station.json", "LockStation", 0, true, faults);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(faults.empty());
  auto* station = world.FindObjectOfType<LockStateHandler>();
  ASSERT_NE(station, nullptr);
  ASSERT_NE(UILoot::Instance, nullptr);
  Inventory& carried = *Player::Instance->m_inventory;

  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
  const int soap = carried.GetItemCountById(0, false);
  EXPECT_GT(soap, 30);
  EXPECT_LT(soap, 50);  // gathered all 50 and already paying
  ASSERT_EQ(UILoot::Instance->uILootItems.size(), 1u);
  const UILootItem& row = *UILoot::Instance->uILootItems[0];
  EXPECT_EQ(row.image->sprite, "soap_icon");
  EXPECT_EQ(row.count_text->text, std::to_string(soap));
  EXPECT_EQ(station->PriceText->text, std::to_string(station->currentPaid));

  for (int i = 0; i < 13 * 60; ++i) world.Step(1.0f / 60.0f);
  EXPECT_FALSE(station->IsLocked);
  EXPECT_EQ(carried.GetItemCountById(0, false), -1);
  EXPECT_TRUE(UILoot::Instance->uILootItems.empty());
  EXPECT_EQ(station->PriceText->text, "0");
  EXPECT_FALSE(station->PriceText->gameObject().activeSelf());  // the price display goes with the lock
}

}  // namespace
}  // namespace cb
