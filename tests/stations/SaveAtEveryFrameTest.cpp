// Paying stations on a real save file, restarted from what the file held after every single frame:
// whenever the game ends, every station can still be finished and no bar was lost or made.
#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "stations/ExchangeFixture.h"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::ExchangeWorld;

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "cellblock-frames-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::unique_ptr<Store> OpenFile(const std::string& file) {
  std::string error;
  std::unique_ptr<Store> s = SqliteStore::Open(file, error, nullptr, /*keepBackup=*/false);
  EXPECT_NE(s, nullptr) << error;
  return s;
}

// What a kill right now would leave: the file and its write-ahead log as they are on disk.
void CopySaveAsKilled(const std::string& from, const std::string& to) {
  for (const char* suffix : {"", "-wal"}) {
    std::error_code ec;
    fs::remove(to + suffix, ec);
    if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix);
  }
  std::error_code ec;
  fs::remove(to + "-shm", ec);
}

TEST(SaveAtEveryFrame, EveryFrameBoundaryRestartsIntoAGameThatCanBeFinishedWithNoBarLostOrMade) {
  TempFolder dir;
  const std::string live = (dir.path / "save.db").string();
  auto copyAfter = [&](int frame) { return (dir.path / ("after" + std::to_string(frame) + ".db")).string(); };
  int frames = 0;
  {
    // One world at a time: a world owns the game's single instances while it lives.
    ExchangeWorld w(OpenFile(live));
    w.EnterZones();
    for (; frames < 60 * 8 && !w.AllOpen(); ++frames) {
      w.Frames(1);
      CopySaveAsKilled(live, copyAfter(frames));
    }
    ASSERT_TRUE(w.AllOpen());
  }
  EXPECT_GT(frames, 60);  // the exchange took many frames, each one restarted below
  for (int frame = 0; frame < frames; ++frame) {
    SCOPED_TRACE("restarted after frame " + std::to_string(frame));
    std::unique_ptr<Store> killed = OpenFile(copyAfter(frame));
    ASSERT_NE(killed, nullptr);
    ASSERT_EQ(ExchangeWorld::CheckSaved(*killed), "");
    // The next start plays on from there: standing on both pads finishes both stations, and the
    // player keeps exactly what was not paid.
    ExchangeWorld again(std::move(killed));
    again.EnterZones();
    again.Seconds(5.0f);
    ASSERT_TRUE(again.AllOpen());
    ASSERT_EQ(again.inv.GetItemCountById(0, true), ExchangeWorld::COLLECTED - 8 - 14);
    ASSERT_EQ(ExchangeWorld::CheckSaved(again.world.store()), "");
  }
}

// A station saved while its last unit flew in is locked with nothing left. It opens at load, with its
// door, instead of waiting forever for an item that never comes.
TEST(SaveAtEveryFrame, AStationSavedLockedWithNothingLeftOpensAtLoad) {
  auto store = std::make_unique<MemoryStore>();
  store->SetString("Inventory_43001", "0_22");
  store->SetInt("LockState_41001", 1);
  store->SetInt("TraderCount_41001", 0);
  ExchangeWorld w(std::move(store));
  EXPECT_FALSE(w.stations[0]->IsLocked);
  EXPECT_FALSE(w.doors[0]->IsLocked);
  EXPECT_EQ(w.world.store().GetInt("LockState_41001", -1), 0);
  EXPECT_TRUE(w.stations[1]->IsLocked);
}

// The save made by the draw of the last unit says nothing is left to pay (the opening itself plays on
// the landing, or at the next start when the game ended before it).
TEST(SaveAtEveryFrame, TheDrawOfTheLastUnitSavesNothingLeftAndTheDoorOpensAfterARestart) {
  ExchangeWorld w(std::make_unique<MemoryStore>());
  w.zones[0]->Enter(w.player.gameObject());
  while (w.stations[0]->currentInCharge < 8) w.Frames(1);
  EXPECT_TRUE(w.stations[0]->IsLocked);  // the last bar is still in the air
  EXPECT_EQ(w.world.store().GetInt("LockState_41001", -1), 1);
  EXPECT_EQ(w.world.store().GetInt("TraderCount_41001", -1), 0);

  ExchangeWorld again(test::CopyStore(w.world.store()));
  EXPECT_FALSE(again.stations[0]->IsLocked);
  EXPECT_FALSE(again.doors[0]->IsLocked) << "the door behind a paid station stayed shut";
  EXPECT_EQ(ExchangeWorld::CheckSaved(again.world.store()), "");
}

}  // namespace
}  // namespace cb
