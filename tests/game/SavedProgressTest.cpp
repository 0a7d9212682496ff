// Per-object keys: the key scheme, the guard on ID and Save, and booleans read as true only for 1.
#include <gtest/gtest.h>

#include "game/SavedProgress.h"
#include "platform/store/MemoryStore.h"

namespace cb {
namespace {

// Checks how per-object values reach the store: a slot joins a prefix to its decimal ID and reads
// or writes the store under that key. A slot with ID 0 or with saving off is inactive, so reads
// hand back the caller's default and writes are dropped. Unguarded slots skip that check. The
// store is the only shared state, so slots with the same prefix and ID see each other's values.
TEST(SavedProgress, KeyIsThePrefixFollowedByTheDecimalId) {
  EXPECT_EQ(SavedProgress::Key("LockState_", 12345), "LockState_12345");
  EXPECT_EQ(SavedProgress::Key("UpgradeElement_", 0), "UpgradeElement_0");
  EXPECT_EQ(SavedProgress::Key("TraderCount_", -7), "TraderCount_-7");
}

TEST(SavedProgress, UnnumberedOrUnsavedObjectsNeverTouchTheStore) {
  struct Case {
    const char* what;
    int id;
    bool save;
  };
  const Case cases[] = {{"Save false with an ID", 12345, false}, {"ID 0 with Save true", 0, true}};
  for (const Case& c : cases) {
    MemoryStore store;
    // Seeded with 0 under the slot's own key, so a read that slipped past the guard would give
    // false or 0 instead of the defaults true and 9.
    store.SetInt(SavedProgress::Key("LockState_", c.id), 0);  // a value written by someone else
    SavedProgress slot(store, c.id, c.save);
    EXPECT_FALSE(slot.active()) << c.what;
    EXPECT_TRUE(slot.GetBool("LockState_", true)) << c.what << ": the authored value stands";
    EXPECT_EQ(slot.GetInt("LockState_", 9), 9) << c.what;
    EXPECT_FALSE(slot.Has("LockState_")) << c.what;
    slot.SetInt("TraderCount_", 3);
    slot.SetBool("ItemsPack_", true);
    slot.SetString("Inventory_", "0_1");
    EXPECT_EQ(store.All().size(), 1u) << c.what << ": nothing new was written";
  }
}

TEST(SavedProgress, BooleansReadTrueOnlyForOne) {
  MemoryStore store;
  SavedProgress slot(store, 20001, true);
  struct Case {
    const char* what;
    int stored;
    bool expected;
  };
  const Case cases[] = {{"1", 1, true}, {"0", 0, false}, {"2", 2, false}, {"-1", -1, false}};
  for (const Case& c : cases) {
    store.SetInt("HideShow_20001", c.stored);
    // The default is the opposite of the expected result, so falling back to it fails: for a
    // stored 2 the default is true, yet the read must give false.
    EXPECT_EQ(slot.GetBool("HideShow_", !c.expected), c.expected) << c.what;
  }
  store.SetString("HideShow_20001", "1");  // a text is not the integer 1
  // The key exists, so the default true is not used; only a missing key brings it back, as the
  // next step shows.
  EXPECT_FALSE(slot.GetBool("HideShow_", true));
  store.DeleteKey("HideShow_20001");
  EXPECT_TRUE(slot.GetBool("HideShow_", true)) << "absent: the default";
}

TEST(SavedProgress, OwnersSharingAPrefixAndAnIdShareTheValue) {
  MemoryStore store;
  SavedProgress station(store, 30000, true);
  SavedProgress trader(store, 30000, true);
  station.SetInt("TraderCount_", 4);
  EXPECT_EQ(trader.GetInt("TraderCount_", 10), 4);
  SavedProgress::Unguarded(store, 0).SetInt("UpgradeElement_", 2);  // the unguarded owner keeps ID 0
  EXPECT_EQ(store.GetInt("UpgradeElement_0", -1), 2);
  SavedProgress::Unguarded(store, 0).SetBool("Flag_", true);
  // Booleans are stored as the integer 1, the one value that reads back as true.
  EXPECT_EQ(store.GetInt("Flag_0", -1), 1);
}

}  // namespace
}  // namespace cb
